#include "store/books_restore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
#include "store/company_db.h"
#include "store/database.h"
#include "store/open_failure.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zubo {

namespace {

const Logger kLog("zubo.store");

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

// The names a file of the restore works under: its own, the unfinished one it is written as,
// and the journal SQLite keeps beside either while it writes them.
constexpr char kPartial[] = ".part";
constexpr char kJournal[] = "-journal";
constexpr char kRestoring[] = ".restoring";

QStringList workingNames(const QString& path) {
    const QString partial = path + QLatin1String(kPartial);
    return {path, path + QLatin1String(kJournal), partial, partial + QLatin1String(kJournal)};
}

// A file the restore made and did not finish goes, with the journal beside it.
void removeWorkingFiles(const QString& path) {
    for (const QString& name : {path, path + QLatin1String(kJournal)}) {
        if (name_taken(name) && !QFile::remove(name))
            kLog.error(QStringLiteral("Could not remove the unfinished file %1").arg(name));
    }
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

// The attached file's rows in the books' own tables of `db`, then the upgrade a start runs (an
// older file's rows get the columns added since), then every row read once.
void takeRows(Database& db, const QString& firmState) {
    copyRows(db);
    createTables(db, firmState, false);
    bringOverPurchasePrice(db, false);
    step("schema");
    trialRead(db);
}

// The books file's schema cookie, which every DROP and CREATE of the replacement moves: what the
// file holds after a failed commit is told by it.
QVariant schemaCookie(Database& db) {
    return db.scalar(QStringLiteral("PRAGMA main.schema_version"));
}

}  // namespace

bool same_file(const QString& a, const QString& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(fsPath(a), fsPath(b), ec) && !ec) return true;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

bool move_file_over(const QString& from, const QString& to, QString* why) {
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec && why) *why = QString::fromStdString(ec.message());
    return !ec;
}

bool name_taken(const QString& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(fsPath(path), ec);
    // A name that cannot even be looked at is no free name either.
    return status.type() != std::filesystem::file_type::not_found;
}

bool move_file_to_free_name(const QString& from, const QString& to, QString* why) {
    const auto failed = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    const auto taken = [&] {
        return failed(QStringLiteral("%1 already exists").arg(QDir::toNativeSeparators(to)));
    };
#ifdef _WIN32
    // Windows' own rename never replaces what stands at the new name.
    if (_wrename(reinterpret_cast<const wchar_t*>(from.utf16()),
                 reinterpret_cast<const wchar_t*>(to.utf16())) == 0) {
        return true;
    }
    if (name_taken(to)) return taken();
    return failed(QString::fromLocal8Bit(std::strerror(errno)));
#else
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // A hard link is made only where nothing stands, a link of any kind included; then the old
    // name goes.
    if (::link(source.constData(), target.constData()) == 0) {
        if (::unlink(source.constData()) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            ::unlink(target.constData());
            return failed(reason);
        }
        return true;
    }
    if (errno == EEXIST) return taken();
    // A file system without hard links: the name is looked at, then taken by a rename.
    if (name_taken(to)) return taken();
    if (::rename(source.constData(), target.constData()) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
#endif
}

QString free_name_beside_books(const Books& books, const char* what, const QDateTime& when) {
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QDir folder(books.data_dir);
    const auto free = [](const QString& path) {
        for (const QString& name : workingNames(path)) {
            if (name_taken(name)) return false;
        }
        return true;
    };
    QString path = folder.filePath(QStringLiteral("%1_%2.db").arg(QLatin1String(what), stamp));
    for (int n = 2; !free(path); ++n) {
        path =
            folder.filePath(QStringLiteral("%1_%2_%3.db").arg(QLatin1String(what), stamp).arg(n));
    }
    return path;
}

QString copy_file_bytes(const QString& from, const QString& to) {
    const QString partial = to + QLatin1String(kPartial);
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) return source.errorString();
    QFile target(partial);
    // Made new: whatever stands at the name (a link to anywhere included) refuses the copy.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return target.errorString();
    const auto failed = [&](const QString& why) {
        target.close();
        QFile::remove(partial);
        return why;
    };
    QByteArray chunk;
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        if (target.write(chunk) != chunk.size()) return failed(target.errorString());
    }
    if (source.error() != QFileDevice::NoError) return failed(source.errorString());
    if (!target.flush()) return failed(target.errorString());
#ifdef _WIN32
    const bool synced = _commit(target.handle()) == 0;
#else
    const bool synced = ::fsync(target.handle()) == 0;
#endif
    if (!synced) return failed(QString::fromLocal8Bit(std::strerror(errno)));
    target.close();
    if (target.error() != QFileDevice::NoError) return failed(target.errorString());
    QString why;
    if (!move_file_to_free_name(partial, to, &why)) return failed(why);
    return QString();
}

void remove_restore_leftovers(const QString& dbPath) {
    const QFileInfo books(dbPath);
    const QDir folder = books.absoluteDir();
    const QString fresh = books.fileName() + QLatin1String(kRestoring);
    QStringList names = {fresh, fresh + QLatin1String(kJournal)};
    // Only the working names free_name_beside_books gives, to the letter: a name that merely
    // begins the same way ("before_restore_mine.db.part", another case) is someone else's.
    static const QRegularExpression working(
        QStringLiteral("^(?:%1|%2)_[0-9]{8}_[0-9]{6}(?:_[0-9]+)?\\.db%3(?:%4)?$")
            .arg(QLatin1String(kSafetyCopy), QLatin1String(kDamagedCopy),
                 QRegularExpression::escape(QLatin1String(kPartial)),
                 QRegularExpression::escape(QLatin1String(kJournal))));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (working.match(name).hasMatch()) names += name;
    }
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        std::error_code ec;
        // Only a file of the restore's own making; a link standing there is someone else's.
        if (std::filesystem::symlink_status(fsPath(path), ec).type() !=
            std::filesystem::file_type::regular) {
            continue;
        }
        if (QFile::remove(path)) {
            kLog.warning(
                QStringLiteral("Removed %1, left by a restore that did not end").arg(path));
        } else {
            kLog.error(QStringLiteral("Could not remove %1, left by a restore that did not end")
                           .arg(path));
        }
    }
}

AttachedFile::AttachedFile(Database& db, const QString& path, const QByteArray& key) : db_(db) {
    db_.execute(QStringLiteral("ATTACH DATABASE ? AS backup_db KEY ?"),
                {path, QString::fromUtf8(key)});
}

AttachedFile::~AttachedFile() {
    try {
        db_.execute(QStringLiteral("DETACH DATABASE backup_db"));
    } catch (const std::exception& e) {
        kLog.error(QStringLiteral("Detaching the backup file failed: %1").arg(errorMessage(e)));
    }
}

void end_leftover_transaction(Books& books) {
    books.end_failed_change();
    books.require_in_step();
}

void setRestoreFaultHook(std::function<void(const char*)> hook) { faultHook() = std::move(hook); }

void check_backup_file(Books& books, const QString& path, const QByteArray& key,
                       const StepRunner& runner) {
    Database& db = books.conn();
    end_leftover_transaction(books);
    run_step(runner, "check", [&] {
        const AttachedFile attached(db, path, key);
        checkAttachedFile(db);
    });
}

QString books_damage(Books& books, const StepRunner& runner) {
    Database& db = books.conn();
    QString problem;
    run_step(runner, "check books", [&] {
        try {
            Statement check = db.prepare(QStringLiteral("PRAGMA main.quick_check"));
            while (check.step() && problem.isEmpty()) {
                const QString row = check.text(0);
                if (row != QLatin1String("ok")) problem = row;
            }
        } catch (const std::exception& e) {
            // A page that no longer decrypts stops the check itself.
            if (!is_damage(e)) throw;
            problem = errorMessage(e);
        }
    });
    return problem;
}

ChangeResult export_books_to(Books& books, const QString& path, const QByteArray& key,
                             const StepRunner& runner) {
    const QString partial = path + QLatin1String(kPartial);
    // The backup only reads the books: the snapshot has nothing to put back but the masters'
    // values, and the one end of a failure ends what the export left open.
    Books::MemorySnapshot before(books, std::nullopt);
    LongChange steps;
    steps.changes_books = false;
    steps.change = [&] {
        end_leftover_transaction(books);
        // A file or link at the working name, or a journal beside it that SQLite would play into
        // the new file, is an unfinished backup's.
        for (const QString& name : {partial, partial + QLatin1String(kJournal)}) {
            if (name_taken(name) && !QFile::remove(name)) {
                throw ZuboError(QStringLiteral("Cannot remove the unfinished file %1.").arg(name));
            }
        }
        run_step(runner, "backup", [&] {
            const AttachedFile attached(books.conn(), partial, key);
            books.conn().scalar(QStringLiteral("SELECT sqlcipher_export('backup_db')"));
        });
    };
    steps.commit_step = nullptr;
    steps.commit = [&] {
        QString why;
        if (!move_file_over(partial, path, &why))
            throw ZuboError(QStringLiteral("Cannot move the backup into place: %1").arg(why));
    };
    const ChangeResult result = run_long_change(books, before, {}, steps);
    if (!result.committed) removeWorkingFiles(partial);
    return result;
}

ChangeResult replace_books_from(Books& books, const QString& path, const QByteArray& key,
                                const StepRunner& runner) {
    Database& db = books.conn();
    end_leftover_transaction(books);
    Books::MemorySnapshot before(books, Books::MemorySnapshot::EveryList{});
    const QVariant cookieBefore = schemaCookie(db);
    const QString firmState = books.firmStateCode();
    std::optional<AttachedFile> attached;
    std::optional<TransactionGuard> guard;
    bool committed = false;
    LongChange steps;
    steps.change = [&] {
        attached.emplace(db, path, key);
        guard.emplace(db, TransactionGuard::Lock::AtFirstWrite);
        // The lists are not touched until the rows are in, so the window may repaint from
        // them meanwhile.
        run_step(runner, "replace", [&] {
            dropBooksTables(db);
            takeRows(db, firmState);
        });
        run_step(runner, "load", [&books] {
            const Books::DeferredCommits deferred(books);
            books.loadAll();
        });
        step("load");
        step("commit");
    };
    steps.commit = [&] {
        guard->commit();
        committed = true;
        // The old lists are let go beside the window too: at years of vouchers they are a few
        // hundred thousand records.
        before.release();
    };
    steps.landed = [&] { return schemaCookie(db) != cookieBefore; };
    steps.read = [&] {
        // Rolled back: the old books are read back, so that memory is known to follow the file.
        if (!committed) step("reread");
        books.loadAll();
    };
    // The replacement read every list anew: after a rollback the old ones are read back too.
    steps.read_after_rollback = true;
    ChangeResult result = run_long_change(books, before, runner, steps);
    guard.reset();
    attached.reset();
    return result;
}

ChangeResult replace_damaged_books_from(Books& books, const QString& path, const QByteArray& key,
                                        const StepRunner& runner, const QString& kept_copy) {
    const QString fresh = books.db_path + QLatin1String(kRestoring);
    const QString journal = books.db_path + QLatin1String(kJournal);
    const QString journalAside = kept_copy + QLatin1String(kJournal);
    const QString firmState = books.firmStateCode();
    // Memory is not touched before the books open again: the snapshot is the masters' values.
    Books::MemorySnapshot before(books, std::nullopt);
    bool closed = false;
    LongChange steps;
    steps.change = [&] {
        run_step(runner, "replace", [&] {
            removeWorkingFiles(fresh);
            Database db(fresh);
            db.key(books.get_db_encryption_key());
            const AttachedFile attached(db, path, key);
            TransactionGuard guard(db, TransactionGuard::Lock::AtFirstWrite);
            takeRows(db, firmState);
            step("commit");
            guard.commit();
        });
    };
    // The damaged file's connection ends, and the new books take its place. A journal left beside
    // the damaged file belongs to it and would be played into the new one: it goes beside the
    // damaged copy, whose journal it is as much, and comes back when the new books cannot move in.
    steps.commit_step = nullptr;
    steps.commit = [&] {
        books.close();
        closed = true;
        const bool journalLeft = name_taken(journal);
        if (journalLeft) {
            QString why;
            bool moved = false;
            try {
                step("journal");
                moved = move_file_to_free_name(journal, journalAside, &why);
            } catch (const std::exception& e) {
                why = errorMessage(e);
            }
            if (!moved) {
                throw ZuboError(
                    QStringLiteral("The damaged books' journal could not be moved aside: ") + why);
            }
        }
        QString why;
        if (!move_file_over(fresh, books.db_path, &why)) {
            if (journalLeft && !move_file_to_free_name(journalAside, journal, nullptr)) {
                kLog.error(
                    QStringLiteral("The damaged books' journal stays in %1").arg(journalAside));
            }
            throw ZuboError(
                QStringLiteral("The new books could not take the damaged file's place: ") + why);
        }
    };
    steps.landed = [&] { return !name_taken(fresh); };
    // The books open again from the file in place, the new one or else the damaged one, through
    // one reopening; before the close they were never left.
    steps.read = [&] {
        if (!closed) return;
        books.init_database();
        books.loadAll();
    };
    steps.read_after_commit = true;
    steps.read_after_rollback = true;
    const ChangeResult result = run_long_change(books, before, runner, steps);
    if (!result.committed) removeWorkingFiles(fresh);
    return result;
}

}  // namespace zubo
