// Backing the company database up into an encrypted file and restoring it from one, without a
// window. Paths and keys are always bound into the SQL, never spliced into it.
//
// A backup is written beside its target and moved over it only when complete, so a failure
// keeps the older backup. A restore has the file checked before it touches anything, keeps a
// copy of the current books in the data folder as the way back (a byte copy when the books are
// damaged and cannot be read whole), and then has the books replaced by the file's rows. The
// database and file steps of both live in store/books_restore.h; this side keeps the file, the
// keys and what the operator is told, in sentences.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "store/long_change.h"

namespace zubo::interchange {

struct BackupOutcome {
    bool ok = false;
    QString error;
    bool damaged = false;  // the books' pages could not all be read
};

// Every table with its rows and indexes (SQLCipher's export) into `path` under `passphrase`.
// Refuses the company database itself as the target, and refuses while the books are out of step
// (Books::out_of_step()): the file then may hold a failed change's rows. The copy is the step
// "backup" of `runner`.
BackupOutcome write_backup(Books& books, const QString& path, const QByteArray& passphrase,
                           const StepRunner& runner = {});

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
    QString safety_copy;   // where the books were kept before the restore replaced them
    QString damaged_copy;  // where damaged books were kept, byte for byte, before it
    QString warning;       // what failed after the restore stood
};

// Replaces every table of the company database by those of the file (opened with `key`, empty
// for a plain file) and reloads all ten lists. `safety_passphrase` encrypts the copy of the
// current books taken first. Books that cannot be read whole for that copy (a damaged page) are
// kept aside as a byte copy beside them instead, and the backup's books take their place.
// What the file holds decides what is said:
// - the backup's books: ok, with memory read from them; `warning` when a step after the commit
//   left memory unread (the books are out of step then);
// - the old books, read back: the error ends "Nothing was changed.";
// - the old books, not read back (the rollback or the reread failed): memory keeps the lists it
//   had, the books go out of step, and the error says that the file was left as it was and the
//   books must be opened again.
// Books out of step get Books::out_of_step_message() and are not touched. The long steps are
// those of `runner`: "check", "backup", "replace", "load", "commit" ("keep damaged" and
// "replace" for damaged books).
RestoreOutcome restore_from_file(Books& books, const QString& path, const QByteArray& key,
                                 const QByteArray& safety_passphrase,
                                 const StepRunner& runner = {});

}  // namespace zubo::interchange
