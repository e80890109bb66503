// The books replaced by a backup's: the database side of a restore. The file is attached, checked
// (quick_check, every table of the books with its columns, bar those the upgrade adds, and every
// figure within the books' bounds) before anything is touched; then, in one transaction that
// commits once or not at all, the books' tables are dropped, made afresh and given the file's
// rows, and the upgrade a start runs brings an older file's rows up to date: the rows come back,
// never the shape of the file. A table of another program beside the books is left as it is.
// Paths and keys are always bound into the SQL, never spliced into it.
//
// Beside them, the file steps of a backup and a restore: the copies kept beside the books and the
// working files they are written under. Nothing of these but the books, the named copies and what
// was there before is left after a failure: the working files and their journals go with it, and
// at the next opening of the books when the program died meanwhile.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

#include "store/books.h"
#include "store/long_change.h"

namespace zubo {

// Attaches a file as backup_db for the life of the object.
class AttachedFile {
public:
    AttachedFile(Database& db, const QString& path, const QByteArray& key);
    ~AttachedFile();
    AttachedFile(const AttachedFile&) = delete;
    AttachedFile& operator=(const AttachedFile&) = delete;

private:
    Database& db_;
};

// Whether two paths name one file (hard links and other spellings included).
bool same_file(const QString& a, const QString& b);

// Moves a file over another, which it replaces; false, with the reason, when it cannot.
bool move_file_over(const QString& from, const QString& to, QString* why);

// Whether anything stands at the path in any form: a file, a folder, a symbolic link (one that
// leads nowhere included). Only a name where nothing stands is free.
bool name_taken(const QString& path);

// Moves a file to a free name, never over anything standing there (a link of any kind
// included); false, with the reason, when it cannot.
bool move_file_to_free_name(const QString& from, const QString& to, QString* why);

// What the copies beside the books are named for: the books before a restore (a backup under the
// backup passphrase) and damaged books (their bytes).
inline constexpr char kSafetyCopy[] = "before_restore";
inline constexpr char kDamagedCopy[] = "damaged_books";

// A free name in the data folder for a copy of `what`: "<what>_yyyyMMdd_HHmmss.db" at `when`,
// else with "_2", "_3"... after the time; free together with the names it is worked under (its
// ".part" and the journals beside both).
QString free_name_beside_books(const Books& books, const char* what,
                               const QDateTime& when = QDateTime::currentDateTime());

// A byte-for-byte copy of a file under a free name: written as "<to>.part", made new (so never
// through a link standing there), forced to the disk, then moved to its name without replacing
// anything. Empty, or why it could not be made; nothing of it is left then.
QString copy_file_bytes(const QString& from, const QString& to);

// Removes what a backup or restore leaves beside the books only when the program died during it:
// the new books' working file and journal, and the unfinished safety and damaged copies with
// theirs. Run whenever the books are opened: one program is on the books, so none of these is
// another's work in progress. A link standing at such a name is left as it is.
void remove_restore_leftovers(const QString& dbPath);

// The backup's database steps, as a long change that only reads the books (run_long_change):
// every table with its rows and indexes (SQLCipher's export, the step "backup") into
// "<path>.part" under `key`, moved over `path` once complete. A failure ends as every failed
// change ends and removes the unfinished file and its journal, so an older file at `path` stays.
ChangeResult export_books_to(Books& books, const QString& path, const QByteArray& key,
                             const StepRunner& runner);

// ATTACH and the export cannot run inside a transaction. Every writer of the books ends its own,
// so one still open here is what a failed change could not end: it is rolled back; when even that
// fails the books are out of step and this throws the refusal.
void end_leftover_transaction(Books& books);

// Throws, with why, unless the file (opened with `key`, empty for a plain file) is a sound backup
// of these books. Run as the step "check".
void check_backup_file(Books& books, const QString& path, const QByteArray& key,
                       const StepRunner& runner);

// Why the books cannot be read whole (quick_check over every page of their file, run as the step
// "check books"): a damaged page, in the words of SQLite or of its check; empty when they can.
// Replacing books in place frees every page of their tables, so damaged books are replaced by
// new ones instead (replace_damaged_books_from).
QString books_damage(Books& books, const StepRunner& runner);

// Replaces the books' tables by the file's rows and reads every list from them (run_long_change,
// with every list in the snapshot). The transaction takes its lock at the first write and the file
// is only read, so the commit is that of the books file alone: no second journal, no point after
// the commit where it can fail. A commit that reports a failure is followed by reading what the
// file holds. After a rollback the old books are read back from the file; when that fails memory
// keeps the old lists and the result is out of step.
ChangeResult replace_books_from(Books& books, const QString& path, const QByteArray& key,
                                const StepRunner& runner);

// For books whose file is damaged, once its bytes are kept in `kept_copy`: the file's rows go into
// new books beside them ("<books>.restoring", the step "replace"), which then take the damaged
// file's place (the commit), all through run_long_change. A journal beside the damaged file goes
// beside the copy first ("<kept_copy>-journal"), so that it is never played into the new books;
// when it cannot be moved there the restore stops with the damaged file as it was. Before the
// move nothing of the books is touched; after the close the books open again, once, from the file
// in place and every list is read. `committed` says whether the new file is in place. A failure
// leaves no working file nor its journal.
ChangeResult replace_damaged_books_from(Books& books, const QString& path, const QByteArray& key,
                                        const StepRunner& runner, const QString& kept_copy);

// For tests: called at each step of the replacement ("drop" after the first DROP, "copy",
// "schema", "load", "commit" before the commit), after a failure rolled back, before the old
// books are read back ("reread"), and over damaged books before their journal is moved aside
// ("journal"); throwing makes the restore fail there. An empty function
// removes it.
void setRestoreFaultHook(std::function<void(const char* step)> hook);

}  // namespace zubo
