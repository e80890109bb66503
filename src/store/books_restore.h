// The books replaced by a backup's: the database side of a restore. The file is attached, checked
// (quick_check, every table of the books with its columns, bar those the upgrade adds, and every
// figure within the books' bounds) before anything is touched; then, in one transaction that
// commits once or not at all, the books' tables are dropped, made afresh and given the file's
// rows, and the upgrade a start runs brings an older file's rows up to date: the rows come back,
// never the shape of the file. A table of another program beside the books is left as it is.
// Paths and keys are always bound into the SQL, never spliced into it.
#pragma once

#include <QByteArray>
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

// For books whose file is damaged: the file's rows go into new books beside them, which then take
// the damaged file's place; the damaged file itself must have been kept aside first. Before the
// move nothing of the books is touched; after it, the books are opened again from the new file
// and every list is read. `committed` says whether the new file is in place.
ChangeResult replace_damaged_books_from(Books& books, const QString& path, const QByteArray& key,
                                        const StepRunner& runner);

// For tests: called at each step of the replacement ("drop" after the first DROP, "copy",
// "schema", "load", "commit" before the commit) and, after a failure rolled back, before the old
// books are read back ("reread"); throwing makes the restore fail there. An empty function
// removes it.
void setRestoreFaultHook(std::function<void(const char* step)> hook);

}  // namespace zubo
