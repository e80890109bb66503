#include "masters/ledger_saving.h"

#include "common/errors.h"
#include "store/books.h"
#include "store/company_db.h"
#include "store/database.h"

#include <utility>
#include <vector>

namespace masters {

namespace {

// Runs the whole-table write; on failure puts the earlier list back (the same record objects)
// and rebuilds the indexes from it before passing the error on.
void writeOrRestore(zubo::Books& books, std::vector<zubo::LedgerPtr> before) {
    try {
        books.save_ledgers_to_file();
    } catch (...) {
        books.ledgers = std::move(before);
        books._rebuild_ledger_indexes();
        throw;
    }
}

void requirePosition(const zubo::Books& books, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= books.ledgers.size())
        throw zubo::ZuboError(QStringLiteral("No ledger at position %1").arg(index));
}

}  // namespace

void append_ledger(zubo::Books& books, zubo::LedgerPtr ledger) {
    std::vector<zubo::LedgerPtr> before = books.ledgers;
    books.ledgers.push_back(std::move(ledger));
    writeOrRestore(books, std::move(before));
}

void replace_ledger(zubo::Books& books, int index, zubo::LedgerPtr ledger) {
    requirePosition(books, index);
    std::vector<zubo::LedgerPtr> before = books.ledgers;
    books.ledgers[static_cast<std::size_t>(index)] = std::move(ledger);
    writeOrRestore(books, std::move(before));
}

void remove_ledger(zubo::Books& books, int index) {
    requirePosition(books, index);
    std::vector<zubo::LedgerPtr> before = books.ledgers;
    books.ledgers.erase(books.ledgers.begin() + index);
    writeOrRestore(books, std::move(before));
}

bool ledger_has_vouchers(zubo::Database& db, const QString& name) {
    namespace t = zubo::tables;
    const QString key = zubo::_ledger_lookup_key(name);
    if (key.isEmpty()) return false;
    // The columns that name a ledger, in this order; the first hit decides. Names compare as the
    // posting finds ledgers (trimmed, any case), so no spelling of a voucher's ledger lets the
    // ledger go with its balance.
    struct Use {
        const char* table;
        const char* columns;
    };
    static const Use kUses[] = {
        {t::kReceipts, "received_from, deposit_to"},
        {t::kPayments, "pay_to, payment_from"},
        {t::kSales, "customer, settlement_ledger"},
        {t::kPurchases, "supplier, settlement_ledger"},
        {t::kJournalEntries, "debit_ledger, credit_ledger"},
        {t::kDebitNotes, "supplier, settlement_ledger"},
        {t::kCreditNotes, "customer, settlement_ledger"},
    };
    for (const Use& use : kUses) {
        zubo::Statement st = db.prepare(QStringLiteral("SELECT %1 FROM %2")
                                            .arg(QLatin1String(use.columns), QLatin1String(use.table)));
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) {
                if (!st.isNull(c) && zubo::_ledger_lookup_key(st.text(c)) == key) return true;
            }
        }
    }
    // The ledger lines of sales and purchases.
    for (const char* table : {t::kSales, t::kPurchases}) {
        zubo::Statement st = db.prepare(
            QStringLiteral("SELECT items FROM %1 WHERE items LIKE '%Ledger:%'").arg(QLatin1String(table)));
        while (st.step()) {
            for (const zubo::LedgerVoucherLine& line : zubo::parse_ledger_voucher_lines(st.text(0))) {
                if (zubo::_ledger_lookup_key(line.name) == key) return true;
            }
        }
    }
    return false;
}

}  // namespace masters
