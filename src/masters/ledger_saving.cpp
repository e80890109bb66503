#include "masters/ledger_saving.h"

#include <utility>
#include <vector>

#include "common/errors.h"
#include "store/books.h"
#include "store/company_db.h"
#include "store/database.h"

namespace masters {

namespace {

// Runs the whole-table write; on failure puts memory back as the snapshot taken before the
// change kept it (the same record objects with their earlier values: the ids a failed rewrite
// gave them included, so the next save still finds every row) and passes the error on.
void writeOrRestore(zubo::Books& books, zubo::Books::MemorySnapshot& before) {
    try {
        books.require_in_step();
        books.save_ledgers_to_file();
    } catch (...) {
        books.recover_after_failure(before);
        throw;
    }
}

void requirePosition(const zubo::Books& books, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= books.ledgers.size())
        throw zubo::ZuboError(QStringLiteral("No ledger at position %1").arg(index));
}

}  // namespace

void append_ledger(zubo::Books& books, zubo::LedgerPtr ledger) {
    zubo::Books::MemorySnapshot before(books, std::nullopt);
    books.ledgers.push_back(std::move(ledger));
    writeOrRestore(books, before);
}

void replace_ledger(zubo::Books& books, int index, zubo::LedgerPtr ledger) {
    requirePosition(books, index);
    zubo::Books::MemorySnapshot before(books, std::nullopt);
    books.ledgers[static_cast<std::size_t>(index)] = std::move(ledger);
    writeOrRestore(books, before);
}

void remove_ledger(zubo::Books& books, int index) {
    requirePosition(books, index);
    zubo::Books::MemorySnapshot before(books, std::nullopt);
    books.ledgers.erase(books.ledgers.begin() + index);
    writeOrRestore(books, before);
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
        zubo::Statement st =
            db.prepare(QStringLiteral("SELECT %1 FROM %2")
                           .arg(QLatin1String(use.columns), QLatin1String(use.table)));
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) {
                if (!st.isNull(c) && zubo::_ledger_lookup_key(st.text(c)) == key) return true;
            }
        }
    }
    // The ledger lines of sales and purchases.
    for (const char* table : {t::kSales, t::kPurchases}) {
        zubo::Statement st =
            db.prepare(QStringLiteral("SELECT items FROM %1 WHERE items LIKE '%Ledger:%'")
                           .arg(QLatin1String(table)));
        while (st.step()) {
            for (const zubo::LedgerVoucherLine& line :
                 zubo::parse_ledger_voucher_lines(st.text(0))) {
                if (zubo::_ledger_lookup_key(line.name) == key) return true;
            }
        }
    }
    return false;
}

}  // namespace masters
