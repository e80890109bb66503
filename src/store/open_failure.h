// Why the books could not be opened, in the operator's words: the start-up box names the file
// and the cause instead of a bare "restart", because restarting never mends a damaged file, a
// foreign key or a read-only disk.
#pragma once

#include <QString>
#include <exception>

namespace zubo {

enum class BooksTrouble {
    Damaged,        // SQLITE_CORRUPT: the file's pages do not read back
    NotTheseBooks,  // SQLITE_NOTADB: another installation's key, or no database at all
    NoPermission,   // SQLITE_PERM, SQLITE_CANTOPEN, SQLITE_AUTH
    ReadOnly,       // SQLITE_READONLY
    DiskFull,       // SQLITE_FULL
    InUse,          // SQLITE_BUSY, SQLITE_LOCKED: another program holds the books
    DiskError,      // SQLITE_IOERR
    OtherDatabase,  // a database, but not these books (ForeignBooksFile): left as it is
    Other,
};

// The trouble behind a failure: SQLite's primary result code when there is one (0 for none),
// else the wording of SQLite's message, which also survives in errors that lost the code.
BooksTrouble classifyBooksFailure(int code, const QString& message);

// The start-up box's text: the file, what is wrong with it in plain words, and what the operator
// can do. Only an unrecognised failure keeps the advice to restart. No remedy copies a file over
// the books: a books file that does not open is moved aside, kept, for new books to take a backup
// in through the Restore.
QString booksFailureMessage(const QString& dbPath, BooksTrouble trouble, const QString& detail);

// The same for a caught exception: a DatabaseError gives its code, anything else its text.
QString booksFailureMessage(const QString& dbPath, const std::exception& e);

// Whether a failure is that of a damaged file: SQLITE_CORRUPT, or SQLITE_NOTADB once the books
// are open under their key (a page that no longer decrypts). An error that lost the code is taken
// by SQLite's whole sentence only, never by a word another text may hold ("malformed XML").
bool is_damage(const std::exception& e);

// What a save, deletion or import that met a damaged page of the books adds to its error
// (SQLITE_CORRUPT, or SQLITE_NOTADB: a page that no longer decrypts under the key every other
// page opened with): after a blank line, the file (the failing connection's, else `dbPath`), the
// start-up box's words for the damage, and the remedy of open books: the Restore on the Utilities
// page, which keeps the damaged file. Empty for any other failure.
QString damagedBooksNote(const std::exception& e, const QString& dbPath = QString());

// What a failed save adds to its error for the troubles the operator must mend outside the
// program (a read-only or unwritable folder, a full or failing disk): a sentence starting with a
// blank; for a damaged file, damagedBooksNote's paragraphs; empty for anything else.
QString saveFailureHint(const std::exception& e);

// A master save's failure box: the lead ("Unable to save ledger."), a blank line, "Error: " and
// the error, and, when the trouble has one, the remedy of saveFailureHint as a paragraph of its
// own.
QString saveFailureText(const QString& lead, const std::exception& e);

}  // namespace zubo
