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
    struct Use {
        const char* table;
        const char* first;
        const char* second;  // nullptr: one column
    };
    // In this order; the first hit decides.
    static const Use kUses[] = {
        {t::kReceipts, "received_from", "deposit_to"},
        {t::kPayments, "pay_to", "payment_from"},
        {t::kSales, "customer", nullptr},
        {t::kPurchases, "supplier", nullptr},
    };
    for (const Use& use : kUses) {
        QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                          .arg(QLatin1String(use.table), QLatin1String(use.first));
        QVariantList params{name};
        if (use.second) {
            sql += QStringLiteral(" OR %1 = ?").arg(QLatin1String(use.second));
            params << name;
        }
        sql += QStringLiteral(" LIMIT 1");
        if (db.scalar(sql, params).isValid()) return true;
    }
    return false;
}

}  // namespace masters
