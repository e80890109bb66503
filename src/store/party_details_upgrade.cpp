// The start-up step that gives sales, purchases and notes the party's state and GSTIN they were
// saved under (`party_state`, `party_gstin`). Rows stored before the columns existed get, once,
// what their party's master holds at the upgrade, found as find_ledger_by_name finds it
// (trimmed, any case, the later of equal names); a party without a ledger gets empty texts.
//
// It runs in SQL over whole tables, so that the first start on years of books costs about a
// read of them: the ledger keys are read once into a map, and each voucher table takes its two
// columns in one UPDATE that finds its party's ledger row through that map. It needs nothing but
// the file: not the firm's state, so it can run before sign-in.
#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

#include "store/books.h"
#include "store/company_db.h"
#include "store/database.h"

namespace zubo {

namespace {

const char* const kLedgerOf = "zubo_ledger_of";

// The row of the ledger a party name finds (the look-ups' key to the last ledger of that key), or
// NULL: what the SQL below joins each voucher to its party's master by, through the table's own
// row key, whatever its columns.
void ledgerOfFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto* ids = static_cast<const QHash<QString, qint64>*>(sqlite3_user_data(context));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    const auto found = ids->constFind(_ledger_lookup_key(QString::fromUtf8(text, bytes)));
    if (found == ids->constEnd()) return sqlite3_result_null(context);
    sqlite3_result_int64(context, *found);
}

// Registers the function for the life of the object: the map it reads lives no longer.
class LedgerOfFunction {
public:
    LedgerOfFunction(Database& db, const QHash<QString, qint64>& ids) : db_(db) {
        db_.check(sqlite3_create_function_v2(db_.handle(), kLedgerOf, 1,
                                             SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                             const_cast<QHash<QString, qint64>*>(&ids),
                                             ledgerOfFunction, nullptr, nullptr, nullptr));
    }
    ~LedgerOfFunction() {
        sqlite3_create_function_v2(db_.handle(), kLedgerOf, 1, SQLITE_UTF8, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
    }
    LedgerOfFunction(const LedgerOfFunction&) = delete;
    LedgerOfFunction& operator=(const LedgerOfFunction&) = delete;

private:
    Database& db_;
};

}  // namespace

void addPostedPartyColumns(Database& db) {
    std::vector<const VoucherPartyTable*> toFill;
    for (const VoucherPartyTable& t : kVoucherPartyTables) {
        const QSet<QString> columns = tableColumns(db, t.table);
        bool added = false;
        for (const char* column : {"party_state", "party_gstin"}) {
            if (columns.contains(QLatin1String(column))) continue;
            db.execute(QStringLiteral("ALTER TABLE ") + quotedIdentifier(t.table) +
                       QStringLiteral(" ADD COLUMN ") + QLatin1String(column) +
                       QStringLiteral(" TEXT"));
            added = true;
        }
        if (added && columns.contains(QLatin1String(t.party))) toFill.push_back(&t);
    }
    if (toFill.empty()) return;

    // One pass over the masters, in id order, so that of two ledgers with one key the later
    // stays, as in the look-ups.
    QHash<QString, qint64> ids;
    {
        Statement ledgers =
            db.prepare(QStringLiteral("SELECT rowid, name FROM main.ledgers ORDER BY id"));
        while (ledgers.step()) {
            const QString key = _ledger_lookup_key(ledgers.value(1));
            if (!key.isEmpty()) ids.insert(key, ledgers.integer(0));
        }
    }
    const bool hasGstin = tableColumns(db, tables::kLedgers).contains(QStringLiteral("gst_number"));
    const QString gstin = hasGstin ? QStringLiteral("gst_number") : QStringLiteral("NULL");
    const LedgerOfFunction ledgerOf(db, ids);
    for (const VoucherPartyTable* t : toFill) {
        // The aggregate gives one row also for a party no ledger stands for, which had no state
        // or GSTIN to keep: empty texts.
        db.execute(QStringLiteral("UPDATE main.%1 SET (party_state, party_gstin) = (SELECT "
                                  "COALESCE(MAX(state), ''), COALESCE(MAX(%2), '') FROM "
                                  "main.ledgers WHERE rowid = %3(%4))")
                       .arg(quotedIdentifier(t->table), gstin, QLatin1String(kLedgerOf),
                            QLatin1String(t->party)));
    }
}

}  // namespace zubo
