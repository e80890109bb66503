#include "store/company_db.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "common/logging.h"
#include "common/records.h"
#include "store/books.h"
#include "store/voucher_entries.h"

namespace zubo {

namespace tables {
const char* const kAll[12] = {kLedgers,   kInventory,      kInventorySerials, kReceipts,
                              kPayments,  kJournalEntries, kStockJournals,    kSales,
                              kPurchases, kDebitNotes,     kCreditNotes,      kAnnouncements};
}  // namespace tables

namespace {

const Logger& log() {
    static const Logger logger("zubo.store");
    return logger;
}

std::function<bool(ConversionStep)>& faultHook() {
    static std::function<bool(ConversionStep)> hook;
    return hook;
}

bool injectedFault(ConversionStep step) {
    const auto& hook = faultHook();
    return hook && hook(step);
}

bool fileHasContent(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile() && info.size() > 0;
}

void removeOrThrow(const QString& path, const char* what) {
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        throw ZuboError(
            QStringLiteral("Could not remove the %1 %2").arg(QLatin1String(what), path));
    }
}

// Row counts of our tables that exist in the connection's main database.
QHash<QString, qint64> tableCounts(Database& db) {
    QHash<QString, qint64> counts;
    Statement exists =
        db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    for (const char* table : tables::kAll) {
        exists.reset();
        exists.bindText(1, QString::fromLatin1(table));
        if (!exists.step()) continue;
        counts.insert(QString::fromLatin1(table),
                      db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quotedIdentifier(table))
                          .toLongLong());
    }
    return counts;
}

bool isLockError(const DatabaseError& e) {
    return e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED;
}

// Is an existing encrypted file an empty shell (no table at all)? A file that does not open
// under the key is not: it may be someone's books under another key.
bool isEmptyEncryptedShell(const QString& path, const QByteArray& passphrase, int busyTimeoutMs) {
    try {
        Database db(path, busyTimeoutMs, Database::OpenMode::ReadOnly);
        db.key(passphrase);
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toLongLong() == 0;
    } catch (const DatabaseError& e) {
        if (isLockError(e)) throw;
        return false;
    }
}

}  // namespace

void setConversionFaultHook(std::function<bool(ConversionStep)> hook) {
    faultHook() = std::move(hook);
}

bool isPlainDatabase(const QString& path, int busyTimeoutMs) {
    try {
        Database probe(path, busyTimeoutMs, Database::OpenMode::ReadOnly);
        probe.scalar(QStringLiteral("PRAGMA schema_version"));
        return true;
    } catch (const DatabaseError& e) {
        // A file another connection holds locked says nothing about its format: taking it for
        // encrypted would open plain books under a key and fail the start.
        if (isLockError(e)) throw;
        return false;
    }
}

void convertPlainDatabaseIfNeeded(const QString& dbPath, const QByteArray& passphrase,
                                  int busyTimeoutMs) {
    const QString tempPath = dbPath + QStringLiteral(".temp");
    const QString sidePath = dbPath + QStringLiteral(".encrypting");

    // Where the plain books are: the database itself, or the copy an interrupted conversion left
    // beside a database that is missing, empty, or an encrypted shell without tables.
    QString source;
    bool inPlace = false;
    if (fileHasContent(dbPath)) {
        if (isPlainDatabase(dbPath, busyTimeoutMs)) {
            source = dbPath;
            inPlace = true;
        } else if (fileHasContent(tempPath) && isPlainDatabase(tempPath, busyTimeoutMs) &&
                   isEmptyEncryptedShell(dbPath, passphrase, busyTimeoutMs)) {
            source = tempPath;
        }
    } else if (fileHasContent(tempPath) && isPlainDatabase(tempPath, busyTimeoutMs)) {
        source = tempPath;
    }
    if (source.isEmpty()) return;

    // Only an older version's books are converted (the export takes every table of the file,
    // so a table another program kept beside them comes along untouched). Anything else is
    // someone's file: writing it (encrypting it, adding our tables beside its own) would destroy
    // what another program keeps there, so it is left byte for byte as it is.
    {
        Database probe(source, busyTimeoutMs, Database::OpenMode::ReadOnly);
        const QString why = whyNotTheseBooks(probe, "main", BooksShape::BooksFile);
        probe.close();
        if (!why.isEmpty()) {
            if (inPlace) throw ForeignBooksFile(dbPath, why);
            log().warning(QStringLiteral("The plain file %1 is not these books (%2); it is left "
                                         "as it is and not converted.")
                              .arg(source, why));
            return;
        }
    }

    removeOrThrow(sidePath, "unfinished encrypted copy");
    try {
        // 1. Export the plain file into the side file under the key.
        QHash<QString, qint64> sourceCounts;
        {
            // Attached files inherit the main file's open flags, so the plain connection is
            // allowed to create: that is how the side file comes into being.
            Database plain(source, kWorkAreaBusyTimeoutMs, Database::OpenMode::ReadWriteCreate);
            sourceCounts = tableCounts(plain);
            plain.execute(QStringLiteral("ATTACH DATABASE ? AS encrypted KEY ?"),
                          {sidePath, QString::fromLatin1(passphrase)});
            if (injectedFault(ConversionStep::Export)) {
                throw ZuboError(QStringLiteral("Export to the encrypted copy failed"));
            }
            plain.scalar(QStringLiteral("SELECT sqlcipher_export('encrypted')"));
            plain.execute(QStringLiteral("DETACH DATABASE encrypted"));
            plain.close();
        }
        // 2. The copy must open under the key and hold every row.
        {
            Database check(sidePath, 0, Database::OpenMode::ReadOnly);
            check.key(passphrase);
            const QHash<QString, qint64> copied = tableCounts(check);
            if (copied != sourceCounts || injectedFault(ConversionStep::Verify)) {
                throw ZuboError(QStringLiteral(
                    "The encrypted copy of the database does not match the original"));
            }
        }
    } catch (...) {
        QFile::remove(sidePath);
        throw;
    }

    // 3. Swap the files. The plain books stay at dbPath until the copy is ready to take over,
    // and come back there if it cannot.
    if (inPlace) {
        try {
            removeOrThrow(tempPath, "older plain copy");
            if (injectedFault(ConversionStep::MoveAside) || !QFile::rename(dbPath, tempPath)) {
                throw ZuboError(QStringLiteral("Could not move the plain database aside"));
            }
        } catch (...) {
            QFile::remove(sidePath);
            throw;
        }
    } else {
        try {
            removeOrThrow(dbPath, "empty database");
        } catch (...) {
            QFile::remove(sidePath);
            throw;
        }
    }
    if (injectedFault(ConversionStep::MoveIntoPlace) || !QFile::rename(sidePath, dbPath)) {
        if (inPlace && !QFileInfo::exists(dbPath)) QFile::rename(tempPath, dbPath);
        QFile::remove(sidePath);
        throw ZuboError(QStringLiteral("Could not move the encrypted database into place"));
    }

    // 4. The plain copy is no longer needed; a failure to remove it leaves the books intact.
    if (injectedFault(ConversionStep::RemoveLeftover) || !QFile::remove(tempPath)) {
        log().warning(QStringLiteral("Could not remove the plain copy %1").arg(tempPath));
    }
    log().info(QStringLiteral("Database successfully migrated to SQLCipher encryption."));
}

std::unique_ptr<Database> connectCompanyDb(const QString& dbPath, const QByteArray& passphrase,
                                           std::optional<double> timeoutSeconds) {
    const int timeoutMs = timeoutSeconds ? static_cast<int>(std::lround(*timeoutSeconds * 1000.0))
                                         : kWorkAreaBusyTimeoutMs;
    convertPlainDatabaseIfNeeded(dbPath, passphrase, timeoutMs);
    auto db = std::make_unique<Database>(dbPath, timeoutMs);
    db->key(passphrase);
    return db;
}

ForeignBooksFile::ForeignBooksFile(const QString& path, const QString& what_it_holds)
    : ZuboError(QStringLiteral("The file %1 is not these books: %2.").arg(path, what_it_holds)),
      path_(path),
      what_(what_it_holds) {}

QString quotedIdentifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QSet<QString> tableColumns(Database& db, const char* table, const char* schema) {
    QSet<QString> columns;
    Statement info =
        db.prepare(QStringLiteral("PRAGMA ") + QLatin1String(schema) +
                   QStringLiteral(".table_info(") + quotedIdentifier(table) + QStringLiteral(")"));
    const int nameColumn = info.columnIndex(QStringLiteral("name"));
    while (info.step()) columns.insert(info.text(nameColumn));
    return columns;
}

namespace {

// Of the columns every version of the books has had, those a table lacks, sorted.
QStringList missingBooksColumns(const char* table, const QSet<QString>& has) {
    QSet<QString> missing = currentColumns(table) - has - upgradeAddedColumns(table);
    // Older stock items keep their purchase price as sale_price; the upgrade copies it over.
    if (std::string(table) == tables::kInventory && has.contains(QStringLiteral("sale_price"))) {
        missing.remove(QStringLiteral("purchase_price"));
    }
    QStringList names = missing.values();
    names.sort();
    return names;
}

QString namesList(QStringList names) {
    names.sort();
    constexpr int kShown = 5;
    if (names.size() <= kShown) return names.join(QStringLiteral(", "));
    const int more = names.size() - kShown;
    return QStringList(names.mid(0, kShown)).join(QStringLiteral(", ")) +
           QStringLiteral(" and %1 more").arg(more);
}

}  // namespace

QString whyNotTheseBooks(Database& db, const char* schema, BooksShape rule,
                         QStringList* otherTables) {
    QSet<QString> ours;
    QStringList others;
    {
        Statement st = db.prepare(QStringLiteral("SELECT name FROM ") + QLatin1String(schema) +
                                  QStringLiteral(".sqlite_master WHERE type = 'table' AND "
                                                 "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        while (st.step()) {
            const QString name = st.text(0);
            bool known = false;
            for (const char* table : tables::kAll) known = known || name == QLatin1String(table);
            if (known) {
                ours.insert(name);
            } else {
                others << name;
            }
        }
    }
    others.sort();
    if (otherTables) *otherTables = others;
    // Books beside which another program keeps a table of its own are still these books; a
    // file with none of our tables is not.
    // Every version of the books has kept its ledgers; a file of someone else's tables that
    // shares a common name with one of ours (announcements, say) is not taken for them.
    const bool someoneElses =
        ours.isEmpty() || (!others.isEmpty() && !ours.contains(QLatin1String(tables::kLedgers)));
    if (rule == BooksShape::BooksFile && someoneElses) {
        if (others.isEmpty()) return QStringLiteral("it holds no tables");
        return (others.size() == 1 ? QStringLiteral("it holds the table %1, which these "
                                                    "books do not have")
                                   : QStringLiteral("it holds the tables %1, which these "
                                                    "books do not have"))
            .arg(namesList(others));
    }
    for (const char* table : tables::kAll) {
        const QString name = QString::fromLatin1(table);
        if (!ours.contains(name)) {
            if (rule == BooksShape::Backup) return QStringLiteral("it holds no %1 table").arg(name);
            continue;
        }
        const QStringList missing = missingBooksColumns(table, tableColumns(db, table, schema));
        if (!missing.isEmpty()) {
            return QStringLiteral("its %1 table has no column %2")
                .arg(name, missing.join(QStringLiteral(", ")));
        }
    }
    return QString();
}

namespace {

struct ColumnDecl {
    QString name;
    QString sql;
};

struct TableDecl {
    std::vector<ColumnDecl> columns;  // ours in a new file's order, then the older names
    QStringList constraints;          // UNIQUE (...) of the table
};

// Read off a schema made afresh, as currentColumns is, so that the two never disagree.
const TableDecl& tableDecl(const char* table) {
    static const std::map<std::string, TableDecl> decls = [] {
        std::map<std::string, TableDecl> out;
        Database fresh(QStringLiteral(":memory:"));
        createTables(fresh, QString());
        for (const char* t : tables::kAll) {
            TableDecl& decl = out[t];
            Statement info = fresh.prepare(QStringLiteral("PRAGMA table_info(") + QLatin1String(t) +
                                           QStringLiteral(")"));
            while (info.step()) {
                // cid, name, type, notnull, dflt_value, pk
                QString sql = info.text(1) + QLatin1Char(' ') + info.text(2);
                if (info.integer(5) != 0) sql += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
                if (!info.isNull(4)) sql += QStringLiteral(" DEFAULT ") + info.text(4);
                decl.columns.push_back({info.text(1), sql});
            }
            QStringList uniques;
            {
                Statement list = fresh.prepare(QStringLiteral("PRAGMA index_list(") +
                                               QLatin1String(t) + QStringLiteral(")"));
                const int nameColumn = list.columnIndex(QStringLiteral("name"));
                const int originColumn = list.columnIndex(QStringLiteral("origin"));
                while (list.step()) {
                    if (list.text(originColumn) == QLatin1String("u"))
                        uniques << list.text(nameColumn);
                }
            }
            for (const QString& index : uniques) {
                QStringList columns;
                Statement cols = fresh.prepare(QStringLiteral("PRAGMA index_info(") +
                                               quotedIdentifier(index) + QStringLiteral(")"));
                while (cols.step()) columns << cols.text(2);
                decl.constraints << QStringLiteral("UNIQUE(") + columns.join(QStringLiteral(", ")) +
                                        QLatin1Char(')');
            }
        }
        // The older names the upgrade still reads and fills the current columns from.
        out[tables::kInventory].columns.push_back({"sale_price", "sale_price TEXT"});
        for (const char* t : {tables::kDebitNotes, tables::kCreditNotes}) {
            out[t].columns.push_back({"voucher_no", "voucher_no TEXT"});
            out[t].columns.push_back({"payment_mode", "payment_mode TEXT"});
        }
        out[tables::kCreditNotes].columns.push_back({"total_amount", "total_amount REAL"});
        return out;
    }();
    const auto found = decls.find(table);
    if (found == decls.end()) {
        throw ZuboError(QStringLiteral("No such table of the books: %1").arg(QLatin1String(table)));
    }
    return found->second;
}

}  // namespace

QStringList booksTableColumns(const char* table, const QSet<QString>& columns) {
    QStringList out;
    for (const ColumnDecl& column : tableDecl(table).columns) {
        if (columns.contains(column.name)) out << column.name;
    }
    return out;
}

void createBooksTable(Database& db, const char* table, const QSet<QString>& columns) {
    const TableDecl& decl = tableDecl(table);
    QStringList parts;
    for (const ColumnDecl& column : decl.columns) {
        if (columns.contains(column.name)) parts << column.sql;
    }
    parts << decl.constraints;
    db.execute(QStringLiteral("CREATE TABLE main.") + QLatin1String(table) + QStringLiteral(" (") +
               parts.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

void requireBooksFile(Database& db, const QString& path) {
    // A file without tables is new books (a first start can leave one); anything else must
    // be these books before the upgrade writes to it.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'table'"))
            .toLongLong() == 0) {
        return;
    }
    QStringList others;
    const QString why = whyNotTheseBooks(db, "main", BooksShape::BooksFile, &others);
    if (!why.isEmpty()) throw ForeignBooksFile(path, why);
    if (!others.isEmpty()) {
        log().warning(
            QStringLiteral("The books file %1 also holds %2 %3, which these books do "
                           "not have; %4 left as %5 and never written.")
                .arg(
                    path,
                    others.size() == 1 ? QStringLiteral("the table") : QStringLiteral("the tables"),
                    namesList(others),
                    others.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"),
                    others.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are")));
    }
}

namespace {

const char kCreateLedgers[] =
    "CREATE TABLE IF NOT EXISTS ledgers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
    "group_name TEXT, opening_type TEXT, opening_amount REAL, closing_type TEXT, "
    "closing_amount REAL, bank_account TEXT, bank_branch TEXT, bank_ifsc TEXT, address TEXT, "
    "state TEXT, gst_number TEXT, gst_type TEXT)";
const char kCreateInventory[] =
    "CREATE TABLE IF NOT EXISTS inventory (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
    "hsn_code TEXT, purchase_price TEXT, description TEXT, unit TEXT, gst TEXT, "
    "opening_qty TEXT, track_serials TEXT DEFAULT '0')";
const char* const kCreateVoucherTables[] = {
    "CREATE TABLE IF NOT EXISTS inventory_serials (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "item_name TEXT, serial_no TEXT, status TEXT DEFAULT 'available', purchase_invoice TEXT, "
    "sales_invoice TEXT, purchase_date TEXT, sales_date TEXT, UNIQUE(item_name, serial_no))",
    "CREATE TABLE IF NOT EXISTS receipts (id INTEGER PRIMARY KEY AUTOINCREMENT, voucher_no TEXT, "
    "received_from TEXT, amount REAL, deposit_to TEXT, date TEXT, narration TEXT)",
    "CREATE TABLE IF NOT EXISTS payments (id INTEGER PRIMARY KEY AUTOINCREMENT, voucher_no TEXT, "
    "pay_to TEXT, amount REAL, payment_from TEXT, date TEXT, narration TEXT)",
    "CREATE TABLE IF NOT EXISTS journal_entries (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "voucher_no TEXT, debit_ledger TEXT, credit_ledger TEXT, amount REAL, date TEXT, "
    "narration TEXT)",
    "CREATE TABLE IF NOT EXISTS stock_journals (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "voucher_no TEXT, date TEXT, narration TEXT, consumption_items TEXT, production_items TEXT)",
    "CREATE TABLE IF NOT EXISTS sales (id INTEGER PRIMARY KEY AUTOINCREMENT, invoice_no TEXT, "
    "customer TEXT, taxable_amount REAL, gst_amount REAL, total_amount REAL, date TEXT, "
    "items TEXT, payment_mode TEXT)",
    "CREATE TABLE IF NOT EXISTS purchases (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "invoice_no TEXT, supplier TEXT, payment_mode TEXT, date TEXT, taxable_amount REAL, "
    "gst_amount REAL, net_amount REAL, items TEXT)",
    "CREATE TABLE IF NOT EXISTS debit_notes (id INTEGER PRIMARY KEY AUTOINCREMENT, note_no TEXT, "
    "supplier TEXT, mode TEXT, date TEXT, taxable_amount REAL, gst_amount REAL, round_off REAL, "
    "net_amount REAL, items TEXT)",
    "CREATE TABLE IF NOT EXISTS credit_notes (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "note_no TEXT, customer TEXT, mode TEXT, date TEXT, taxable_amount REAL, gst_amount REAL, "
    "round_off REAL, net_amount REAL, items TEXT)",
};
const char kCreateAnnouncements[] =
    "CREATE TABLE IF NOT EXISTS announcements (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "title TEXT, message TEXT, date TEXT, type TEXT DEFAULT 'info')";

struct SeedAnnouncement {
    const char* title;
    const char* message;
    const char* type;
};
const SeedAnnouncement kSeeds[] = {
    {"System Update - v1.0",
     "Welcome to ZUBO Billing ERP! The system is now fully configured and running locally.",
     "info"},
    {"Automatic Backups",
     "Please ensure your local database backup pathway is configured under the Utilities tab to "
     "avoid data loss.",
     "warning"},
    {"New Feature Alert",
     "Cloud synchronization features will be available in the next release. Stay tuned for "
     "details!",
     "success"},
};
const char kSeedDate[] = "2026-06-13";

// A column addition: true when the column was added, false when the table has it already. Any
// other refusal (a locked or damaged file, a full disk) stops the upgrade: going on would leave
// the books half upgraded under a commit.
bool addColumn(Database& db, const char* table, const char* definition) {
    try {
        db.execute(QStringLiteral("ALTER TABLE ") + quotedIdentifier(table) +
                   QStringLiteral(" ADD COLUMN ") + QString::fromLatin1(definition));
        return true;
    } catch (const DatabaseError& e) {
        if (e.message().startsWith(QLatin1String("duplicate column name"))) return false;
        throw;
    }
}

bool addIfMissing(Database& db, const QSet<QString>& columns, const char* table, const char* column,
                  const char* definition) {
    if (columns.contains(QLatin1String(column))) return false;
    return addColumn(db, table, definition);
}

// Ledger files from before opening balances were kept separately: the opening side and
// amount start as the closing ones, which is what the loader falls back to for them anyway.
void addOpeningColumns(Database& db) {
    const QSet<QString> columns = tableColumns(db, tables::kLedgers);
    if (addIfMissing(db, columns, tables::kLedgers, "opening_type", "opening_type TEXT")) {
        db.execute(QStringLiteral("UPDATE ledgers SET opening_type = closing_type"));
    }
    if (addIfMissing(db, columns, tables::kLedgers, "opening_amount", "opening_amount REAL")) {
        db.execute(QStringLiteral("UPDATE ledgers SET opening_amount = closing_amount"));
    }
}

// note_no, mode, net_amount and round_off for a note table; returns whether net_amount was new.
bool addNoteColumns(Database& db, const char* table) {
    const QSet<QString> columns = tableColumns(db, table);
    addIfMissing(db, columns, table, "note_no", "note_no TEXT");
    addIfMissing(db, columns, table, "mode", "mode TEXT");
    const bool netAdded =
        addIfMissing(db, columns, table, "net_amount", "net_amount REAL DEFAULT 0");
    addIfMissing(db, columns, table, "round_off", "round_off REAL DEFAULT 0");
    return netAdded;
}

// A net_amount column added just now reads its default 0 on every old row: it is filled from
// the older total, else taxable plus GST, regardless of that 0.
void fillNewNetAmount(Database& db, const char* table, const QSet<QString>& columns) {
    const QString sql = columns.contains(QStringLiteral("total_amount"))
                            ? QStringLiteral(
                                  " SET net_amount = COALESCE(NULLIF(total_amount, ''), "
                                  "taxable_amount + gst_amount, 0)")
                            : QStringLiteral(
                                  " SET net_amount = COALESCE(taxable_amount + "
                                  "gst_amount, 0)");
    db.execute(QStringLiteral("UPDATE ") + quotedIdentifier(table) + sql);
}

// Older notes keep their number and mode under the sales column names. Only rows whose value
// would change are written: a start on current books must not rewrite every page of the table.
void fillNoteNumberAndMode(Database& db, const char* table, const QSet<QString>& columns) {
    const QString t = quotedIdentifier(table);
    if (columns.contains(QStringLiteral("voucher_no")) &&
        columns.contains(QStringLiteral("note_no"))) {
        db.execute(
            QStringLiteral("UPDATE ") + t +
            QStringLiteral(" SET note_no = COALESCE(NULLIF(note_no, ''), voucher_no) "
                           "WHERE note_no IS NOT COALESCE(NULLIF(note_no, ''), voucher_no)"));
    }
    if (columns.contains(QStringLiteral("payment_mode")) &&
        columns.contains(QStringLiteral("mode"))) {
        db.execute(QStringLiteral("UPDATE ") + t +
                   QStringLiteral(" SET mode = COALESCE(NULLIF(mode, ''), payment_mode) "
                                  "WHERE mode IS NOT COALESCE(NULLIF(mode, ''), payment_mode)"));
    }
}

// Indexes on the columns a voucher is found by, so that replacing or deleting one voucher reads
// only its own rows however many are stored, and on the dates the reports range over.
const char* const kCreateIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_sales_invoice_no ON sales (invoice_no)",
    "CREATE INDEX IF NOT EXISTS idx_purchases_invoice_no ON purchases (invoice_no)",
    "CREATE INDEX IF NOT EXISTS idx_debit_notes_note_no ON debit_notes (note_no)",
    "CREATE INDEX IF NOT EXISTS idx_credit_notes_note_no ON credit_notes (note_no)",
    "CREATE INDEX IF NOT EXISTS idx_receipts_voucher_no ON receipts (voucher_no)",
    "CREATE INDEX IF NOT EXISTS idx_payments_voucher_no ON payments (voucher_no)",
    "CREATE INDEX IF NOT EXISTS idx_journal_entries_voucher_no ON journal_entries (voucher_no)",
    "CREATE INDEX IF NOT EXISTS idx_stock_journals_voucher_no ON stock_journals (voucher_no)",
    // The home page's last-entry date and the date-range reports read by date.
    "CREATE INDEX IF NOT EXISTS idx_sales_date ON sales (date)",
    "CREATE INDEX IF NOT EXISTS idx_purchases_date ON purchases (date)",
    "CREATE INDEX IF NOT EXISTS idx_debit_notes_date ON debit_notes (date)",
    "CREATE INDEX IF NOT EXISTS idx_credit_notes_date ON credit_notes (date)",
    "CREATE INDEX IF NOT EXISTS idx_receipts_date ON receipts (date)",
    "CREATE INDEX IF NOT EXISTS idx_payments_date ON payments (date)",
    "CREATE INDEX IF NOT EXISTS idx_journal_entries_date ON journal_entries (date)",
    "CREATE INDEX IF NOT EXISTS idx_stock_journals_date ON stock_journals (date)",
    "CREATE INDEX IF NOT EXISTS idx_inventory_serials_sales_invoice ON inventory_serials "
    "(sales_invoice)",
    "CREATE INDEX IF NOT EXISTS idx_inventory_serials_purchase_invoice ON inventory_serials "
    "(purchase_invoice)",
};

void seedAnnouncements(Database& db) {
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM announcements")).toLongLong() != 0) return;
    Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO announcements (title, message, date, type) VALUES (?, ?, ?, ?)"));
    for (const auto& seed : kSeeds) {
        insert.reset();
        insert.bindText(1, QString::fromUtf8(seed.title));
        insert.bindText(2, QString::fromUtf8(seed.message));
        insert.bindText(3, QString::fromLatin1(kSeedDate));
        insert.bindText(4, QString::fromLatin1(seed.type));
        insert.run();
    }
}

// The GST state code of each party ledger, by the key find_ledger_by_name finds it under
// (trimmed, any case; the later of equal names), for the ledgers that have one.
QHash<QString, QString> partyStateCodes(Database& db) {
    const bool hasGstin = tableColumns(db, tables::kLedgers).contains(QStringLiteral("gst_number"));
    QHash<QString, QString> codes;
    Statement ledgers =
        db.prepare(QStringLiteral("SELECT name, ") +
                   (hasGstin ? QStringLiteral("gst_number") : QStringLiteral("NULL")) +
                   QStringLiteral(", state FROM ledgers ORDER BY id"));
    while (ledgers.step()) {
        const QString key = _ledger_lookup_key(ledgers.value(0));
        if (key.isEmpty()) continue;
        codes.insert(key, stateCodeOf(ledgers.value(1), ledgers.value(2)));
    }
    return codes;
}

// The SQL function party_state_code(name) on a connection while this lives: the state code of
// the party ledger that `name` finds, '' for none. It lets one statement per table decide every
// voucher's split, matching names exactly as the look-ups do, which SQL's own lower() and trim()
// cannot (they know only ASCII and the blank).
class PartyStateFunction {
public:
    explicit PartyStateFunction(Database& db) : db_(db), codes_(partyStateCodes(db)) {
        db_.check(sqlite3_create_function_v2(db_.handle(), "party_state_code", 1,
                                             SQLITE_UTF8 | SQLITE_DETERMINISTIC, this, &call,
                                             nullptr, nullptr, nullptr));
    }
    ~PartyStateFunction() {
        sqlite3_create_function_v2(db_.handle(), "party_state_code", 1, SQLITE_UTF8, nullptr,
                                   nullptr, nullptr, nullptr, nullptr);
    }
    PartyStateFunction(const PartyStateFunction&) = delete;
    PartyStateFunction& operator=(const PartyStateFunction&) = delete;

    const QHash<QString, QString>& codes() const { return codes_; }

private:
    static void call(sqlite3_context* context, int, sqlite3_value** args) {
        const auto* self = static_cast<const PartyStateFunction*>(sqlite3_user_data(context));
        QString code;
        if (sqlite3_value_type(args[0]) != SQLITE_NULL) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
            const QString name = QString::fromUtf8(text, sqlite3_value_bytes(args[0]));
            code = self->codes_.value(_ledger_lookup_key(name));
        }
        const QByteArray utf8 = code.toUtf8();
        sqlite3_result_text(context, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    }

    Database& db_;
    QHash<QString, QString> codes_;
};

// A file whose vouchers got their GST split before the firm was known (the books read while the
// sign-in screen waited) keeps the state it was filled against in its user_version, as
// kGuessedSplitMark plus the code, until the first opening that knows the firm settles it. No
// version of the books sets user_version otherwise.
constexpr int kGuessedSplitMark = 0x5a530000;

std::optional<QString> guessedSplitState(Database& db) {
    const int version = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if ((version & ~0xffff) != kGuessedSplitMark) return std::nullopt;
    return QStringLiteral("%1").arg(version & 0xffff, 2, 10, QLatin1Char('0'));
}

// A party's state code as a GSTIN or a state name gives it: two digits.
bool isStateCode(const QString& code) {
    bool numeric = false;
    return code.size() == 2 && (code.toInt(&numeric), numeric);
}

// The state most party ledgers are in (of equal counts the lower code), among `among` when it
// names any. A small firm sells mostly within its own state. Empty when no party has a state.
QString mostPartiesState(const QHash<QString, QString>& codes, const QSet<QString>& among = {}) {
    std::map<QString, int> counts;
    for (const QString& code : codes) {
        if (isStateCode(code) && (among.isEmpty() || among.contains(code))) ++counts[code];
    }
    QString best;
    int most = 0;
    for (const auto& [code, count] : counts) {
        if (count > most) {
            best = code;
            most = count;
        }
    }
    return best;
}

// What a firm in each state would have posted to the two IGST ledgers, beside what they show.
struct IgstFit {
    // Paise of GST by party state code ('' for none), per voucher table.
    std::map<const char*, std::map<QString, Paise>> gst;
    // The IGST ledgers' movement since their openings (DR positive) that the vouchers with GST
    // made: the rest once receipts, payments and journals are taken out. Nothing for a ledger
    // the books do not hold.
    std::optional<Paise> output, input;
};

// The movement since its opening of the ledger found under `key` (the later of equal names),
// DR positive; nothing when none is.
std::optional<Paise> ledgerMovement(Database& db, const QString& key) {
    std::optional<Paise> movement;
    Statement st = db.prepare(QStringLiteral(
        "SELECT name, opening_type, opening_amount, closing_type, closing_amount FROM ledgers "
        "WHERE name LIKE '%igst%' ORDER BY id"));
    while (st.step()) {
        if (_ledger_lookup_key(st.value(0)) != key) continue;
        // Read by the posting's own rule of sides (balanceSide, as adjust_ledger_paise reads it).
        const auto signedPaise = [&st](int side, int amount) {
            const Paise paise = to_paise(st.value(amount));
            return balanceSide(st.value(side)) == QLatin1String("DR") ? paise : -paise;
        };
        movement = signedPaise(3, 4) - signedPaise(1, 2);
    }
    return movement;
}

// Takes out of `fit` what receipts, payments and journals posted to the IGST ledgers.
void takeOutPlainVouchers(Database& db, IgstFit& fit, const QString& outputKey,
                          const QString& inputKey) {
    // Each table with the columns its debit and its credit name.
    const struct {
        const char* table;
        const char* debit;
        const char* credit;
    } plain[] = {{tables::kJournalEntries, "debit_ledger", "credit_ledger"},
                 {tables::kReceipts, "deposit_to", "received_from"},
                 {tables::kPayments, "pay_to", "payment_from"}};
    for (const auto& t : plain) {
        const QSet<QString> columns = tableColumns(db, t.table);
        if (!columns.contains(QLatin1String(t.debit)) ||
            !columns.contains(QLatin1String(t.credit)) ||
            !columns.contains(QStringLiteral("amount")))
            continue;
        Statement st = db.prepare(QStringLiteral("SELECT %1, %2, amount FROM %3 WHERE %1 LIKE "
                                                 "'%igst%' OR %2 LIKE '%igst%'")
                                      .arg(QLatin1String(t.debit), QLatin1String(t.credit),
                                           quotedIdentifier(QLatin1String(t.table))));
        while (st.step()) {
            const Paise amount = to_paise(st.value(2));
            for (int side = 0; side < 2; ++side) {
                const QString key = _ledger_lookup_key(st.value(side));
                const Paise posted = side == 0 ? amount : -amount;
                if (key == outputKey && fit.output) *fit.output -= posted;
                if (key == inputKey && fit.input) *fit.input -= posted;
            }
        }
    }
}

// How far a firm in `state` is from what the IGST ledgers show: a sale and a debit note of a
// party with a state code other than the firm's credited their GST to IGST, a purchase and a
// credit note debited it. Nothing when no IGST ledger is held.
std::optional<Paise> igstMisfit(const IgstFit& fit, const QString& state) {
    if (!fit.output && !fit.input) return std::nullopt;
    const auto interState = [&fit, &state](const char* table) {
        Paise sum = 0;
        const auto it = fit.gst.find(table);
        if (it == fit.gst.end()) return sum;
        for (const auto& [code, paise] : it->second)
            if (!code.isEmpty() && code != state) sum += paise;
        return sum;
    };
    Paise misfit = 0;
    if (fit.output)
        misfit +=
            std::llabs(*fit.output + interState(tables::kSales) - interState(tables::kCreditNotes));
    if (fit.input)
        misfit += std::llabs(*fit.input - interState(tables::kPurchases) +
                             interState(tables::kDebitNotes));
    return misfit;
}

// Of the states the parties are in, and "none of them", the one whose split gives the IGST
// ledgers exactly what they show (of several, the one most party ledgers are in); empty text
// when no party has a state, for then every voucher splits alike whatever the firm. Nothing when
// no IGST ledger is held or no state fits (masters changed since their vouchers).
std::optional<QString> stateTheBooksShow(Database& db, const QHash<QString, QString>& codes) {
    IgstFit fit;
    fit.output = ledgerMovement(db, _ledger_lookup_key(QStringLiteral("IGST OUTPUT")));
    fit.input = ledgerMovement(db, _ledger_lookup_key(QStringLiteral("IGST INPUT")));
    QSet<QString> states;
    for (const QString& code : codes)
        if (isStateCode(code)) states.insert(code);
    if (states.isEmpty()) return QString();
    if (!fit.output && !fit.input) return std::nullopt;
    takeOutPlainVouchers(db, fit, _ledger_lookup_key(QStringLiteral("IGST OUTPUT")),
                         _ledger_lookup_key(QStringLiteral("IGST INPUT")));
    for (const VoucherPartyTable& t : kVoucherPartyTables) {
        const QSet<QString> columns = tableColumns(db, t.table);
        if (!columns.contains(QLatin1String(t.party)) ||
            !columns.contains(QStringLiteral("gst_amount")))
            continue;
        // Summed here, each voucher's IGST as its posting took it (split_stored_gst).
        Statement st =
            db.prepare(QStringLiteral("SELECT party_state_code(%1), gst_amount FROM %2")
                           .arg(QLatin1String(t.party), quotedIdentifier(QLatin1String(t.table))));
        std::map<QString, Paise>& sums = fit.gst[t.table];
        while (st.step()) sums[st.text(0)] += split_stored_gst(st.value(1), true).igst;
    }
    // "None of them": a code no party has stands for every state outside the parties'.
    QString elsewhere;
    for (int code = 1; code <= 99 && elsewhere.isEmpty(); ++code) {
        const QString candidate = QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
        if (!states.contains(candidate)) elsewhere = candidate;
    }
    QSet<QString> fitting;
    for (const QString& state : states)
        if (igstMisfit(fit, state) == Paise(0)) fitting.insert(state);
    if (!fitting.isEmpty()) return mostPartiesState(codes, fitting);
    if (igstMisfit(fit, elsewhere) == Paise(0)) return elsewhere;
    return std::nullopt;
}

// The state an older file's vouchers get their GST split against, and whether it is a guess
// that the firm's state settles later.
struct UpgradeSplitState {
    QString state;
    bool guessed = false;
};

// An older version posted each voucher's GST to IGST, or to CGST and SGST, by its party's state
// against the firm's, and the IGST ledgers keep the sums: where they show the state it split by
// (stateTheBooksShow), that is the split every voucher posted, whoever signs in now, so that
// undoing an old voucher takes back from the ledgers what it gave them. Where they cannot tell
// (no IGST ledger, masters changed since, openings not kept apart from the balances from the
// first: `balancesTell` false, an amount no posting could have taken), the firm's state
// (`firm_state_code`) decides; before it is known, the state most party ledgers are in stands
// for it as a guess, which the first opening that knows the firm settles.
UpgradeSplitState upgradeSplitState(Database& db, bool balancesTell,
                                    const std::optional<QString>& firm_state_code) {
    const PartyStateFunction function(db);
    if (balancesTell) {
        try {
            if (std::optional<QString> shown = stateTheBooksShow(db, function.codes()))
                return {*shown, false};
        } catch (const ZuboError&) {
            // An amount no posting could have taken (too large, say): the balances cannot tell.
        }
    }
    if (firm_state_code) return {*firm_state_code, false};
    const QString likely = mostPartiesState(function.codes());
    // Every voucher splits alike whatever the firm when no party has a state.
    return {likely, !likely.isEmpty()};
}

// A voucher keeps the GST split its save decided. Vouchers stored before the split was kept get,
// once, what their party's master gives now against the firm's state, which is what they posted
// unless the master changed in between, and nothing recorded that: IGST for a party with a state
// code other than the firm's, CGST and SGST otherwise. One statement a table. `added` holds the
// tables whose gst_split column was added just now.
void fillGstSplit(Database& db, const std::vector<const VoucherPartyTable*>& added,
                  const QString& firm_code) {
    if (added.empty()) return;
    const PartyStateFunction function(db);
    for (const VoucherPartyTable* split : added) {
        if (!tableColumns(db, split->table).contains(QLatin1String(split->party))) {
            continue;
        }
        db.execute(QStringLiteral("UPDATE ") + quotedIdentifier(split->table) +
                       QStringLiteral(" SET gst_split = CASE WHEN party_state_code(") +
                       QLatin1String(split->party) +
                       QStringLiteral(") IN ('', ?) THEN ? ELSE ? END"),
                   {firm_code, kGstSplitCgstSgst, kGstSplitIgst});
    }
}

// The split filled against a guessed state, settled now that the firm's is known: only the
// vouchers of parties in the guessed state or the firm's can have been split otherwise.
std::optional<SettledSplit> settleGuessedSplit(Database& db, const QString& guessed,
                                               const QString& firm_code) {
    db.execute(QStringLiteral("PRAGMA user_version = 0"));
    if (guessed == firm_code) return std::nullopt;
    const PartyStateFunction function(db);
    bool changed = false;
    for (const VoucherPartyTable& split : kVoucherPartyTables) {
        if (!tableColumns(db, split.table).contains(QLatin1String(split.party))) continue;
        const QString party = QLatin1String(split.party);
        db.execute(QStringLiteral("UPDATE ") + quotedIdentifier(split.table) +
                       QStringLiteral(" SET gst_split = CASE WHEN party_state_code(") + party +
                       QStringLiteral(") = ? THEN ? ELSE ? END WHERE party_state_code(") + party +
                       QStringLiteral(") IN (?, ?)"),
                   {firm_code, kGstSplitCgstSgst, kGstSplitIgst, firm_code, guessed});
        changed = changed || db.changes() > 0;
    }
    if (!changed) return std::nullopt;
    return SettledSplit{guessed, firm_code, function.codes()};
}

}  // namespace

const VoucherPartyTable kVoucherPartyTables[4] = {{tables::kSales, "customer"},
                                                  {tables::kPurchases, "supplier"},
                                                  {tables::kDebitNotes, "supplier"},
                                                  {tables::kCreditNotes, "customer"}};

void createTables(Database& db, const std::optional<QString>& firm_state_code, bool commit) {
    // Without commit the caller's open transaction holds the changes (a restore commits them
    // with the copied tables, or rolls everything back).
    std::optional<TransactionGuard> guard;
    if (commit) guard.emplace(db);
    // A split filled before the firm was known, settled first.
    if (firm_state_code) settleGuessedGstSplit(db, *firm_state_code, false);

    // The ledgers' movements since their openings are what the older vouchers posted only where
    // the openings were kept apart from the balances from the first.
    const bool openingsKept =
        tableColumns(db, tables::kLedgers).contains(QStringLiteral("opening_amount"));

    // 1. Ledgers; `state` came later and stands after gst_type in older files.
    db.execute(QString::fromLatin1(kCreateLedgers));
    addColumn(db, tables::kLedgers, "state TEXT");
    addOpeningColumns(db);

    // 2. Stock items.
    db.execute(QString::fromLatin1(kCreateInventory));
    addIfMissing(db, tableColumns(db, tables::kInventory), tables::kInventory, "track_serials",
                 "track_serials TEXT DEFAULT '0'");

    // 3. The voucher tables and the serial registry.
    for (const char* sql : kCreateVoucherTables) db.execute(QString::fromLatin1(sql));

    // 4. Round-off of sales and purchases.
    addIfMissing(db, tableColumns(db, tables::kSales), tables::kSales, "round_off",
                 "round_off REAL DEFAULT 0");
    addIfMissing(db, tableColumns(db, tables::kPurchases), tables::kPurchases, "round_off",
                 "round_off REAL DEFAULT 0");

    // 5. Debit notes: current names filled from the older ones. A net_amount added just now
    // would read 0 on every old note and undo its party posting at a reversal, so it is filled
    // like the credit notes' below.
    const bool debitNetAdded = addNoteColumns(db, tables::kDebitNotes);
    {
        const QSet<QString> columns = tableColumns(db, tables::kDebitNotes);
        fillNoteNumberAndMode(db, tables::kDebitNotes, columns);
        if (debitNetAdded) {
            fillNewNetAmount(db, tables::kDebitNotes, columns);
        } else if (columns.contains(QStringLiteral("net_amount"))) {
            db.execute(
                QStringLiteral("UPDATE debit_notes SET net_amount = 0 WHERE net_amount IS NULL"));
        }
    }

    // 6. Credit notes.
    const bool creditNetAdded = addNoteColumns(db, tables::kCreditNotes);
    {
        const QSet<QString> columns = tableColumns(db, tables::kCreditNotes);
        fillNoteNumberAndMode(db, tables::kCreditNotes, columns);
        const bool hasTotal = columns.contains(QStringLiteral("total_amount"));
        if (columns.contains(QStringLiteral("net_amount"))) {
            if (creditNetAdded) {
                fillNewNetAmount(db, tables::kCreditNotes, columns);
            } else if (hasTotal) {
                db.execute(
                    QStringLiteral("UPDATE credit_notes SET net_amount = COALESCE(total_amount, "
                                   "taxable_amount + gst_amount, 0) WHERE net_amount IS NULL"));
            } else {
                db.execute(QStringLiteral(
                    "UPDATE credit_notes SET net_amount = COALESCE(taxable_amount + gst_amount, 0) "
                    "WHERE net_amount IS NULL"));
            }
        }
    }

    // 7. Narrations.
    for (const char* table :
         {tables::kSales, tables::kPurchases, tables::kDebitNotes, tables::kCreditNotes}) {
        addIfMissing(db, tableColumns(db, table), table, "narration", "narration TEXT");
    }

    // 8. The invoice a note refers to.
    for (const char* table : {tables::kDebitNotes, tables::kCreditNotes}) {
        const QSet<QString> columns = tableColumns(db, table);
        addIfMissing(db, columns, table, "original_invoice_no", "original_invoice_no TEXT");
        addIfMissing(db, columns, table, "original_invoice_date", "original_invoice_date TEXT");
    }

    // The cash or bank ledger that settled a voucher, so that its reversal undoes the ledger it
    // posted to rather than whichever one the cash rule picks at the time of the deletion.
    for (const char* table :
         {tables::kSales, tables::kPurchases, tables::kDebitNotes, tables::kCreditNotes}) {
        addIfMissing(db, tableColumns(db, table), table, "settlement_ledger",
                     "settlement_ledger TEXT");
    }
    // The GST split each voucher posted, so that a later change of its party's state or GSTIN
    // does not re-split it (upgradeSplitState). A guess made before the firm is known is said in
    // the file until an opening that knows the firm settles it.
    {
        std::vector<const VoucherPartyTable*> added;
        for (const VoucherPartyTable& split : kVoucherPartyTables) {
            if (addIfMissing(db, tableColumns(db, split.table), split.table, "gst_split",
                             "gst_split TEXT"))
                added.push_back(&split);
        }
        if (!added.empty()) {
            const UpgradeSplitState split = upgradeSplitState(db, openingsKept, firm_state_code);
            if (split.guessed) {
                db.execute(QStringLiteral("PRAGMA user_version = %1")
                               .arg(kGuessedSplitMark + split.state.toInt()));
            }
            fillGstSplit(db, added, split.state);
        }
    }
    // The party's state and GSTIN each voucher was saved under, so that its export names the
    // state it was taxed under after the party moved.
    addPostedPartyColumns(db);
    for (const char* sql : kCreateIndexes) db.execute(QString::fromLatin1(sql));

    // 9. Announcements, seeded whenever the table is empty.
    db.execute(QString::fromLatin1(kCreateAnnouncements));
    seedAnnouncements(db);

    // 10.
    if (guard) guard->commit();
}

std::optional<QString> SettledSplit::split_after(const QString& party) const {
    // The same rule as the statement's: a party no ledger names has no code.
    const QString code = party_codes.value(_ledger_lookup_key(party));
    if (code == firm) return kGstSplitCgstSgst;
    if (code == guessed) return kGstSplitIgst;
    return std::nullopt;
}

std::optional<SettledSplit> settleGuessedGstSplit(Database& db, const QString& firm_state_code,
                                                  bool commit) {
    const std::optional<QString> guessed = guessedSplitState(db);
    if (!guessed) return std::nullopt;
    std::optional<TransactionGuard> guard;
    if (commit) guard.emplace(db);
    std::optional<SettledSplit> settled = settleGuessedSplit(db, *guessed, firm_state_code);
    if (guard) guard->commit();
    return settled;
}

void bringOverPurchasePrice(Database& db, bool commit) {
    auto bringOver = [&db] {
        const QSet<QString> columns = tableColumns(db, tables::kInventory);
        if (!columns.contains(QStringLiteral("sale_price")) ||
            columns.contains(QStringLiteral("purchase_price"))) {
            return;
        }
        db.execute(QStringLiteral("ALTER TABLE inventory ADD COLUMN purchase_price TEXT"));
        db.execute(QStringLiteral("UPDATE inventory SET purchase_price = sale_price"));
    };
    if (!commit) {
        bringOver();
        return;
    }
    try {
        TransactionGuard guard(db);
        bringOver();
        guard.commit();
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("Could not bring sale_price over to purchase_price: %1")
                          .arg(QString::fromUtf8(e.what())));
    }
}

const QSet<QString>& currentColumns(const char* table) {
    // Read off a schema made afresh rather than written out a second time, so that a column
    // added to createTables is required here without anyone remembering to.
    static const std::map<std::string, QSet<QString>> columns = [] {
        std::map<std::string, QSet<QString>> out;
        Database fresh(QStringLiteral(":memory:"));
        createTables(fresh, QString());
        for (const char* t : tables::kAll) out[t] = tableColumns(fresh, t);
        return out;
    }();
    const auto found = columns.find(table);
    if (found == columns.end()) {
        throw ZuboError(QStringLiteral("No such table of the books: %1").arg(QLatin1String(table)));
    }
    return found->second;
}

// Every column that createTables adds to an existing table (addColumn, addIfMissing, the
// opening columns, the note columns). Keep this beside those steps: a restore accepts a file
// lacking exactly these, because the upgrade it runs after the copy puts them in.
QSet<QString> upgradeAddedColumns(const char* table) {
    const std::string t = table;
    if (t == tables::kLedgers) {
        return {QStringLiteral("state"), QStringLiteral("opening_type"),
                QStringLiteral("opening_amount")};
    }
    if (t == tables::kInventory) return {QStringLiteral("track_serials")};
    if (t == tables::kSales || t == tables::kPurchases) {
        return {QStringLiteral("round_off"),         QStringLiteral("narration"),
                QStringLiteral("settlement_ledger"), QStringLiteral("gst_split"),
                QStringLiteral("party_state"),       QStringLiteral("party_gstin")};
    }
    if (t == tables::kDebitNotes || t == tables::kCreditNotes) {
        return {QStringLiteral("note_no"),
                QStringLiteral("mode"),
                QStringLiteral("net_amount"),
                QStringLiteral("round_off"),
                QStringLiteral("narration"),
                QStringLiteral("original_invoice_no"),
                QStringLiteral("original_invoice_date"),
                QStringLiteral("settlement_ledger"),
                QStringLiteral("gst_split"),
                QStringLiteral("party_state"),
                QStringLiteral("party_gstin")};
    }
    return {};
}

}  // namespace zubo
