// The connection wrapper: implicit transactions, values as stored, bound parameters, the
// transaction guard, busy time-outs and keys.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <thread>

#include "store/database.h"

using zubo::Database;
using zubo::DatabaseError;
using zubo::Statement;
using zubo::TransactionGuard;

namespace {

// Each test gets a fresh file in its own temporary directory holding table t, with an
// autoincrement id, a TEXT column a and a REAL column b. db_ is the connection under test.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("t.db"));
        // The second argument is the busy time-out in milliseconds (see the busy time-out test).
        // With 0, a lock held by another connection fails at once instead of waiting, which the
        // lock tests rely on.
        db_ = std::make_unique<Database>(path_, 0);
        // CREATE TABLE opens no transaction (see the first test), so the schema is visible to
        // other connections without a commit.
        db_->execute(QStringLiteral(
            "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT, b REAL)"));
    }

    // Counts t as the given connection sees it. Run on a second connection, it shows only
    // committed rows; run on db_, it also counts db_'s own pending writes.
    qlonglong countSeenBy(Database& other) {
        return other.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLongLong();
    }

    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<Database> db_;
};

TEST_F(DatabaseTest, DataChangingStatementsOpenATransactionThatLastsUntilCommit) {
    // A second connection to the same file, used to see only what db_ has committed.
    Database other(path_, 0);
    struct Row {
        const char* what;
        const char* sql;
        bool opens;
    };
    // Each row pairs a statement with whether execute should leave a transaction open. select and
    // schema changes open none; statements that change data do. The update row checks that a
    // leading comment, indentation and lower case still count as a data change.
    const Row rows[] = {
        {"select", "SELECT COUNT(*) FROM t", false},
        {"create", "CREATE TABLE IF NOT EXISTS u (x)", false},
        {"alter", "ALTER TABLE u ADD COLUMN y", false},
        {"insert", "INSERT INTO t (a) VALUES ('x')", true},
        {"update with leading comment", "-- note\n  update t SET a = 'y'", true},
        {"replace", "REPLACE INTO t (id, a) VALUES (1, 'z')", true},
        {"delete", "DELETE FROM u", true},
    };
    for (const Row& row : rows) {
        db_->execute(QString::fromLatin1(row.sql));
        EXPECT_EQ(db_->inTransaction(), row.opens) << row.what;
        // commit runs after every row, including those that opened nothing, so it must be harmless
        // then.
        db_->commit();
        EXPECT_FALSE(db_->inTransaction()) << row.what;
    }
    // Uncommitted rows are seen by their own connection only.
    db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('pending')"));
    db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('pending too')"));
    // After the loop t holds one committed row: insert made 'x', update set it to 'y', and replace
    // on id 1 swapped it for 'z'. The two pending inserts bring db_'s count to 3, while other
    // still sees 1.
    EXPECT_EQ(countSeenBy(*db_), 3);
    EXPECT_EQ(countSeenBy(other), 1);
    // rollback discards both pending inserts. The following insert opens a fresh transaction, and
    // its commit brings other's count to 2.
    db_->rollback();
    EXPECT_EQ(countSeenBy(*db_), 1);
    db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('kept')"));
    db_->commit();
    EXPECT_EQ(countSeenBy(other), 2);
    // Commit and rollback without a transaction do nothing.
    EXPECT_NO_THROW(db_->commit());
    EXPECT_NO_THROW(db_->rollback());
}

TEST_F(DatabaseTest, ValuesComeBackAsStoredAndBindingKeepsNoValueApartFromEmpty) {
    // One prepared statement is reused for every row; reset returns it to its start before each
    // new bind and run.
    Statement insert = db_->prepare(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"));
    struct Row {
        const char* what;
        QVariant a;
        QVariant b;
        QVariant backA;
        QVariant backB;
    };
    // Each row gives the values bound to a and b and what the select must return, type included;
    // an invalid QVariant means SQL NULL. Column affinity decides the type: a is TEXT, so integer
    // 3 returns as "3"; b is REAL, so "2.5" and qlonglong 4 return as 2.5 and 4.0, while "abc"
    // cannot convert and stays text.
    const std::vector<Row> rows = {
        {"no value is NULL", QVariant(), QVariant(), QVariant(), QVariant()},
        {"empty text stays text", QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
         QStringLiteral("")},
        {"a null QString binds empty text", QString(), 1.5, QStringLiteral(""), 1.5},
        {"text in a REAL column stays text", QStringLiteral("it's; DROP TABLE t"),
         QStringLiteral("abc"), QStringLiteral("it's; DROP TABLE t"), QStringLiteral("abc")},
        {"numeric text in a REAL column becomes a number", QStringLiteral("7"),
         QStringLiteral("2.5"), QStringLiteral("7"), 2.5},
        {"integers go in whole", 3, qlonglong(4), QStringLiteral("3"), 4.0},
    };
    for (const Row& row : rows) {
        insert.reset();
        // bind returns the statement so calls chain; placeholders are numbered from 1.
        insert.bind(1, row.a).bind(2, row.b);
        insert.run();
    }
    db_->commit();
    Statement read = db_->prepare(QStringLiteral("SELECT id, a, b FROM t ORDER BY id"));
    for (const Row& row : rows) {
        ASSERT_TRUE(read.step()) << row.what;
        // The id column always comes back as a 64-bit integer.
        EXPECT_EQ(read.value(0).userType(), QMetaType::LongLong) << row.what;
        const QVariant a = read.value(1);
        const QVariant b = read.value(2);
        // Validity is compared first, so a NULL expectation is checked without comparing types or
        // values.
        EXPECT_EQ(a.isValid(), row.backA.isValid()) << row.what;
        EXPECT_EQ(b.isValid(), row.backB.isValid()) << row.what;
        if (row.backA.isValid()) {
            EXPECT_EQ(a.userType(), row.backA.userType()) << row.what;
            EXPECT_EQ(a, row.backA) << row.what;
        }
        if (row.backB.isValid()) {
            EXPECT_EQ(b.userType(), row.backB.userType()) << row.what;
            EXPECT_EQ(b, row.backB) << row.what;
        }
    }
    // After the six inserted rows the cursor is exhausted.
    EXPECT_FALSE(read.step());
    // t still exists, so the bound text containing DROP TABLE was stored as a value and never run
    // as SQL.
    EXPECT_EQ(
        db_->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 't'")).toInt(),
        1);
}

TEST_F(DatabaseTest, RowsReadByNameAndPosition) {
    // execute binds a list of values to the placeholders in order.
    db_->execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"), {QStringLiteral("x"), 2.0});
    Statement read = db_->prepare(QStringLiteral("SELECT * FROM t"));
    ASSERT_TRUE(read.step());
    // SELECT * yields the columns in declaration order.
    EXPECT_EQ(read.columnNames(), (QStringList{"id", "a", "b"}));
    EXPECT_EQ(read.columnIndex(QStringLiteral("b")), 2);
    // A name absent from the result gives -1.
    EXPECT_EQ(read.columnIndex(QStringLiteral("missing")), -1);
    // rowMap keys each value of the current row by its column name.
    const QVariantMap row = read.rowMap();
    EXPECT_EQ(row.value(QStringLiteral("a")).toString(), QStringLiteral("x"));
    EXPECT_EQ(row.value(QStringLiteral("b")).toDouble(), 2.0);
}

TEST_F(DatabaseTest, ErrorsCarrySqliteMessage) {
    try {
        db_->execute(QStringLiteral("SELECT * FROM nope"));
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        // message carries SQLite's own error text, and code carries the primary result code.
        EXPECT_EQ(e.message(), QStringLiteral("no such table: nope"));
        EXPECT_EQ(e.code(), SQLITE_ERROR);
    }
    db_->execute(QStringLiteral("CREATE TABLE k (v TEXT UNIQUE)"));
    db_->execute(QStringLiteral("INSERT INTO k VALUES ('a')"));
    try {
        db_->execute(QStringLiteral("INSERT INTO k VALUES ('a')"));
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        // A duplicate in a UNIQUE column fails with SQLITE_CONSTRAINT.
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT);
        EXPECT_TRUE(e.message().contains(QStringLiteral("UNIQUE"))) << e.message().toStdString();
    }
    // A failed statement inside the transaction leaves the earlier write pending.
    EXPECT_TRUE(db_->inTransaction());
    // The first insert into k stays pending and is kept by this commit; the count of 1 shows the
    // rejected duplicate added nothing.
    db_->commit();
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM k")).toInt(), 1);
}

TEST_F(DatabaseTest, GuardRollsBackUnlessCommitted) {
    {
        // Leaving this scope without commit makes the guard roll back.
        TransactionGuard guard(*db_);
        db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('dropped')"));
    }
    // After the guard is destroyed, no transaction remains open.
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_EQ(countSeenBy(*db_), 0);
    {
        TransactionGuard guard(*db_);
        db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('kept')"));
        guard.commit();
    }
    EXPECT_EQ(countSeenBy(*db_), 1);
    // A guard adopts writes made before it: they share its fate.
    db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('earlier')"));
    {
        // 'earlier' was already pending when this guard began, so the guard's rollback discards it
        // along with 'later', and the count stays at 1.
        TransactionGuard guard(*db_);
        db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('later')"));
    }
    EXPECT_EQ(countSeenBy(*db_), 1);
    // An exception inside the guarded block rolls back too.
    try {
        TransactionGuard guard(*db_);
        db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('x')"));
        // This throws before guard.commit. Unwinding destroys the guard, which rolls back 'x'.
        db_->execute(QStringLiteral("INSERT INTO missing VALUES (1)"));
        guard.commit();
    } catch (const DatabaseError&) {
    }
    // Only 'kept' from the committed guard remains.
    EXPECT_EQ(countSeenBy(*db_), 1);
}

// A transaction that SQLite (or a callee) ended behind the guard's back: the writes after it run
// in a new implicit transaction, and committing that would store half the change as success.
TEST_F(DatabaseTest, GuardRefusesToCommitWhenItsTransactionWasLost) {
    struct Row {
        const char* what;
        std::function<void(Database&)> lose;
    };
    // Each row ends the guard's transaction a different way between the two inserts. The raw
    // sqlite3_exec bypasses the wrapper entirely; the other two use the wrapper's own rollback and
    // commit.
    const Row rows[] = {
        {"rolled back by SQLite itself",
         [](Database& db) { sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr); }},
        {"rolled back by a callee that caught its own error", [](Database& db) { db.rollback(); }},
        {"committed early by a callee", [](Database& db) { db.commit(); }},
    };
    for (const Row& row : rows) {
        // Empties t and commits, so each row starts with no rows and no open transaction.
        db_->execute(QStringLiteral("DELETE FROM t"));
        db_->commit();
        try {
            TransactionGuard guard(*db_);
            db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('first half')"));
            row.lose(*db_);
            db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('second half')"));
            // Expected to throw SQLITE_ABORT: the transaction this guard began is gone, and the
            // second insert ran in a new implicit one.
            guard.commit();
            ADD_FAILURE() << row.what << ": commit reported success";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.code(), SQLITE_ABORT) << row.what;
        }
        // After the refusal nothing is left open, so the second half is discarded. In the
        // early-commit case the first half stays committed.
        EXPECT_FALSE(db_->inTransaction()) << row.what;
        // Only what a callee committed on its own may remain; the second half never does.
        EXPECT_EQ(
            db_->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE a = 'second half'")).toInt(),
            0)
            << row.what;
    }
}

// A full disk under a guard: whatever SQLite does with the transaction, the guard never reports a
// partial change as committed.
TEST_F(DatabaseTest, GuardUnderAFullDatabaseCommitsAllOrNothing) {
    db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('before')"));
    db_->commit();
    const int pages = db_->scalar(QStringLiteral("PRAGMA page_count")).toInt();
    // Capping the file two pages above its current size leaves room for the marker but not for 200
    // rows of 3000 characters each.
    db_->scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
    db_->scalar(QStringLiteral("PRAGMA cache_size = 1"));
    const QString big(3000, QLatin1Char('x'));
    bool committed = false;
    try {
        TransactionGuard guard(*db_);
        db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('marker')"));
        try {
            // The loop is expected to hit SQLITE_FULL before finishing. The error is caught here,
            // so the block goes on as a caller that ignored it would.
            for (int i = 0; i < 200; ++i)
                db_->execute(QStringLiteral("INSERT INTO t (a) VALUES (?)"), {big});
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.code(), SQLITE_FULL);
        }
        // SQLite may have ended or kept the transaction after the failure; either way this insert
        // and the guard's commit follow.
        db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('after the failure')"));
        guard.commit();
        committed = true;
    } catch (const DatabaseError&) {
    }
    // Lifts the page cap so the checking queries below are not limited by it.
    db_->scalar(QStringLiteral("PRAGMA max_page_count = 1000000"));
    const int marker =
        db_->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE a = 'marker'")).toInt();
    const int after =
        db_->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE a = 'after the failure'")).toInt();
    // marker and 'after the failure' are stored together or not at all, matching whether commit
    // reported success.
    if (committed) {
        EXPECT_EQ(marker, 1);
        EXPECT_EQ(after, 1);
    } else {
        EXPECT_EQ(marker, 0);
        EXPECT_EQ(after, 0);
    }
    // The row committed before the guard survives in every case.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE a = 'before'")).toInt(), 1);
}

// A guard that reads before it writes must wait for another connection's write to end, not fail
// at once: its transaction takes the write lock when it begins.
TEST_F(DatabaseTest, AGuardThatReadsFirstWaitsOutAnotherWriter) {
    // worker's uncommitted insert holds the write lock until the thread commits it, after 300 ms.
    Database worker(path_, 0);
    worker.execute(QStringLiteral("INSERT INTO t (a) VALUES ('worker')"));
    std::thread release([&worker] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        worker.commit();
    });
    // ui waits up to 5000 ms for a lock, far longer than the worker holds it.
    Database ui(path_, 5000);
    try {
        TransactionGuard guard(ui);
        // The test expects the guard's begin to have waited for the worker's lock. If it did, this
        // read sees the worker's committed row and returns 1.
        const int seen = ui.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt();
        // Stores the count it saw, so the newest row's text records what the guarded read found.
        ui.execute(QStringLiteral("INSERT INTO t (a) VALUES (?)"), {QString::number(seen)});
        guard.commit();
    } catch (const DatabaseError& e) {
        ADD_FAILURE() << "the guarded write did not wait: " << e.message().toStdString();
    }
    // Joined before checking, and before worker leaves scope, since the thread uses worker by
    // reference.
    release.join();
    // It read after the worker's commit, so it saw the worker's row.
    EXPECT_EQ(countSeenBy(*db_), 2);
    // "1" shows the guarded read happened after the worker's commit.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT a FROM t ORDER BY id DESC LIMIT 1")).toString(),
              QStringLiteral("1"));
}

// A prepared insert stepped to its end and run again (no reset in between) after a commit opens a
// new transaction, so a rollback undoes it.
TEST_F(DatabaseTest, AStatementRunAgainWithoutResetStaysInsideTheTransaction) {
    // Prepared once and run twice, with no reset between the runs.
    Statement insert = db_->prepare(QStringLiteral("INSERT INTO t (a) VALUES ('row')"));
    insert.run();
    db_->commit();
    insert.run();
    // The second run, after the commit, opened a new transaction.
    EXPECT_TRUE(db_->inTransaction());
    db_->rollback();
    // Only the first, committed run remains after the rollback.
    EXPECT_EQ(countSeenBy(*db_), 1);
}

TEST_F(DatabaseTest, GuardFailsToBeginOnAClosedConnection) {
    db_->close();
    EXPECT_FALSE(db_->isOpen());
    // Beginning a guard on a closed connection throws instead of starting nothing.
    EXPECT_THROW(TransactionGuard guard(*db_), DatabaseError);
    EXPECT_NO_THROW(db_->close());  // idempotent
}

TEST_F(DatabaseTest, CloseDiscardsWhatIsUncommitted) {
    db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('pending')"));
    // Closing with a write pending discards it, so a fresh connection sees 0 rows.
    db_->close();
    Database again(path_, 0);
    EXPECT_EQ(countSeenBy(again), 0);
}

TEST_F(DatabaseTest, BusyTimeoutIsSetAndALockedWriteFailsWithBusy) {
    // Without a second argument the busy time-out is 5000 ms; a second argument replaces it.
    EXPECT_EQ(Database(path_).scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 5000);
    EXPECT_EQ(Database(path_, 15000).scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 15000);

    // db_'s pending insert keeps the write lock held.
    db_->execute(QStringLiteral("INSERT INTO t (a) VALUES ('holding the lock')"));
    Database other(path_, 0);
    try {
        // other has a time-out of 0, so its write fails at once with SQLITE_BUSY instead of
        // waiting.
        other.execute(QStringLiteral("INSERT INTO t (a) VALUES ('waits')"));
        FAIL() << "no busy error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), SQLITE_BUSY);
        EXPECT_EQ(e.message(), QStringLiteral("database is locked"));
    }
    // other rolls back after its failed attempt. Once db_ commits and releases the lock, other's
    // next write succeeds.
    other.rollback();
    db_->commit();
    EXPECT_NO_THROW(other.execute(QStringLiteral("INSERT INTO t (a) VALUES ('now')")));
    other.commit();
}

TEST(DatabaseKey, AKeyedFileOpensOnlyWithItsPassphrase) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k.db"));
    {
        Database db(path);
        // The key is set before any other statement on the connection, so the new file is created
        // under this passphrase.
        db.key("right passphrase");
        db.execute(QStringLiteral("CREATE TABLE s (v TEXT)"));
        db.execute(QStringLiteral("INSERT INTO s VALUES ('secret')"));
        db.commit();
    }
    struct Row {
        const char* what;
        const char* key;  // nullptr: no key
        bool opens;
    };
    // Only the right passphrase reads the table; a wrong key or no key makes the first read throw
    // DatabaseError.
    const Row rows[] = {{"right key", "right passphrase", true},
                        {"wrong key", "wrong passphrase", false},
                        {"no key", nullptr, false}};
    for (const Row& row : rows) {
        Database db(path, 0);
        // A null key in the row means no key call is made at all.
        if (row.key) db.key(row.key);
        if (row.opens) {
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT v FROM s")).toString(),
                      QStringLiteral("secret"))
                << row.what;
        } else {
            EXPECT_THROW(db.scalar(QStringLiteral("SELECT v FROM s")), DatabaseError) << row.what;
        }
    }
}

}  // namespace
