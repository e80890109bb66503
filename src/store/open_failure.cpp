#include "store/open_failure.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>

#include "store/company_db.h"
#include "store/database.h"

namespace zubo {

BooksTrouble classifyBooksFailure(int code, const QString& message) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
            return BooksTrouble::Damaged;
        case SQLITE_NOTADB:
            return BooksTrouble::NotTheseBooks;
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH:
            return BooksTrouble::NoPermission;
        case SQLITE_READONLY:
            return BooksTrouble::ReadOnly;
        case SQLITE_FULL:
            return BooksTrouble::DiskFull;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return BooksTrouble::InUse;
        case SQLITE_IOERR:
            return BooksTrouble::DiskError;
        default:
            break;
    }
    // SQLite's own wording (sqlite3_errstr and the usual sqlite3_errmsg texts).
    struct Wording {
        const char* text;
        BooksTrouble trouble;
    };
    static const Wording kWordings[] = {
        {"malformed", BooksTrouble::Damaged},
        {"is encrypted or is not a database", BooksTrouble::NotTheseBooks},
        {"readonly database", BooksTrouble::ReadOnly},
        {"unable to open database file", BooksTrouble::NoPermission},
        {"access permission denied", BooksTrouble::NoPermission},
        {"database or disk is full", BooksTrouble::DiskFull},
        {"database is locked", BooksTrouble::InUse},
        {"database table is locked", BooksTrouble::InUse},
        {"disk I/O error", BooksTrouble::DiskError},
    };
    for (const Wording& w : kWordings) {
        if (message.contains(QLatin1String(w.text), Qt::CaseInsensitive)) return w.trouble;
    }
    return BooksTrouble::Other;
}

namespace {

// The damaged file in the start-up box's words: a save, deletion or import that meets a damaged
// page later says the same (damagedBooksNote).
QString damagedCause() {
    return QStringLiteral("The file is damaged: parts of it can no longer be read.");
}

// A backup copied over the books file does not open as the books (it is under the backup's
// passphrase) and the file it overwrote was the only copy of the damaged books, so no advice
// says to; the Restore keeps the books file and brings the backup in.
const char* const kNoCopyOver =
    "Do not copy a backup over the books file: it does not open as the books.";

// While the books are open: the Restore keeps a damaged file as it is beside the new books.
QString damagedRemedyWhileOpen() {
    return QStringLiteral(
               "Restarting will not repair it. Stay signed in and use Restore Database on the "
               "Utilities page (Alt+U) with a backup: the damaged file is kept as it is beside "
               "the books, and the backup is brought in. ") +
           QLatin1String(kNoCopyOver);
}

// When the books do not open at all there is no Restore to use on them: the file goes aside,
// kept, and the new books made in its place take the backup in.
QString moveAsideThenRestore() {
    return QStringLiteral(
               "To bring a backup in and keep this file: close the program, move the books file "
               "out of its folder (keep it), start the program and sign in, which makes new, "
               "empty books, then use Restore Database on the Utilities page (Alt+U) with the "
               "backup. ") +
           QLatin1String(kNoCopyOver);
}

}  // namespace

QString booksFailureMessage(const QString& dbPath, BooksTrouble trouble, const QString& detail) {
    QString cause;
    QString remedy;
    switch (trouble) {
        case BooksTrouble::Damaged:
            cause = damagedCause();
            remedy = QStringLiteral("Restarting will not repair it. ") + moveAsideThenRestore();
            break;
        case BooksTrouble::NotTheseBooks:
            cause = QStringLiteral(
                "The file is not a books file, or it was made by another "
                "installation and does not open with this computer's and user's "
                "key.");
            remedy = QStringLiteral(
                         "Restarting will not change that. Put the books file of this "
                         "installation in its place. ") +
                     moveAsideThenRestore();
            break;
        case BooksTrouble::NoPermission:
            cause = QStringLiteral("This user has no permission to open the file or its folder.");
            remedy = QStringLiteral(
                "Give this user permission to read and write the file and its "
                "folder, then sign in again.");
            break;
        case BooksTrouble::ReadOnly:
            cause = QStringLiteral(
                "The file or its disk is read-only, and the books must be "
                "written to.");
            remedy = QStringLiteral(
                "Make the file writable or move the books to a writable disk, "
                "then sign in again.");
            break;
        case BooksTrouble::DiskFull:
            cause = QStringLiteral("The disk is full.");
            remedy = QStringLiteral("Free some space on the disk, then sign in again.");
            break;
        case BooksTrouble::InUse:
            cause = QStringLiteral("The books are in use by another program.");
            remedy = QStringLiteral("Close that program or wait until it is done, then try again.");
            break;
        case BooksTrouble::DiskError:
            cause = QStringLiteral("The disk reported an error while reading or writing the file.");
            remedy = QStringLiteral("Check the disk, then sign in again.");
            break;
        case BooksTrouble::OtherDatabase:
            cause = QStringLiteral(
                "The file is a database, but not these books: another program's, or one whose "
                "tables have another shape. It was left as it is; nothing was written to it.");
            remedy = QStringLiteral(
                "Restarting will not change that. Move the file elsewhere (another program may "
                "need it) and put the books file of this installation in its place; with no "
                "file there, signing in starts new books, and Restore Database on the Utilities "
                "page (Alt+U) brings a backup into them.");
            break;
        case BooksTrouble::Other: {
            // Not a refusal of the file we know of (a page that failed to build, say): a restart
            // may well help here, so the old advice stays, with the file and the cause added.
            QString text = QStringLiteral(
                               "Failed to load dashboard. Please restart the app.\n\n"
                               "Books file: %1")
                               .arg(QDir::toNativeSeparators(dbPath));
            if (!detail.isEmpty()) text += QStringLiteral("\n(%1)").arg(detail);
            return text;
        }
    }
    QString text = QStringLiteral("Could not open the books file\n%1\n\n%2")
                       .arg(QDir::toNativeSeparators(dbPath), cause);
    // SQLite's own words stay in the box too: they are what a support call will ask for.
    if (!detail.isEmpty()) text += QStringLiteral("\n(%1)").arg(detail);
    text += QStringLiteral("\n\n") + remedy;
    return text;
}

QString booksFailureMessage(const QString& dbPath, const std::exception& e) {
    if (const auto* foreign = dynamic_cast<const ForeignBooksFile*>(&e)) {
        return booksFailureMessage(dbPath, BooksTrouble::OtherDatabase, foreign->what_it_holds());
    }
    if (const auto* db = dynamic_cast<const DatabaseError*>(&e)) {
        return booksFailureMessage(dbPath, classifyBooksFailure(db->code(), db->message()),
                                   db->message());
    }
    const QString detail = errorMessage(e);
    return booksFailureMessage(dbPath, classifyBooksFailure(0, detail), detail);
}

bool is_damage(const std::exception& e) {
    const auto* db = dynamic_cast<const DatabaseError*>(&e);
    // Once the books are open under their key, a page that no longer decrypts is damage too: the
    // key was right for every page read so far.
    const QString message = QString::fromUtf8(e.what());
    return db ? (db->code() & 0xff) == SQLITE_CORRUPT || (db->code() & 0xff) == SQLITE_NOTADB
              : message.contains(QLatin1String("database disk image is malformed")) ||
                    message.contains(QLatin1String("file is encrypted or is not a database"));
}

QString damagedBooksNote(const std::exception& e, const QString& dbPath) {
    if (!is_damage(e)) return QString();
    const auto* db = dynamic_cast<const DatabaseError*>(&e);
    const QString file = db && !db->file().isEmpty() ? db->file() : dbPath;
    QString text = QStringLiteral("\n\n");
    if (!file.isEmpty()) {
        text += QStringLiteral("Books file: %1\n").arg(QDir::toNativeSeparators(file));
    }
    return text + damagedCause() + QStringLiteral("\n\n") + damagedRemedyWhileOpen();
}

QString saveFailureHint(const std::exception& e) {
    if (QString damaged = damagedBooksNote(e); !damaged.isEmpty()) return damaged;
    const auto* db = dynamic_cast<const DatabaseError*>(&e);
    switch (classifyBooksFailure(db ? db->code() : 0, QString::fromUtf8(e.what()))) {
        case BooksTrouble::ReadOnly:
        case BooksTrouble::NoPermission:
            return QStringLiteral(
                " The books' file or folder cannot be written here (read-only or no "
                "permission), so nothing can be saved until that is mended.");
        case BooksTrouble::DiskFull:
            return QStringLiteral(" The disk is full: free some space, then save again.");
        case BooksTrouble::DiskError:
            return QStringLiteral(
                " The disk could not be written; check the drive, then save again.");
        default:
            return QString();
    }
}

QString saveFailureText(const QString& lead, const std::exception& e) {
    QString text = lead + QStringLiteral("\n\nError: ") + QString::fromUtf8(e.what());
    const QString hint = saveFailureHint(e).trimmed();
    if (!hint.isEmpty()) text += QStringLiteral("\n\n") + hint;
    return text;
}

}  // namespace zubo
