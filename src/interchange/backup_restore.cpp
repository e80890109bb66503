#include "interchange/backup_restore.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/errors.h"
#include "common/logging.h"
#include "common/numbers.h"
#include "common/records.h"
#include "interchange/beside_window.h"
#include "store/books.h"
#include "store/company_db.h"
#include "store/database.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zubo::interchange {

namespace {

const Logger kLog("zubo.interchange");

std::function<void(const char*)>& faultHook() {
    static std::function<void(const char*)> hook;
    return hook;
}

void step(const char* name) {
    if (faultHook()) faultHook()(name);
}

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::u8path(path.toUtf8().toStdString());
}

// Whether two paths name one file (hard links and other spellings included).
bool sameFile(const QString& a, const QString& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(fsPath(a), fsPath(b), ec) && !ec) return true;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Standard error sent to the null device for the life of the object; failures are ignored.
class MutedStderr {
public:
    explicit MutedStderr(bool on) {
        if (!on) return;
        std::fflush(stderr);
#ifdef _WIN32
        saved_ = _dup(2);
        const int nul = _open("NUL", _O_WRONLY);
        if (nul >= 0) {
            _dup2(nul, 2);
            _close(nul);
        }
#else
        saved_ = dup(2);
        const int nul = open("/dev/null", O_WRONLY);
        if (nul >= 0) {
            dup2(nul, 2);
            close(nul);
        }
#endif
    }
    ~MutedStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
#ifdef _WIN32
        _dup2(saved_, 2);
        _close(saved_);
#else
        dup2(saved_, 2);
        close(saved_);
#endif
    }
    MutedStderr(const MutedStderr&) = delete;
    MutedStderr& operator=(const MutedStderr&) = delete;

private:
    int saved_ = -1;
};

// Attaches a file as backup_db for the life of the object.
class Attached {
public:
    Attached(Database& db, const QString& path, const QByteArray& key) : db_(db) {
        db_.execute(QStringLiteral("ATTACH DATABASE ? AS backup_db KEY ?"),
                    {path, QString::fromUtf8(key)});
    }
    ~Attached() {
        try {
            db_.execute(QStringLiteral("DETACH DATABASE backup_db"));
        } catch (const std::exception& e) {
            kLog.error(QStringLiteral("Detaching the backup file failed: %1").arg(errorMessage(e)));
        }
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    Database& db_;
};

// ATTACH and the export cannot run inside a transaction. Every writer of the books ends its own,
// so one still open here is what a failed change could not end: its rows are no part of the
// books, and committing them would store them in the books and the backup. They are rolled back;
// when even that fails the books are out of step and this refuses.
void endLeftoverTransaction(Books& books) {
    books.end_failed_change();
    books.require_in_step();
}

// The largest row identifier a restore takes: every integer up to it is exact as a double too,
// and it leaves the whole-table savers, which number every row they write anew, room for more
// saves than any books will ever make. A file at SQLite's own maximum would fail every later
// insert with "database or disk is full".
constexpr qint64 kMaxRowId = qint64(1) << 53;

// How far each table of the file had numbered its rows: its sequence, the largest identifier it
// ever gave (deleted rows' included), where that is a whole number. A file without
// AUTOINCREMENT tables keeps none, and then its rows are all there is to go by.
std::map<std::string, qint64> attachedSequences(Database& db) {
    std::map<std::string, qint64> sequences;
    if (!db.scalar(QStringLiteral("SELECT 1 FROM backup_db.sqlite_master WHERE type = 'table' "
                                  "AND name = 'sqlite_sequence'"))
             .isValid()) {
        return sequences;
    }
    Statement st = db.prepare(QStringLiteral(
        "SELECT name, max(seq) FROM backup_db.sqlite_sequence WHERE typeof(name) = 'text' AND "
        "typeof(seq) = 'integer' AND seq > 0 GROUP BY name"));
    while (st.step()) sequences[st.text(0).toStdString()] = st.integer(1);
    return sequences;
}

// The columns of each table that hold an amount or a balance, and the column that names a row
// for the operator.
struct TableFigures {
    const char* table;
    const char* label;
    std::vector<const char*> amounts;
};
const std::vector<TableFigures>& tableFigures() {
    static const std::vector<TableFigures> figures = {
        {tables::kLedgers, "name", {"opening_amount", "closing_amount"}},
        {tables::kInventory, "name", {}},
        {tables::kInventorySerials, "serial_no", {}},
        {tables::kReceipts, "voucher_no", {"amount"}},
        {tables::kPayments, "voucher_no", {"amount"}},
        {tables::kJournalEntries, "voucher_no", {"amount"}},
        {tables::kStockJournals, "voucher_no", {}},
        {tables::kSales,
         "invoice_no",
         {"taxable_amount", "gst_amount", "total_amount", "round_off"}},
        {tables::kPurchases,
         "invoice_no",
         {"taxable_amount", "gst_amount", "net_amount", "round_off"}},
        {tables::kDebitNotes,
         "note_no",
         {"taxable_amount", "gst_amount", "round_off", "net_amount"}},
        {tables::kCreditNotes,
         "note_no",
         {"taxable_amount", "gst_amount", "round_off", "net_amount", "total_amount"}},
        {tables::kAnnouncements, "title", {}},
    };
    return figures;
}

QString shown(const QVariant& value) {
    if (!value.isValid()) return QStringLiteral("NULL");
    if (value.userType() == QMetaType::Double) return withFraction(value.toDouble());
    if (value.userType() == QMetaType::QByteArray) return QStringLiteral("binary data");
    QString text = value.toString();
    if (text.size() > 40) text = text.left(40) + QStringLiteral("...");
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// An amount as the books read one back: none, blank text (older notes), or a number (text that
// reads as one included) within one lakh crore.
bool amountTaken(const QVariant& value) {
    if (!value.isValid()) return true;
    switch (value.userType()) {
        case QMetaType::Double:
        case QMetaType::LongLong:
            return within_amount_bound(value.toDouble());
        case QMetaType::QString: {
            const QString text = value.toString();
            double number = 0.0;
            return text.trimmed().isEmpty() ||
                   (parseNumber(text, &number) && within_amount_bound(number));
        }
        default:
            return false;
    }
}

// A stock item's price and opening quantity are texts: blank, or a number within the bound, as
// the stock-item master keeps them.
bool figureTextTaken(const QVariant& value) {
    if (value.userType() == QMetaType::QByteArray) return false;
    return amountTaken(value.isValid() ? QVariant(value.toString()) : value);
}

// A stock item's GST as its readers read it back ("18%", "5", blank for none).
bool gstTaken(const QVariant& value) {
    if (!value.isValid()) return true;
    if (value.userType() == QMetaType::QByteArray) return false;
    return parse_gst_rate(value.toString()).has_value();
}

// The figures of the file must be ones the books take, before anything is dropped: a row the
// books' own table cannot hold, or a figure past the books' bounds, refuses the whole file
// with the row it is in.
void checkAttachedValues(Database& db) {
    const std::map<std::string, qint64> sequences = attachedSequences(db);
    for (const TableFigures& figures : tableFigures()) {
        const QString table = QString::fromLatin1(figures.table);
        const QString from = QStringLiteral(" FROM backup_db.") + quotedIdentifier(table);
        const QVariant badId = db.scalar(
            QStringLiteral("SELECT quote(id)") + from +
                QStringLiteral(" WHERE typeof(id) <> 'integer' OR id < 1 OR id > ? LIMIT 1"),
            {QVariant(kMaxRowId)});
        if (badId.isValid()) {
            throw ZuboError(QStringLiteral("The file's %1 table holds a row numbered %2; the books "
                                           "number their rows with whole numbers from 1 to %3.")
                                .arg(table, badId.toString())
                                .arg(kMaxRowId));
        }
        // The books never give a number twice: the restore goes on from the file's sequence,
        // which must leave room for the rows saved after it.
        const auto sequence = sequences.find(figures.table);
        if (sequence != sequences.end() && sequence->second > kMaxRowId) {
            throw ZuboError(QStringLiteral("The file's %1 table has numbered its rows up to %2; "
                                           "the books number their rows with whole numbers from "
                                           "1 to %3.")
                                .arg(table)
                                .arg(sequence->second)
                                .arg(kMaxRowId));
        }
        const QVariant twice =
            db.scalar(QStringLiteral("SELECT id") + from +
                      QStringLiteral(" GROUP BY id HAVING count(*) > 1 LIMIT 1"));
        if (twice.isValid()) {
            throw ZuboError(QStringLiteral("The file's %1 table holds two rows numbered %2.")
                                .arg(table, twice.toString()));
        }

        // The serial registry keeps each serial of an item once.
        if (table == QLatin1String(tables::kInventorySerials)) {
            Statement twiceSerial = db.prepare(
                QStringLiteral("SELECT item_name, serial_no") + from +
                QStringLiteral(" WHERE item_name IS NOT NULL AND serial_no IS NOT NULL GROUP BY "
                               "item_name, serial_no HAVING count(*) > 1 LIMIT 1"));
            if (twiceSerial.step()) {
                throw ZuboError(QStringLiteral("The file's %1 table holds the serial %2 of %3 "
                                               "twice.")
                                    .arg(table, twiceSerial.text(1), twiceSerial.text(0)));
            }
        }

        const QSet<QString> has = tableColumns(db, figures.table, "backup_db");
        struct Check {
            QString column;
            bool (*taken)(const QVariant&);
            const char* bound;
        };
        std::vector<Check> checks;
        const char* amountBound = "the books take amounts up to one lakh crore";
        for (const char* column : figures.amounts) {
            checks.push_back({QString::fromLatin1(column), &amountTaken, amountBound});
        }
        if (table == QLatin1String(tables::kInventory)) {
            for (const char* column : {"purchase_price", "sale_price", "opening_qty"}) {
                checks.push_back({QString::fromLatin1(column), &figureTextTaken, amountBound});
            }
            checks.push_back({QStringLiteral("gst"), &gstTaken,
                              "the books take a GST rate from 0 to 100 with at most two "
                              "decimals"});
        }
        checks.erase(std::remove_if(checks.begin(), checks.end(),
                                    [&has](const Check& c) { return !has.contains(c.column); }),
                     checks.end());
        if (checks.empty()) continue;
        const QString label = has.contains(QLatin1String(figures.label))
                                  ? quotedIdentifier(QString::fromLatin1(figures.label))
                                  : QStringLiteral("id");
        QStringList columns;
        for (const Check& c : checks) columns << quotedIdentifier(c.column);
        Statement rows = db.prepare(QStringLiteral("SELECT id, ") + label + QStringLiteral(", ") +
                                    columns.join(QStringLiteral(", ")) + from);
        while (rows.step()) {
            for (std::size_t i = 0; i < checks.size(); ++i) {
                const QVariant value = rows.value(static_cast<int>(i) + 2);
                if (checks[i].taken(value)) continue;
                QString row = textOf(rows.value(1)).trimmed();
                if (row.isEmpty()) row = QStringLiteral("row %1").arg(rows.integer(0));
                throw ZuboError(QStringLiteral("The file's %1 table holds %2 as %3 of %4, but %5.")
                                    .arg(table, shown(value), checks[i].column, row,
                                         QLatin1String(checks[i].bound)));
            }
        }
    }
}

// The attached file must be a sound database that holds every table of these books with every
// column, before anything is dropped: a table or column the file lacks would come back empty,
// and the books would lose those rows for good under a "Success". Only the columns the upgrade
// adds may be missing (older versions' files), since the restore runs the upgrade on what it
// copied. Then every figure must be one the books take.
void checkAttachedFile(Database& db) {
    Statement check = db.prepare(QStringLiteral("PRAGMA backup_db.quick_check"));
    QStringList problems;
    while (check.step()) {
        const QString row = check.text(0);
        if (row != QLatin1String("ok")) problems << row;
    }
    if (!problems.isEmpty()) {
        throw ZuboError(QStringLiteral("The file is damaged: %1").arg(problems.first()));
    }
    const QString why = whyNotTheseBooks(db, "backup_db", BooksShape::Backup);
    if (!why.isEmpty()) {
        throw ZuboError(QStringLiteral("The file is no backup of these books: %1.").arg(why));
    }
    checkAttachedValues(db);
}

// Every refusal or failure that changed nothing says so, whatever refused.
QString refusal(const QString& why) {
    const QString nothing = QStringLiteral("Nothing was changed.");
    if (why.endsWith(nothing)) return why;
    QString text = why.trimmed();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text + QLatin1Char(' ') + nothing;
}

// Drops the books' own tables (their indexes and triggers go with them). A table another
// program keeps beside the books is none of the restore's business and stays as it is.
void dropBooksTables(Database& db) {
    bool first = true;
    for (const char* table : tables::kAll) {
        db.execute(QStringLiteral("DROP TABLE IF EXISTS main.") + QLatin1String(table));
        if (first) step("drop");
        first = false;
    }
}

// The books' own tables, made afresh, take the file's rows column by column, in the order of
// their identifiers. Nothing of the file's own schema comes along: no index, trigger, check,
// key, sequence or table form of it can refuse or break a later save. Columns of the file that
// are none of ours are left behind. Each table's sequence goes on from where the file's had
// got to, or from its last row when the file kept none: an identifier once given, to a row
// deleted since included, is never given again.
void copyRows(Database& db) {
    const std::map<std::string, qint64> sequences = attachedSequences(db);
    for (const char* table : tables::kAll) {
        const QSet<QString> has = tableColumns(db, table, "backup_db");
        createBooksTable(db, table, has);
        const QString columns = booksTableColumns(table, has).join(QStringLiteral(", "));
        db.execute(QStringLiteral("INSERT INTO main.") + QLatin1String(table) +
                   QStringLiteral(" (") + columns + QStringLiteral(") SELECT ") + columns +
                   QStringLiteral(" FROM backup_db.") + QLatin1String(table) +
                   QStringLiteral(" ORDER BY id"));
        const auto sequence = sequences.find(table);
        if (sequence == sequences.end()) continue;
        // The insert left the sequence at the last copied row, or none for an empty table.
        const QString name = QString::fromLatin1(table);
        db.execute(QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name = ?"), {name});
        db.execute(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) SELECT ?, "
                                  "max(?, coalesce(max(id), 0)) FROM main.") +
                       QLatin1String(table),
                   {name, QVariant(sequence->second)});
    }
    step("copy");
}

// Every row of every table read once, so that a restore that would not load is rolled back.
void trialRead(Database& db) {
    for (const char* table : tables::kAll) {
        Statement st = db.prepare(QStringLiteral("SELECT * FROM ") + QLatin1String(table));
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) (void)st.value(c);
        }
    }
}

// The ten lists as they stood before a restore began loading the file's. A restore that fails
// puts them back whatever the file then holds, so memory never keeps the file's lists over the
// old books: a later whole-table save would write them there.
class ListsBefore {
public:
    explicit ListsBefore(const Books& books)
        : ledgers_(books.ledgers),
          inventory_(books.inventory_items),
          receipts_(books.receipts),
          payments_(books.payments),
          journals_(books.journal_entries),
          stockJournals_(books.stock_journals),
          purchases_(books.purchases),
          sales_(books.sales),
          debitNotes_(books.debit_notes),
          creditNotes_(books.credit_notes) {}

    void putBack(Books& books) const {
        books.ledgers = ledgers_;
        books.inventory_items = inventory_;
        books.receipts = receipts_;
        books.payments = payments_;
        books.journal_entries = journals_;
        books.stock_journals = stockJournals_;
        books.purchases = purchases_;
        books.sales = sales_;
        books.debit_notes = debitNotes_;
        books.credit_notes = creditNotes_;
        books._rebuild_ledger_indexes();
        // What was kept beside the lists was worked out from the file's.
        books.stored_vouchers_changed();
    }

private:
    std::vector<LedgerPtr> ledgers_;
    std::vector<InventoryItemPtr> inventory_;
    std::vector<ReceiptPtr> receipts_;
    std::vector<PaymentPtr> payments_;
    std::vector<JournalEntryPtr> journals_;
    std::vector<StockJournalPtr> stockJournals_;
    std::vector<PurchasePtr> purchases_;
    std::vector<SalePtr> sales_;
    std::vector<DebitNotePtr> debitNotes_;
    std::vector<CreditNotePtr> creditNotes_;
};

// A failed restore whose old books could not be read back (the rollback failed, or the reread
// did): nothing was committed, so the file holds the old books, but memory cannot be known to
// follow it, and every writer stops until the books are opened again.
QString notReadBack(const QString& error) {
    QString text = error.trimmed();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text + QStringLiteral(
                      " The books file was left as it was, but the books could not be read back "
                      "from it, so nothing more is saved until they are opened again. Please "
                      "sign out and sign in again.");
}

QString safetyCopyPath(const Books& books) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString path = QDir(books.data_dir).filePath(QStringLiteral("before_restore_%1.db").arg(stamp));
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = QDir(books.data_dir)
                   .filePath(QStringLiteral("before_restore_%1_%2.db").arg(stamp).arg(n));
    }
    return path;
}

}  // namespace

void setRestoreFaultHook(std::function<void(const char*)> hook) { faultHook() = std::move(hook); }

QString proposed_backup_name() {
    return QStringLiteral("zubo_backup_") +
           QDate::currentDate().toString(QStringLiteral("ddMMyy")) + QStringLiteral(".db");
}

BackupOutcome write_backup(Books& books, const QString& path, const QByteArray& passphrase,
                           const std::function<void()>& pause) {
    BackupOutcome outcome;
    if (sameFile(path, books.db_path)) {
        outcome.error =
            QStringLiteral("The backup cannot be written over the company database itself.");
        return outcome;
    }
    if (books.out_of_step()) {
        outcome.error = Books::out_of_step_message();
        return outcome;
    }
    const QString partial = path + QStringLiteral(".part");
    std::optional<Books::BusyBesideWindow> busy;
    if (pause) busy.emplace(books);
    try {
        Database& db = books.conn();
        endLeftoverTransaction(books);
        if (QFileInfo::exists(partial) && !QFile::remove(partial)) {
            throw ZuboError(QStringLiteral("Cannot remove the unfinished file %1.").arg(partial));
        }
        run_beside_window(
            "backup",
            [&] {
                {
                    const Attached attached(db, partial, passphrase);
                    db.scalar(QStringLiteral("SELECT sqlcipher_export('backup_db')"));
                }
                std::error_code ec;
                std::filesystem::rename(fsPath(partial), fsPath(path), ec);
                if (ec) {
                    throw ZuboError(QStringLiteral("Cannot move the backup into place: %1")
                                        .arg(QString::fromStdString(ec.message())));
                }
            },
            pause);
        outcome.ok = true;
        kLog.info(QStringLiteral("Backup written to %1").arg(path));
    } catch (const std::exception& e) {
        QFile::remove(partial);
        outcome.error = errorMessage(e);
        kLog.error(QStringLiteral("Backup to %1 failed: %2").arg(path, outcome.error));
    }
    return outcome;
}

namespace {

// An empty file opens as an empty database with or without a key: no probe takes it for a
// backup, and why_no_password_opens says what it is.
bool isEmptyFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() == 0;
}

}  // namespace

bool probe_plain_file(const QString& path, bool mute) {
    if (isEmptyFile(path)) return false;
    const MutedStderr muted(mute);
    try {
        return isPlainDatabase(path);
    } catch (const std::exception&) {
        return false;
    }
}

bool probe_key(const QString& path, const QByteArray& key, bool mute) {
    if (isEmptyFile(path)) return false;
    const MutedStderr muted(mute);
    try {
        Database probe(path, 0, Database::OpenMode::ReadOnly);
        probe.key(key);
        Statement st =
            probe.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
        while (st.step()) {
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString why_no_password_opens(const QString& path) {
    const QString shownPath = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return refusal(QStringLiteral("The file %1 cannot be read.").arg(shownPath));
    }
    const qint64 size = file.size();
    if (size == 0) {
        return refusal(QStringLiteral("The file %1 is empty: it is no backup.").arg(shownPath));
    }
    static const QByteArray kPlainHeader("SQLite format 3", 16);  // with its closing zero byte
    if (file.read(kPlainHeader.size()) == kPlainHeader) {
        return refusal(QStringLiteral("The file %1 is an unencrypted database that does not open: "
                                      "it is damaged.")
                           .arg(shownPath));
    }
    // Every database, encrypted or not, is made of pages of 512 bytes or a multiple of them.
    if (size % 512 != 0) {
        return refusal(QStringLiteral("The file %1 is no backup: it is neither a database nor an "
                                      "encrypted backup file.")
                           .arg(shownPath));
    }
    return QString();
}

QString wrong_password_message() {
    return refusal(QStringLiteral("Incorrect password or corrupted backup file."));
}

RestoreOutcome restore_from_file(Books& books, const QString& path, const QByteArray& key,
                                 const QByteArray& safety_passphrase,
                                 const std::function<void()>& pause) {
    RestoreOutcome outcome;
    if (sameFile(path, books.db_path)) {
        outcome.error =
            refusal(QStringLiteral("The company database cannot be restored from itself."));
        return outcome;
    }
    if (books.out_of_step()) {
        outcome.error = refusal(Books::out_of_step_message());
        return outcome;
    }
    Database& db = books.conn();
    // Nothing on the window's thread reads the lists or uses the connection meanwhile.
    std::optional<Books::BusyBesideWindow> busy;
    if (pause) busy.emplace(books);
    try {
        endLeftoverTransaction(books);
        run_beside_window(
            "check",
            [&] {
                const Attached attached(db, path, key);
                checkAttachedFile(db);
            },
            pause);
    } catch (const std::exception& e) {
        outcome.error = refusal(errorMessage(e));
        kLog.error(QStringLiteral("Restore from %1 refused: %2").arg(path, outcome.error));
        return outcome;
    }

    // The way back: the books as they are now, beside the database.
    const QString safety = safetyCopyPath(books);
    const BackupOutcome kept = write_backup(books, safety, safety_passphrase, pause);
    if (!kept.ok) {
        outcome.error =
            refusal(QStringLiteral("The current books could not be kept before the restore: ") +
                    kept.error);
        return outcome;
    }
    outcome.safety_copy = safety;
    kLog.info(QStringLiteral("The books before the restore are kept in %1").arg(safety));

    bool replaced = false;
    bool changesNoted = false;
    std::optional<ListsBefore> before(std::in_place, books);
    try {
        const Attached attached(db, path, key);
        TransactionGuard guard(db);
        // The lists are not touched until the rows are in, so the window may repaint from them
        // meanwhile.
        const QString firmState = books.firmStateCode();
        run_beside_window(
            "replace",
            [&] {
                dropBooksTables(db);
                copyRows(db);
                // The upgrade a start runs: an older file's rows get the columns added since.
                createTables(db, firmState, false);
                bringOverPurchasePrice(db, false);
                step("schema");
                trialRead(db);
            },
            pause);
        run_beside_window(
            "load",
            [&books] {
                const Books::DeferredCommits deferred(books);
                books.loadAll();
            },
            pause);
        step("load");
        step("commit");
        // The commit writes every page the copy changed to the disk. The old lists are let go
        // beside the window too: at years of vouchers they are a few hundred thousand records.
        run_beside_window(
            "commit",
            [&guard, &before, &replaced] {
                guard.commit();
                // Committed: from here on the file and memory hold the backup's books, whatever
                // the wait beside the window does afterwards.
                replaced = true;
                before.reset();
            },
            pause);
        // Every stored voucher is another now; nothing kept of the old ones may stand.
        books.stored_vouchers_changed();
        changesNoted = true;
    } catch (const std::exception& e) {
        outcome.error = errorMessage(e);
    }
    if (replaced && !changesNoted) {
        // What failed came after the commit: the restore stands, and what keeps track of the
        // stored vouchers learns of it now.
        kLog.warning(QStringLiteral("Restore from %1 was committed; a step after it failed: %2")
                         .arg(path, outcome.error));
        outcome.error.clear();
        books.stored_vouchers_changed();
    }
    if (!replaced) {
        kLog.error(QStringLiteral("Restore from %1 failed and was rolled back: %2")
                       .arg(path, outcome.error));
        // A rollback that failed leaves the half-made copy pending, and every writer refuses
        // until the books are opened again.
        books.end_failed_change();
        // The lists may be the file's by now: the old ones come back at once, whatever follows.
        before->putBack(books);
        if (books.out_of_step()) {
            outcome.error = notReadBack(outcome.error);
            return outcome;
        }
        // Rolled back: the old books are read back, so that memory is known to follow the file.
        try {
            step("reread");
            books.loadAll();
            books.stored_vouchers_changed();
        } catch (const std::exception& e) {
            kLog.error(QStringLiteral("Reading the books back after a failed restore failed: %1")
                           .arg(errorMessage(e)));
            // A part of them may have been read: memory holds the old lists, and stays so.
            before->putBack(books);
            books.stop_writers_until_reopened();
            outcome.error = notReadBack(outcome.error);
            return outcome;
        }
        // Rolled back whole and read back: the books on disk and in memory are as they were.
        outcome.error = refusal(outcome.error);
        return outcome;
    }
    outcome.ok = true;
    kLog.info(QStringLiteral("Books restored from %1").arg(path));
    return outcome;
}

}  // namespace zubo::interchange
