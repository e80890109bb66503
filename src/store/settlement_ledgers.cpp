// Older books kept no settlement ledger on their Cash and Bank vouchers: each posted to the cash
// or bank ledger the rule picked, and named none. A load gives every such voucher the name of the
// ledger it posts to, so that it is held as any named ledger is: the usage test refuses to delete
// it, a rename carries it, and the reversal undoes that ledger whatever the rule picks later.
#include <functional>
#include <optional>
#include <vector>

#include "common/logging.h"
#include "store/books.h"
#include "store/database.h"
#include "store/voucher_entries.h"
#include "store/voucher_rewrite.h"

namespace zubo {

namespace {

const QVariant& modeOf(const SaleRecord& r) { return r.payment_mode; }
const QVariant& modeOf(const PurchaseRecord& r) { return r.payment_mode; }
const QVariant& modeOf(const DebitNoteRecord& r) { return r.mode; }
const QVariant& modeOf(const CreditNoteRecord& r) { return r.mode; }

// Notes, for each Cash or Bank voucher of the list whose settlement ledger finds none, the name
// of the ledger its party side posts to (side_ledger): the cash or bank rule's ledger as the
// books stand, the one its entries were posted to and its reversal would undo. Every load looks
// at every voucher, so the usual one (Credit, or naming its ledger) is passed over without
// building its view.
template <class R>
void findUnnamed(const Books& books, const std::vector<std::shared_ptr<R>>& list,
                 std::vector<std::function<void(VoucherRewrite&)>>& naming) {
    static const QString cash = QStringLiteral("Cash");
    static const QString bank = QStringLiteral("Bank");
    for (const std::shared_ptr<R>& rec : list) {
        if (!rec) continue;
        const QString mode = textOf(modeOf(*rec));
        if (mode != cash && mode != bank) continue;
        if (!isBlank(rec->settlement_ledger) && books.find_ledger_by_name(rec->settlement_ledger))
            continue;
        const VoucherView v = view_of(*rec);
        if (const LedgerPtr side = side_ledger(books, v.mode, v.party, v.settlement)) {
            naming.push_back([rec, name = side->name](VoucherRewrite& rewrite) {
                rewrite.set(rec, &R::settlement_ledger, name);
            });
        }
    }
}

}  // namespace

void Books::name_settlement_ledgers() {
    // Nothing is written while memory and the file may differ; the next opening fills them.
    if (out_of_step()) return;
    std::vector<std::function<void(VoucherRewrite&)>> naming;
    findUnnamed(*this, sales, naming);
    findUnnamed(*this, purchases, naming);
    findUnnamed(*this, debit_notes, naming);
    findUnnamed(*this, credit_notes, naming);
    if (naming.empty()) return;
    // The writes open a transaction at the first row; a change that already owns the open one
    // (a restore reading its books) commits the fill with itself, or ends it as any failed change
    // ends, with its own snapshot: the fill only lets its failure pass on.
    const bool ownTransaction = !commitsDeferred();
    std::optional<MemorySnapshot> before;
    std::optional<VoucherRewrite> ownerRewrite;
    if (ownTransaction) {
        before.emplace(*this, std::nullopt);
    } else {
        ownerRewrite.emplace(*this);
    }
    VoucherRewrite& rewrite = before ? before->rewrite() : *ownerRewrite;
    try {
        // Years of Cash sales touch most pages of their table: kept in memory until the commit
        // rather than spilled to the file and read back.
        std::optional<Database::LargerCache> cache;
        if (ownTransaction) cache.emplace(conn());
        for (const auto& name : naming) name(rewrite);
        if (ownTransaction) conn().commit();
    } catch (...) {
        if (before) recover_after_failure(*before);
        throw;
    }
    Logger("zubo.store")
        .info(QStringLiteral("Named the settlement ledger of %1 Cash and Bank vouchers of an "
                             "older version")
                  .arg(naming.size()));
}

}  // namespace zubo
