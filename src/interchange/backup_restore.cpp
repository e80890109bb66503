#include "interchange/backup_restore.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/errors.h"
#include "common/logging.h"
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

QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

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

QSet<QString> attachedColumns(Database& db, const char* table) {
    QSet<QString> columns;
    Statement info = db.prepare(QStringLiteral("PRAGMA backup_db.table_info(") +
                                quoted(QString::fromLatin1(table)) + QStringLiteral(")"));
    const int nameColumn = info.columnIndex(QStringLiteral("name"));
    while (info.step()) columns.insert(info.text(nameColumn));
    return columns;
}

// The attached file must be a sound database that holds every table of these books with every
// column, before anything is dropped: a table or column the file lacks would come back empty
// from the schema step, and the books would lose those rows for good under a "Success". Only the
// columns the upgrade adds may be missing (older versions' files), since the restore runs the
// upgrade on what it copied.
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
    for (const char* table : tables::kAll) {
        const QString name = QString::fromLatin1(table);
        const QVariant present = db.scalar(
            QStringLiteral("SELECT count(*) FROM backup_db.sqlite_master WHERE type = 'table' AND "
                           "name = ?"),
            {name});
        if (present.toLongLong() == 0) {
            throw ZuboError(QStringLiteral("The file holds no %1 table, so it is no backup of "
                                           "these books.")
                                .arg(name));
        }
        const QSet<QString> has = attachedColumns(db, table);
        QSet<QString> missing = currentColumns(table) - has - upgradeAddedColumns(table);
        // Older stock items keep their purchase price as sale_price; the upgrade copies it over.
        if (name == QLatin1String(tables::kInventory) &&
            has.contains(QStringLiteral("sale_price"))) {
            missing.remove(QStringLiteral("purchase_price"));
        }
        if (!missing.isEmpty()) {
            QStringList names = missing.values();
            names.sort();
            throw ZuboError(QStringLiteral("The file's %1 table has no column %2, so it is no "
                                           "backup of these books.")
                                .arg(name, names.join(QStringLiteral(", "))));
        }
    }
}

// Every refusal before the first change says so, whatever refused.
QString refusal(const QString& why) {
    const QString nothing = QStringLiteral("Nothing was changed.");
    if (why.endsWith(nothing)) return why;
    QString text = why.trimmed();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text + QLatin1Char(' ') + nothing;
}

struct SchemaEntry {
    QString type;
    QString name;
    QString sql;
};

// Only the creation of a table or an index named as the entry itself, in the main database.
// What a file's schema text holds beyond its first statement is never run (statements are
// prepared one at a time), and the result is checked against the schema afterwards.
bool isPlainCreate(const SchemaEntry& entry) {
    const QString prefix = entry.type == QLatin1String("table") ? QStringLiteral("CREATE TABLE ")
                                                                : QStringLiteral("CREATE INDEX ");
    const QString unique = QStringLiteral("CREATE UNIQUE INDEX ");
    int at = 0;
    if (entry.sql.startsWith(prefix, Qt::CaseInsensitive)) {
        at = prefix.size();
    } else if (entry.type == QLatin1String("index") &&
               entry.sql.startsWith(unique, Qt::CaseInsensitive)) {
        at = unique.size();
    } else {
        return false;
    }
    const QString rest = entry.sql.mid(at).trimmed();
    for (const QString& form :
         {entry.name, quoted(entry.name), QLatin1Char('[') + entry.name + QLatin1Char(']'),
          QLatin1Char('`') + entry.name + QLatin1Char('`'),
          QLatin1Char('\'') + entry.name + QLatin1Char('\'')}) {
        if (!rest.startsWith(form)) continue;
        const QString after = rest.mid(form.size());
        if (after.isEmpty() || after.at(0) == QLatin1Char('.')) continue;
        if (after.at(0).isSpace() || after.at(0) == QLatin1Char('(')) return true;
    }
    return false;
}

std::vector<SchemaEntry> backupSchema(Database& db) {
    std::vector<SchemaEntry> entries;
    Statement st = db.prepare(QStringLiteral(
        "SELECT type, name, sql FROM backup_db.sqlite_master WHERE type IN ('table', 'index') "
        "AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    while (st.step()) {
        SchemaEntry entry{st.text(0), st.text(1), st.text(2)};
        if (entry.type == QLatin1String("index") && st.isNull(2)) continue;  // automatic index
        if (!isPlainCreate(entry)) {
            throw ZuboError(QStringLiteral("The file's schema entry %1 is not a plain creation "
                                           "of it; the file is not restored.")
                                .arg(entry.name));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void createFrom(Database& db, const SchemaEntry& entry) {
    db.execute(entry.sql);
    const QVariant made =
        db.scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = ? AND name = ?"),
                  {entry.type, entry.name});
    if (!made.isValid() || made.toString() != entry.sql) {
        throw ZuboError(
            QStringLiteral("%1 was not created as the file describes it.").arg(entry.name));
    }
}

bool hasTable(Database& db, const char* schema, const QString& name) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(schema) +
                         QStringLiteral(".sqlite_master WHERE type = 'table' AND name = ?"),
                     {name})
               .toLongLong() > 0;
}

// Drops every table, view and trigger of the main database; the type word comes from this list.
void dropEverything(Database& db) {
    struct Object {
        const char* keyword;
        QString name;
    };
    std::vector<Object> objects;
    {
        Statement st = db.prepare(QStringLiteral(
            "SELECT name, type FROM main.sqlite_master WHERE type IN ('table', 'view', 'trigger') "
            "AND name NOT LIKE 'sqlite_%'"));
        while (st.step()) {
            const QString type = st.text(1);
            const char* keyword = type == QLatin1String("table")  ? "TABLE"
                                  : type == QLatin1String("view") ? "VIEW"
                                                                  : "TRIGGER";
            objects.push_back({keyword, st.text(0)});
        }
    }
    bool first = true;
    for (const Object& object : objects) {
        db.execute(QStringLiteral("DROP ") + QLatin1String(object.keyword) +
                   QStringLiteral(" IF EXISTS main.") + quoted(object.name));
        if (first) step("drop");
        first = false;
    }
}

void copyEverything(Database& db, const std::vector<SchemaEntry>& schema) {
    for (const SchemaEntry& entry : schema) {
        if (entry.type != QLatin1String("table")) continue;
        createFrom(db, entry);
        db.execute(QStringLiteral("INSERT INTO main.") + quoted(entry.name) +
                   QStringLiteral(" SELECT * FROM backup_db.") + quoted(entry.name));
    }
    step("copy");
    for (const SchemaEntry& entry : schema) {
        if (entry.type == QLatin1String("index")) createFrom(db, entry);
    }
    const QString sequence = QStringLiteral("sqlite_sequence");
    if (hasTable(db, "main", sequence)) {
        db.execute(QStringLiteral("DELETE FROM main.sqlite_sequence"));
        if (hasTable(db, "backup_db", sequence)) {
            db.execute(
                QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) SELECT name, "
                               "seq FROM backup_db.sqlite_sequence"));
        }
    }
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

BackupOutcome write_backup(Books& books, const QString& path, const QByteArray& passphrase) {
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
    try {
        Database& db = books.conn();
        endLeftoverTransaction(books);
        if (QFileInfo::exists(partial) && !QFile::remove(partial)) {
            throw ZuboError(QStringLiteral("Cannot remove the unfinished file %1.").arg(partial));
        }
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
        outcome.ok = true;
        kLog.info(QStringLiteral("Backup written to %1").arg(path));
    } catch (const std::exception& e) {
        QFile::remove(partial);
        outcome.error = errorMessage(e);
        kLog.error(QStringLiteral("Backup to %1 failed: %2").arg(path, outcome.error));
    }
    return outcome;
}

bool probe_plain_file(const QString& path, bool mute) {
    const MutedStderr muted(mute);
    try {
        return isPlainDatabase(path);
    } catch (const std::exception&) {
        return false;
    }
}

bool probe_key(const QString& path, const QByteArray& key, bool mute) {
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

RestoreOutcome restore_from_file(Books& books, const QString& path, const QByteArray& key,
                                 const QByteArray& safety_passphrase) {
    RestoreOutcome outcome;
    if (sameFile(path, books.db_path)) {
        outcome.error =
            refusal(QStringLiteral("The company database cannot be restored from itself."));
        return outcome;
    }
    if (books.out_of_step()) {
        outcome.error = Books::out_of_step_message();
        return outcome;
    }
    Database& db = books.conn();
    std::vector<SchemaEntry> schema;
    try {
        endLeftoverTransaction(books);
        const Attached attached(db, path, key);
        checkAttachedFile(db);
        schema = backupSchema(db);
    } catch (const std::exception& e) {
        outcome.error = refusal(errorMessage(e));
        kLog.error(QStringLiteral("Restore from %1 refused: %2").arg(path, outcome.error));
        return outcome;
    }

    // The way back: the books as they are now, beside the database.
    const QString safety = safetyCopyPath(books);
    const BackupOutcome kept = write_backup(books, safety, safety_passphrase);
    if (!kept.ok) {
        outcome.error =
            refusal(QStringLiteral("The current books could not be kept before the restore: ") +
                    kept.error);
        return outcome;
    }
    outcome.safety_copy = safety;
    kLog.info(QStringLiteral("The books before the restore are kept in %1").arg(safety));

    bool replaced = false;
    try {
        const Attached attached(db, path, key);
        TransactionGuard guard(db);
        dropEverything(db);
        copyEverything(db, schema);
        createTables(db, books.firmStateCode(), false);
        bringOverPurchasePrice(db, false);
        step("schema");
        trialRead(db);
        {
            const Books::DeferredCommits deferred(books);
            books.loadAll();
        }
        step("load");
        guard.commit();
        replaced = true;
        // Every stored voucher is another now; nothing kept of the old ones may stand.
        books.stored_vouchers_changed();
    } catch (const std::exception& e) {
        outcome.error = errorMessage(e);
    }
    if (!replaced) {
        kLog.error(QStringLiteral("Restore from %1 failed and was rolled back: %2")
                       .arg(path, outcome.error));
        // A rollback that failed leaves the half-made copy pending: memory keeps what it read,
        // and every writer refuses until the books are opened again.
        books.end_failed_change();
        if (books.out_of_step()) return outcome;
        try {
            books.loadAll();
            books.stored_vouchers_changed();
        } catch (const std::exception& e) {
            kLog.error(QStringLiteral("Reloading the books after a failed restore failed: %1")
                           .arg(errorMessage(e)));
        }
        return outcome;
    }
    outcome.ok = true;
    kLog.info(QStringLiteral("Books restored from %1").arg(path));
    return outcome;
}

}  // namespace zubo::interchange
