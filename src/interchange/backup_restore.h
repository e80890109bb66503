// Backing the company database up into an encrypted file and restoring it from one, without a
// window. Paths and keys are always bound into the SQL, never spliced into it.
//
// A backup is written beside its target and moved over it only when complete, so a failure
// keeps the older backup. A restore checks the file (quick_check, every table of the books with
// its columns, bar those the upgrade adds, and every figure within the books' bounds) before it
// touches anything, keeps a copy of the current books in the data folder as the way back, and
// then, in one transaction that commits once or not at all, drops the books' tables, makes them
// afresh and copies the file's rows into them: the rows come back, never the shape of the file.
// A table of another program beside the books is left as it is.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace zubo {
class Books;
}

namespace zubo::interchange {

struct BackupOutcome {
    bool ok = false;
    QString error;
};

// Every table with its rows and indexes (SQLCipher's export) into `path` under `passphrase`.
// Refuses the company database itself as the target, and refuses while the books are out of step
// (Books::out_of_step()): the file then may hold a failed change's rows. With a `pause`, the copy
// runs on a thread of its own and `pause` is called meanwhile (run_beside_window).
BackupOutcome write_backup(Books& books, const QString& path, const QByteArray& passphrase,
                           const std::function<void()>& pause = {});

// "zubo_backup_" and the date as ddMMyy, ".db".
QString proposed_backup_name();

// The key probes of a restore; each opens the file read-only and changes nothing. With `mute`
// the process's standard error goes to the null device meanwhile (native libraries may write
// there when a file does not open). Neither takes an empty file: it opens as an empty database
// under any key, and is no backup.
bool probe_plain_file(const QString& path, bool mute = true);
bool probe_key(const QString& path, const QByteArray& key, bool mute = true);

// For a file that passed neither probe: the refusal to show, ending "Nothing was changed.", when
// no password can open it as a backup (it cannot be read, it is empty, its size is none a
// database can have, or it is an unencrypted database that does not open), so that no password
// is asked for it. Empty when it may be a backup under a password of its own.
QString why_no_password_opens(const QString& path);

// What the refusal of a typed password says.
QString wrong_password_message();

struct RestoreOutcome {
    bool ok = false;
    QString error;
    QString safety_copy;  // where the books were kept before the restore replaced them
};

// Replaces every table of the company database by those of the file (opened with `key`, empty
// for a plain file) and reloads all ten lists. `safety_passphrase` encrypts the copy of the
// current books taken first. On failure the database and the lists are as they were and the
// error ends "Nothing was changed." once the old books have been read back from the file; books
// out of step get Books::out_of_step_message() and are not touched. When the old books cannot be
// read back (the rollback of the failed restore fails, or the reread does), memory keeps the
// lists it had before the restore, the books go out of step, and the error says that the file
// was left as it was and the books must be opened again. With a `pause`, the
// file's check, the copy of the current books and the copy of the file's rows run on a thread of
// their own (run_beside_window), and so is reading the lists again; the whole restore (and a
// backup given a pause) runs under Books::BusyBesideWindow.
RestoreOutcome restore_from_file(Books& books, const QString& path, const QByteArray& key,
                                 const QByteArray& safety_passphrase,
                                 const std::function<void()>& pause = {});

// For tests: called at each step of the replacement ("drop" after the first DROP, "copy",
// "schema", "load", "commit" before the commit) and, after a failure rolled back, before the
// old books are read back ("reread"); throwing makes the restore fail there. An empty function
// removes it.
void setRestoreFaultHook(std::function<void(const char* step)> hook);

}  // namespace zubo::interchange
