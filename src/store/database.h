// A thin RAII layer over the SQLCipher C API: one connection (`Database`), its prepared
// statements (`Statement`) and a scoped transaction (`TransactionGuard`).
//
// Transactions behave the way the rest of the program expects: the first INSERT, UPDATE, DELETE
// or REPLACE after a commit or rollback opens a transaction by itself, and it stays open until
// commit() or rollback(). Schema statements (CREATE, ALTER, DROP) open none. Every transaction
// begins IMMEDIATE, so the write lock is taken (waiting out the busy time-out) before anything is
// read; a deferred one that read first could not wait for a writer and would fail at once. Every
// value goes in through a bound `?` parameter; SQL text is only ever built from our own constants.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <functional>

#include "common/errors.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zubo {

// A failure reported by SQLite, with its message ("database is locked", "no such table: x").
// True when the error is another program holding the books (SQLite's busy or locked): waiting
// has already run its time-out, and the operator may try again once the other program is done.
bool is_books_busy(const std::exception& e);
// The question a save asks then; nothing was changed.
inline const QString kBooksInUseTitle = QStringLiteral("Books In Use");
inline const QString kBooksInUseText =
    QStringLiteral("The books are in use by another program, so nothing was saved. Try again?");
// Runs `save` and returns what it returns. When it fails because another program holds the
// books, `tryAgain` is asked (it shows the question above) and the save runs again on true; any
// other failure, or false, passes the error on.
template <class Save, class Ask>
auto retry_while_books_busy(Save&& save, Ask&& tryAgain) -> decltype(save()) {
    for (;;) {
        try {
            return save();
        } catch (const std::exception& e) {
            if (!is_books_busy(e) || !tryAgain()) throw;
        }
    }
}

class DatabaseError : public ZuboError {
public:
    DatabaseError(const QString& message, int code, const QString& file = QString());
    // SQLite's primary result code (SQLITE_BUSY, SQLITE_CONSTRAINT, ...).
    int code() const { return code_; }
    // The file of the connection that failed, as it was opened; empty when not known. A box can
    // name the file a damaged page was met in.
    const QString& file() const { return file_; }

private:
    int code_;
    QString file_;
};

class Database;
class TextPool;

// A prepared statement of one connection; it must not outlive its Database object.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters count from 1, as in SQLite. An invalid QVariant binds SQL NULL; a QString
    // (also a null QString) binds text, numbers bind as REAL or INTEGER.
    Statement& bind(int index, const QVariant& value);
    Statement& bindText(int index, const QString& value);
    Statement& bindDouble(int index, double value);
    Statement& bindInt64(int index, std::int64_t value);
    Statement& bindNull(int index);
    Statement& bindAll(const QVariantList& values);

    // Runs one step: true while a row is ready, false when done. A data-changing statement
    // opens the connection's implicit transaction first when none is open.
    bool step();
    // Steps until done, ignoring rows.
    void run();
    // Ready to run again; bindings are cleared.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QStringList columnNames() const;
    // The column's position by name, or -1.
    int columnIndex(const QString& name) const;

    // The value as stored: INTEGER as qlonglong, REAL as double, TEXT as QString, BLOB as
    // QByteArray, NULL as an invalid QVariant.
    QVariant value(int column) const;
    // The same, a non-empty text taken through the pool (one copy per distinct text).
    QVariant value(int column, TextPool& pool) const;
    bool isNull(int column) const;
    QString text(int column) const;
    double real(int column) const;
    std::int64_t integer(int column) const;
    // The current row as column name to value.
    QVariantMap rowMap() const;

    // True for INSERT, UPDATE, DELETE and REPLACE.
    bool changesData() const { return changesData_; }

private:
    friend class Database;
    Statement(Database* db, sqlite3_stmt* stmt, bool changesData);
    void check(int rc) const;

    Database* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool changesData_ = false;
    bool started_ = false;
};

class Database {
public:
    static constexpr int kDefaultBusyTimeoutMs = 5000;

    enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };

    // Opens the file (created when missing for ReadWriteCreate). Throws DatabaseError.
    explicit Database(const QString& path, int busyTimeoutMs = kDefaultBusyTimeoutMs,
                      OpenMode mode = OpenMode::ReadWriteCreate);
    // Rolls back an open transaction and closes.
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Hands SQLCipher a text passphrase (it derives the cipher key from it). Checks nothing: a
    // wrong passphrase shows at the first statement that reads the file.
    void key(const QByteArray& passphrase);

    // The page cache a keyed connection keeps (see key()), and a larger one for a change that
    // rewrites whole tables: set while it lives, the usual size again after.
    static constexpr int kCacheKiB = 4096;
    class LargerCache {
    public:
        LargerCache(Database& db, int kib = 128 * 1024);
        ~LargerCache();
        LargerCache(const LargerCache&) = delete;
        LargerCache& operator=(const LargerCache&) = delete;

    private:
        Database& db_;
    };

    Statement prepare(const QString& sql);
    // Prepares, binds, and steps one statement to its end.
    void execute(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or an invalid QVariant without a row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Opens a transaction (taking the write lock); throws when one is already open.
    void begin();
    // Opens one that takes its locks at its first statement: a database attached and only read
    // then takes no part in the commit, which stays the main file's alone. For changes whose
    // first statement writes, so that the lock is waited for as at begin().
    void beginAtFirstWrite();
    // Commit / roll back the open transaction; nothing when none is open.
    void commit();
    void rollback();
    bool inTransaction() const;
    // Bumped at every BEGIN, COMMIT and ROLLBACK this wrapper issues. SQLite can also end a
    // transaction by itself (SQLITE_FULL, IOERR, a ROLLBACK run elsewhere); with the count a
    // holder can tell that the transaction it began is no longer the open one.
    std::uint64_t transactionSerial() const { return transactionSerial_; }

    // Rolls back and closes; later calls do nothing. Statements still alive become unusable.
    void close();
    bool isOpen() const { return db_ != nullptr; }

    int busyTimeoutMs() const { return busyTimeoutMs_; }
    std::int64_t lastInsertRowId() const;
    int changes() const;
    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // Throws DatabaseError with SQLite's message for a failing result code.
    void check(int rc) const;

    // For tests: run before every ROLLBACK that rollback() issues; throwing makes that rollback
    // fail and leaves the transaction open, as a disk that fails its journal would.
    std::function<void()> _rollback_fault_hook;

private:
    friend class Statement;
    void beginImplicit();
    void requireOpen() const;
    void execPlain(const char* sql);

    sqlite3* db_ = nullptr;
    QString path_;
    int busyTimeoutMs_ = kDefaultBusyTimeoutMs;
    std::uint64_t transactionSerial_ = 0;
};

// Rolls back unless committed. Adopts a transaction that is already open on the connection (its
// earlier writes are committed or rolled back with it), else begins one. commit() throws when the
// transaction the guard holds has gone meanwhile (rolled back by SQLite or by a callee), rather
// than commit whatever later writes opened since: a change is committed whole or not at all.
class TransactionGuard {
public:
    enum class Lock { AtBegin, AtFirstWrite };
    explicit TransactionGuard(Database& db, Lock lock = Lock::AtBegin);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();
    void rollback();

    // True while the transaction the guard began or adopted is still the open one.
    bool holds() const;

private:
    Database& db_;
    std::uint64_t serial_ = 0;
    bool done_ = false;
};

}  // namespace zubo
