#include "store/database.h"

#include <sqlcipher/sqlite3.h>

#include <utility>

#include "store/text_pool.h"

namespace zubo {

namespace {

// The page cache of a connection, in KiB; a failure leaves the size it had.
void setCacheKiB(sqlite3* db, int kib) {
    const QByteArray pragma = "PRAGMA cache_size = -" + QByteArray::number(kib);
    sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
}

// The statement's first keyword decides whether it opens the implicit transaction, as the
// books' callers expect: INSERT, UPDATE, DELETE and REPLACE do, everything else does not.
bool isDataChanging(const QByteArray& sql) {
    int i = 0;
    const int n = sql.size();
    for (;;) {
        while (i < n && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\n' || sql[i] == '\r')) ++i;
        if (i + 1 < n && sql[i] == '-' && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
            continue;
        }
        if (i + 1 < n && sql[i] == '/' && sql[i + 1] == '*') {
            const int end = sql.indexOf("*/", i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        break;
    }
    int j = i;
    while (j < n && ((sql[j] >= 'A' && sql[j] <= 'Z') || (sql[j] >= 'a' && sql[j] <= 'z'))) ++j;
    const QByteArray word = sql.mid(i, j - i).toUpper();
    return word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE";
}

}  // namespace

DatabaseError::DatabaseError(const QString& message, int code, const QString& file)
    : ZuboError(message), code_(code), file_(file) {}

// ---------------------------------------------------------------------------------------------
// Statement

Statement::Statement(Database* db, sqlite3_stmt* stmt, bool changesData)
    : db_(db), stmt_(stmt), changesData_(changesData) {}

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      changesData_(other.changesData_),
      started_(other.started_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (stmt_) sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        changesData_ = other.changesData_;
        started_ = other.started_;
    }
    return *this;
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

bool is_books_busy(const std::exception& e) {
    const auto* db = dynamic_cast<const DatabaseError*>(&e);
    return db && (db->code() == SQLITE_BUSY || db->code() == SQLITE_LOCKED);
}

void Statement::check(int rc) const {
    if (rc == SQLITE_OK) return;
    if (db_ && db_->handle()) db_->check(rc);
    throw DatabaseError(QString::fromUtf8(sqlite3_errstr(rc)), rc & 0xff);
}

Statement& Statement::bind(int index, const QVariant& value) {
    if (!value.isValid()) return bindNull(index);
    switch (static_cast<QMetaType::Type>(value.userType())) {
        case QMetaType::Double:
        case QMetaType::Float:
            return bindDouble(index, value.toDouble());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            return bindInt64(index, value.toLongLong());
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            check(
                sqlite3_bind_blob(stmt_, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT));
            return *this;
        }
        default:
            return bindText(index, value.toString());
    }
}

Statement& Statement::bindText(int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    // An empty QByteArray's data() is a valid "" pointer, so a null QString binds '' not NULL.
    check(sqlite3_bind_text(stmt_, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindDouble(int index, double value) {
    check(sqlite3_bind_double(stmt_, index, value));
    return *this;
}

Statement& Statement::bindInt64(int index, std::int64_t value) {
    check(sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(value)));
    return *this;
}

Statement& Statement::bindNull(int index) {
    check(sqlite3_bind_null(stmt_, index));
    return *this;
}

Statement& Statement::bindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) bind(i + 1, values[i]);
    return *this;
}

bool Statement::step() {
    if (!stmt_) throw DatabaseError(QStringLiteral("statement is not prepared"), SQLITE_MISUSE);
    if (!db_->isOpen()) throw DatabaseError(QStringLiteral("database is closed"), SQLITE_MISUSE);
    if (!started_) {
        if (changesData_ && !db_->inTransaction()) db_->beginImplicit();
        started_ = true;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        // Run again without a reset, the statement starts afresh and must open the implicit
        // transaction again if a commit came in between.
        started_ = false;
        return false;
    }
    // sqlite3_step's own result is generic with the legacy interface; the connection holds the
    // detailed code and message.
    const int code = sqlite3_extended_errcode(db_->handle());
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_->handle()));
    sqlite3_reset(stmt_);
    started_ = false;
    throw DatabaseError(message, code & 0xff, db_->path());
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    started_ = false;
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

QStringList Statement::columnNames() const {
    QStringList names;
    const int n = columnCount();
    names.reserve(n);
    for (int i = 0; i < n; ++i) names << columnName(i);
    return names;
}

int Statement::columnIndex(const QString& name) const {
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        if (columnName(i) == name) return i;
    }
    return -1;
}

QVariant Statement::value(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, column));
        case SQLITE_TEXT: {
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
            const int bytes = sqlite3_column_bytes(stmt_, column);
            return QVariant(bytes == 0 ? QStringLiteral("") : QString::fromUtf8(data, bytes));
        }
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(stmt_, column);
            const int bytes = sqlite3_column_bytes(stmt_, column);
            return QVariant(QByteArray(static_cast<const char*>(data), bytes));
        }
        default:
            return QVariant();
    }
}

QVariant Statement::value(int column, TextPool& pool) const {
    if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return value(column);
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int bytes = sqlite3_column_bytes(stmt_, column);
    return QVariant(bytes == 0 ? QStringLiteral("") : pool.text(data, bytes));
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

QString Statement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int bytes = sqlite3_column_bytes(stmt_, column);
    return data ? QString::fromUtf8(data, bytes) : QString();
}

double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::int64_t Statement::integer(int column) const {
    return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

QVariantMap Statement::rowMap() const {
    QVariantMap row;
    const int n = columnCount();
    for (int i = 0; i < n; ++i) row.insert(columnName(i), value(i));
    return row;
}

// ---------------------------------------------------------------------------------------------
// Database

Database::Database(const QString& path, int busyTimeoutMs, OpenMode mode)
    : path_(path), busyTimeoutMs_(busyTimeoutMs) {
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
        case OpenMode::ReadWriteCreate:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case OpenMode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case OpenMode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        if (db) sqlite3_close_v2(db);
        throw DatabaseError(message, rc & 0xff, path);
    }
    db_ = db;
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

Database::~Database() { close(); }

void Database::requireOpen() const {
    if (!db_) throw DatabaseError(QStringLiteral("database is closed"), SQLITE_MISUSE);
}

void Database::check(int rc) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    const QString message =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw DatabaseError(message, rc & 0xff, path_);
}

void Database::key(const QByteArray& passphrase) {
    requireOpen();
    check(sqlite3_key(db_, passphrase.constData(), passphrase.size()));
    // Every page read from the file is decrypted again unless it is in the page cache. The books
    // hold every table in memory once loaded, so a cache as large as the file held it all a second
    // time (64 MB was a sixth of the program's memory at 100,000 vouchers). 4 MB keeps the
    // masters, the indexes and the ends of the voucher tables a save writes to; the reports that
    // would read whole voucher tables sum the lists in memory instead.
    // The setting reads the file's schema; with a wrong passphrase that read fails here, and the
    // first statement of the caller reports the wrong key as before.
    setCacheKiB(db_, kCacheKiB);
}

Database::LargerCache::LargerCache(Database& db, int kib) : db_(db) {
    db_.execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kib));
}

Database::LargerCache::~LargerCache() {
    // Shrinking lets the cache's pages go; a failure leaves only the larger cache.
    if (db_.isOpen()) setCacheKiB(db_.handle(), kCacheKiB);
}

Statement Database::prepare(const QString& sql) {
    requireOpen();
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), utf8.size() + 1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        if (stmt) sqlite3_finalize(stmt);
        check(rc);
    }
    if (!stmt) throw DatabaseError(QStringLiteral("empty statement"), SQLITE_MISUSE);
    return Statement(this, stmt, isDataChanging(utf8));
}

void Database::execute(const QString& sql, const QVariantList& params) {
    Statement stmt = prepare(sql);
    stmt.bindAll(params);
    stmt.run();
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    Statement stmt = prepare(sql);
    stmt.bindAll(params);
    if (!stmt.step()) return QVariant();
    return stmt.value(0);
}

void Database::execPlain(const char* sql) {
    requireOpen();
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString message =
            err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        throw DatabaseError(message, rc & 0xff, path_);
    }
}

void Database::begin() {
    execPlain("BEGIN IMMEDIATE");
    ++transactionSerial_;
}

void Database::beginAtFirstWrite() {
    execPlain("BEGIN DEFERRED");
    ++transactionSerial_;
}

void Database::beginImplicit() { begin(); }

void Database::commit() {
    if (!inTransaction()) return;
    execPlain("COMMIT");
    ++transactionSerial_;
}

void Database::rollback() {
    if (!inTransaction()) return;
    if (_rollback_fault_hook) _rollback_fault_hook();
    ++transactionSerial_;
    execPlain("ROLLBACK");
}

bool Database::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

void Database::close() {
    if (!db_) return;
    if (sqlite3_get_autocommit(db_) == 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // close_v2 defers the close until statements that are still alive are finalized.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::int64_t Database::lastInsertRowId() const {
    requireOpen();
    return static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_));
}

int Database::changes() const {
    requireOpen();
    return sqlite3_changes(db_);
}

// ---------------------------------------------------------------------------------------------
// TransactionGuard

TransactionGuard::TransactionGuard(Database& db, Lock lock) : db_(db) {
    if (!db_.inTransaction()) {
        if (lock == Lock::AtFirstWrite) {
            db_.beginAtFirstWrite();
        } else {
            db_.begin();
        }
    }
    serial_ = db_.transactionSerial();
}

bool TransactionGuard::holds() const {
    return db_.isOpen() && db_.inTransaction() && db_.transactionSerial() == serial_;
}

TransactionGuard::~TransactionGuard() {
    if (done_) return;
    try {
        // Also rolls back a transaction opened after ours was lost: it is part of our change.
        db_.rollback();
    } catch (...) {
        // A destructor must not throw; the connection ends the transaction when it closes.
    }
}

void TransactionGuard::commit() {
    if (done_) throw DatabaseError(QStringLiteral("transaction already ended"), SQLITE_MISUSE);
    if (!holds()) {
        // Whatever is open now began after our transaction was lost; it holds only part of the
        // change. The destructor rolls it back.
        throw DatabaseError(QStringLiteral("the transaction was rolled back before it could be "
                                           "committed"),
                            SQLITE_ABORT);
    }
    db_.commit();
    done_ = true;
}

void TransactionGuard::rollback() {
    done_ = true;
    db_.rollback();
}

}  // namespace zubo
