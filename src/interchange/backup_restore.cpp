#include "interchange/backup_restore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>

#include "common/errors.h"
#include "common/logging.h"
#include "common/text.h"
#include "store/books.h"
#include "store/books_restore.h"
#include "store/company_db.h"
#include "store/database.h"
#include "store/open_failure.h"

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

// A text that goes on after another ends as a sentence: a full stop where none ends it.
QString sentence(const QString& text) {
    QString t = text.trimmed();
    if (!t.isEmpty() && !t.endsWith(QLatin1Char('.')) && !t.endsWith(QLatin1Char('!')) &&
        !t.endsWith(QLatin1Char('?'))) {
        t += QLatin1Char('.');
    }
    return t;
}

// Texts joined as sentences, one blank between them.
QString sentences(const QStringList& texts) {
    QStringList parts;
    for (const QString& text : texts) {
        if (const QString s = sentence(text); !s.isEmpty()) parts << s;
    }
    return parts.join(QLatin1Char(' '));
}

// Every refusal or failure that changed nothing says so, whatever refused.
QString refusal(const QString& why) {
    const QString nothing = QStringLiteral("Nothing was changed.");
    if (why.endsWith(nothing)) return why;
    return sentences({why, nothing});
}

// A failed restore whose old books could not be read back (the rollback failed, or the reread
// did): nothing was committed, so the file holds the old books, but memory cannot be known to
// follow it, and every writer stops until the books are opened again.
QString notReadBack(const QString& error) {
    return sentences(
        {error, QStringLiteral("The books file was left as it was, but the books could not be "
                               "read back from it, so nothing more is saved until they are "
                               "opened again. Please sign out and sign in again.")});
}

// A failed restore whose commit reported a failure and whose file could not then be read.
QString fileUnknown(const QString& error) {
    return sentences(
        {error, QStringLiteral("Whether the books file took the backup's books could not be "
                               "read, so nothing more is saved until the books are opened "
                               "again. Please sign out and sign in again.")});
}

// What the operator can do by hand when the restore could not put the backup in the damaged
// books' place: new books are made when none are found, and a restore into them meets no damage.
QString byHand(const Books& books, const QString& backup) {
    return QStringLiteral(
               "To put the backup in its place by hand: close the program, move the "
               "books file %1 out of its folder (keep it), start the program and sign "
               "in, which makes new, empty books, then restore the backup %2.")
        .arg(QDir::toNativeSeparators(books.db_path), QDir::toNativeSeparators(backup));
}

QString damagedBooks(const Books& books) {
    return QStringLiteral("The books file %1 is damaged: parts of it can no longer be read.")
        .arg(QDir::toNativeSeparators(books.db_path));
}

// After a commit that stood while memory could not be read from the file.
QString standsButNotRead() {
    return QStringLiteral(
        "The backup's books are in the books file, but they could not be read "
        "into the program, so nothing more is saved until they are opened "
        "again. Please sign out and sign in again.");
}

}  // namespace

QString proposed_backup_name() {
    return QStringLiteral("zubo_backup_") +
           QDate::currentDate().toString(QStringLiteral("ddMMyy")) + QStringLiteral(".db");
}

BackupOutcome write_backup(Books& books, const QString& path, const QByteArray& passphrase,
                           const StepRunner& runner) {
    BackupOutcome outcome;
    if (same_file(path, books.db_path)) {
        outcome.error =
            QStringLiteral("The backup cannot be written over the company database itself.");
        return outcome;
    }
    if (books.out_of_step()) {
        outcome.error = Books::out_of_step_message();
        return outcome;
    }
    const ChangeResult exported = export_books_to(books, path, passphrase, runner);
    outcome.ok = exported.committed;
    if (outcome.ok) {
        kLog.info(QStringLiteral("Backup written to %1").arg(path));
    } else {
        outcome.error = exported.error;
        outcome.damaged = exported.damage;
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

namespace {

// Restores over damaged books: the damaged file is kept aside as it is, then the backup's books
// take its place. Where that cannot be done the error names the file and the way by hand.
RestoreOutcome restoreOverDamagedBooks(Books& books, const QString& path, const QByteArray& key,
                                       const StepRunner& runner, const QString& whyNoCopy) {
    RestoreOutcome outcome;
    kLog.warning(QStringLiteral("The books cannot be read whole (%1); they are kept aside as a "
                                "byte copy before the restore")
                     .arg(whyNoCopy));
    const QString aside = free_name_beside_books(books, kDamagedCopy);
    QString why;
    run_step(runner, "keep damaged", [&] { why = copy_file_bytes(books.db_path, aside); });
    if (!why.isEmpty()) {
        outcome.error =
            refusal(sentences({damagedBooks(books),
                               QStringLiteral("It could not be kept aside before the restore (%1)")
                                   .arg(asClause(why)),
                               byHand(books, path)}));
        return outcome;
    }
    outcome.damaged_copy = aside;
    const ChangeResult replaced = replace_damaged_books_from(books, path, key, runner, aside);
    if (!replaced.committed) {
        const QString told =
            sentences({damagedBooks(books),
                       QStringLiteral("A copy of it as it is was kept in %1")
                           .arg(QDir::toNativeSeparators(aside)),
                       QStringLiteral("The restore could not put the backup in its place: %1")
                           .arg(asClause(replaced.error)),
                       byHand(books, path)});
        outcome.error = replaced.out_of_step ? told : refusal(told);
        return outcome;
    }
    outcome.ok = true;
    if (replaced.out_of_step) outcome.warning = standsButNotRead();
    kLog.info(QStringLiteral("Damaged books replaced from %1; the damaged file is kept in %2")
                  .arg(path, aside));
    return outcome;
}

}  // namespace

RestoreOutcome restore_from_file(Books& books, const QString& path, const QByteArray& key,
                                 const QByteArray& safety_passphrase, const StepRunner& runner) {
    RestoreOutcome outcome;
    if (same_file(path, books.db_path)) {
        outcome.error =
            refusal(QStringLiteral("The company database cannot be restored from itself."));
        return outcome;
    }
    if (books.out_of_step()) {
        outcome.error = refusal(Books::out_of_step_message());
        return outcome;
    }
    try {
        check_backup_file(books, path, key, runner);
    } catch (const std::exception& e) {
        outcome.error = refusal(errorMessage(e));
        kLog.error(QStringLiteral("Restore from %1 refused: %2").arg(path, outcome.error));
        return outcome;
    }

    // Damaged books can be neither copied page by page nor replaced in place: they are kept
    // aside as they are, and new books take their place.
    const auto overDamagedBooks = [&](const QString& why) {
        try {
            return restoreOverDamagedBooks(books, path, key, runner, why);
        } catch (const std::exception& e) {
            RestoreOutcome failed;
            failed.error =
                refusal(sentences({damagedBooks(books), errorMessage(e), byHand(books, path)}));
            return failed;
        }
    };
    try {
        if (const QString damage = books_damage(books, runner); !damage.isEmpty())
            return overDamagedBooks(damage);
    } catch (const std::exception& e) {
        outcome.error = refusal(errorMessage(e));
        return outcome;
    }

    // The way back: the books as they are now, beside the database.
    const QString safety = free_name_beside_books(books, kSafetyCopy);
    const BackupOutcome kept = write_backup(books, safety, safety_passphrase, runner);
    if (!kept.ok && kept.damaged) return overDamagedBooks(kept.error);
    if (!kept.ok) {
        outcome.error =
            refusal(QStringLiteral("The current books could not be kept before the restore: ") +
                    asClause(kept.error));
        return outcome;
    }
    outcome.safety_copy = safety;
    kLog.info(QStringLiteral("The books before the restore are kept in %1").arg(safety));

    const ChangeResult replaced = replace_books_from(books, path, key, runner);
    if (replaced.committed) {
        outcome.ok = true;
        if (replaced.out_of_step) outcome.warning = standsButNotRead();
        kLog.info(QStringLiteral("Books restored from %1").arg(path));
        return outcome;
    }
    if (replaced.file_unknown) {
        outcome.error = fileUnknown(replaced.error);
    } else if (replaced.out_of_step) {
        outcome.error = notReadBack(replaced.error);
    } else {
        // Rolled back whole and read back: the books on disk and in memory are as they were.
        outcome.error = refusal(replaced.error);
    }
    return outcome;
}

}  // namespace zubo::interchange
