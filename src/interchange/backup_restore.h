// Backing the company database up into an encrypted file and restoring it from one, without a
// window. Paths and keys are always bound into the SQL, never spliced into it.
//
// A backup is written beside its target and moved over it only when complete, so a failure
// keeps the older backup. A restore checks the file (quick_check, every table of the books with
// its columns, bar those the upgrade adds) before it touches anything, keeps a copy of the
// current books in the data folder as the way back, and then drops and copies everything in one
// transaction that commits once or not at all.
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
// (Books::out_of_step()): the file then may hold a failed change's rows.
BackupOutcome write_backup(Books& books, const QString& path, const QByteArray& passphrase);

// "zubo_backup_" and the date as ddMMyy, ".db".
QString proposed_backup_name();

// The key probes of a restore; each opens the file read-only and changes nothing. With `mute`
// the process's standard error goes to the null device meanwhile (native libraries may write
// there when a file does not open).
bool probe_plain_file(const QString& path, bool mute = true);
bool probe_key(const QString& path, const QByteArray& key, bool mute = true);

struct RestoreOutcome {
    bool ok = false;
    QString error;
    QString safety_copy;  // where the books were kept before the restore replaced them
};

// Replaces every table of the company database by those of the file (opened with `key`, empty
// for a plain file) and reloads all ten lists. `safety_passphrase` encrypts the copy of the
// current books taken first. On failure the database and the lists are as they were; a file
// refused before any change gets an error ending "Nothing was changed."; books out of step get
// Books::out_of_step_message() and are not touched.
RestoreOutcome restore_from_file(Books& books, const QString& path, const QByteArray& key,
                                 const QByteArray& safety_passphrase);

// For tests: called at each step of the replacement ("drop" after the first DROP, "copy",
// "schema", "load"); throwing makes the restore fail there. An empty function removes it.
void setRestoreFaultHook(std::function<void(const char* step)> hook);

}  // namespace zubo::interchange
