// The words the start-up box uses when the books will not open, and the real refusals of a
// damaged, foreign or locked books file that lead to them.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "store/books_fixture.h"
#include "store/company_db.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/open_failure.h"

namespace zubo {
namespace {

struct TroubleCase {
    const char* what;
    int code;
    const char* message;
    BooksTrouble trouble;
};

class ClassifyBooksFailureTest : public ::testing::TestWithParam<TroubleCase> {};

TEST_P(ClassifyBooksFailureTest, NamesTheTrouble) {
    const TroubleCase& c = GetParam();
    EXPECT_EQ(classifyBooksFailure(c.code, QString::fromUtf8(c.message)), c.trouble) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ClassifyBooksFailureTest,
    ::testing::Values(
        TroubleCase{"corrupt", 11, "database disk image is malformed", BooksTrouble::Damaged},
        TroubleCase{"wrong key", 26, "file is encrypted or is not a database",
                    BooksTrouble::NotTheseBooks},
        TroubleCase{"read-only disk", 8, "attempt to write a readonly database",
                    BooksTrouble::ReadOnly},
        TroubleCase{"cannot open", 14, "unable to open database file", BooksTrouble::NoPermission},
        TroubleCase{"permission", 3, "access permission denied", BooksTrouble::NoPermission},
        TroubleCase{"full", 13, "database or disk is full", BooksTrouble::DiskFull},
        TroubleCase{"busy", 5, "database is locked", BooksTrouble::InUse},
        TroubleCase{"locked table", 6, "database table is locked", BooksTrouble::InUse},
        TroubleCase{"I/O", 10, "disk I/O error", BooksTrouble::DiskError},
        // An extended code carries its primary code in the low byte.
        TroubleCase{"extended busy (BUSY_SNAPSHOT)", 5 | (2 << 8), "database is locked",
                    BooksTrouble::InUse},
        TroubleCase{"extended read-only (READONLY_DBMOVED)", 8 | (4 << 8), "",
                    BooksTrouble::ReadOnly},
        // The code wins over the wording.
        TroubleCase{"code before text", 26, "database is locked", BooksTrouble::NotTheseBooks},
        // Errors that lost the code keep SQLite's words.
        TroubleCase{"text only: malformed", 0, "database disk image is malformed",
                    BooksTrouble::Damaged},
        TroubleCase{"text only: not a database", 0, "file is encrypted or is not a database",
                    BooksTrouble::NotTheseBooks},
        TroubleCase{"text only: read-only", 0, "attempt to write a readonly database",
                    BooksTrouble::ReadOnly},
        TroubleCase{"text only: cannot open", 0, "unable to open database file",
                    BooksTrouble::NoPermission},
        TroubleCase{"text only: locked", 0, "database is locked", BooksTrouble::InUse},
        TroubleCase{"text only: full", 0, "database or disk is full", BooksTrouble::DiskFull},
        TroubleCase{"a syntax error is none of these", 1, "near \"x\": syntax error",
                    BooksTrouble::Other},
        TroubleCase{"our own failure", 0, "Could not move the encrypted database into place",
                    BooksTrouble::Other}));

struct MessageCase {
    BooksTrouble trouble;
    const char* says;
};

class BooksFailureMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(BooksFailureMessageTest, NamesTheFileAndTheCause) {
    const MessageCase& c = GetParam();
    const QString text = booksFailureMessage(QStringLiteral("/data/ZUBO/company.db"), c.trouble,
                                             QStringLiteral("sqlite words"));
    EXPECT_TRUE(text.contains(QStringLiteral("/data/ZUBO/company.db"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(sqlite words)"))) << text.toStdString();
    // Only a failure we cannot name keeps the advice to restart.
    EXPECT_EQ(text.contains(QStringLiteral("Please restart")), c.trouble == BooksTrouble::Other)
        << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Troubles, BooksFailureMessageTest,
    ::testing::Values(MessageCase{BooksTrouble::Damaged, "damaged"},
                      MessageCase{BooksTrouble::NotTheseBooks, "another installation"},
                      MessageCase{BooksTrouble::NoPermission, "no permission"},
                      MessageCase{BooksTrouble::ReadOnly, "read-only"},
                      MessageCase{BooksTrouble::DiskFull, "disk is full"},
                      MessageCase{BooksTrouble::InUse, "in use by another program"},
                      MessageCase{BooksTrouble::DiskError, "disk reported an error"},
                      MessageCase{BooksTrouble::Other, "Failed to load dashboard"}));

using OpenFailureTest = testing::BooksTest;

// What opening the books as the work area does says about the file, as the box would show it.
QString messageOfOpening(const QString& dbPath, const std::function<void()>& open) {
    try {
        open();
    } catch (const std::exception& e) {
        return booksFailureMessage(dbPath, e);
    }
    ADD_FAILURE() << "the books opened";
    return {};
}

TEST_F(OpenFailureTest, ATruncatedBooksFileIsReportedAsDamaged) {
    openBooks();
    closeBooks();
    QFile file(dbPath());
    ASSERT_GT(file.size(), 4096);
    // Two pages stay: the first still proves the key, every table lies beyond the cut.
    ASSERT_TRUE(file.resize(2048));

    const QString text = messageOfOpening(dbPath(), [this] { openBooks(); });
    EXPECT_TRUE(text.contains(dbPath())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("damaged"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("malformed"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("restart the app"))) << text.toStdString();
}

TEST_F(OpenFailureTest, BooksUnderAnotherKeyAreNotTakenForDamage) {
    {
        QDir().mkpath(QFileInfo(dbPath()).path());
        Database other(dbPath(), 0);
        other.key("another installation");
        other.execute(QStringLiteral("CREATE TABLE ledgers (id INTEGER PRIMARY KEY)"));
    }
    const QString text = messageOfOpening(dbPath(), [this] { openBooks(); });
    EXPECT_TRUE(text.contains(dbPath())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("another installation"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("damaged"))) << text.toStdString();
}

TEST_F(OpenFailureTest, BooksLockedByAnotherProgramAreInUse) {
    openBooks();
    closeBooks();
    auto holder = rawKeyed();
    holder->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    // A short wait keeps the test quick; the work area waits its five seconds the same way.
    const QString text = messageOfOpening(dbPath(), [this] {
        auto db = connectCompanyDb(dbPath(), databasePassphrase(installationFingerprint()), 0.05);
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM ledgers"));
    });
    EXPECT_TRUE(text.contains(QStringLiteral("in use by another program"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("try again"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("restart"))) << text.toStdString();
    holder->execute(QStringLiteral("ROLLBACK"));
}

// A save that fails for a reason the operator must mend outside the program says which.
TEST(SaveFailureHint, NamesWhatMustBeMendedAndNothingElse) {
    const struct {
        int code;
        const char* message;
        const char* hint;  // a part of the hint; nullptr: none
    } cases[] = {
        {8, "attempt to write a readonly database", "read-only"},  // SQLITE_READONLY
        {14, "unable to open database file", "no permission"},     // SQLITE_CANTOPEN
        {13, "database or disk is full", "The disk is full"},      // SQLITE_FULL
        {10, "disk I/O error", "could not be written"},            // SQLITE_IOERR
        {19, "UNIQUE constraint failed: sales.id", nullptr},       // SQLITE_CONSTRAINT
        {5, "database is locked", nullptr},                        // asked about instead
    };
    for (const auto& c : cases) {
        const QString hint = saveFailureHint(DatabaseError(QString::fromLatin1(c.message), c.code));
        if (!c.hint) {
            EXPECT_TRUE(hint.isEmpty()) << c.message;
            continue;
        }
        EXPECT_TRUE(hint.startsWith(QLatin1Char(' '))) << c.message;
        EXPECT_TRUE(hint.contains(QLatin1String(c.hint)))
            << c.message << ": " << hint.toStdString();
    }
    EXPECT_TRUE(saveFailureHint(ZuboError(QStringLiteral("No ledger takes an amount"))).isEmpty());
}

}  // namespace
}  // namespace zubo
