// The words the start-up box uses when the books will not open, and the real refusals of a
// damaged, foreign or locked books file that lead to them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

#include "common/logging.h"
#include "interchange/import_fixture.h"
#include "interchange/tally_import.h"
#include "sales/sales_saving.h"
#include "store/books_fixture.h"
#include "store/company_db.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/open_failure.h"

namespace zubo {
namespace {

// Checks how failures met while opening or writing the books are sorted into a BooksTrouble and
// turned into the text the operator sees. Two parameterised suites feed code and message pairs to
// classifyBooksFailure, and each trouble to booksFailureMessage. Table-driven tests check the
// wording of damagedBooksNote, saveFailureHint and saveFailureText, and that it never advises a
// backup over the books. Fixture tests built on testing::BooksTest make real files that are
// truncated, keyed by someone else, locked, foreign or carry a damaged index page. They open or
// write them and check both the message and that the file's bytes or tables stayed as they were.
struct TroubleCase {
    // Label streamed with a failing expectation so the row can be found.
    const char* what;
    // SQLite result code, primary or extended; 0 stands for an error that kept no code, so only
    // the message can decide.
    int code;
    const char* message;
    // The kind classifyBooksFailure must give for this pair.
    BooksTrouble trouble;
};

// Holds no setup of its own: each parameter is checked alone through GetParam.
class ClassifyBooksFailureTest : public ::testing::TestWithParam<TroubleCase> {};

TEST_P(ClassifyBooksFailureTest, NamesTheTrouble) {
    const TroubleCase& c = GetParam();
    // The message goes in as UTF-8, so the wording compared is exactly SQLite's.
    EXPECT_EQ(classifyBooksFailure(c.code, QString::fromUtf8(c.message)), c.trouble) << c.what;
}

// Rows cover each primary code, extended codes, the code beating the wording, the wording alone
// when the code is 0, and two failures that must stay Other. Worked extended codes: 5 | (2 << 8)
// is 517, whose low byte 5 still gives InUse; 8 | (4 << 8) is 1032, whose low byte 8 gives
// ReadOnly even with an empty message.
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

// Pairs a trouble with a phrase its start-up message must contain.
struct MessageCase {
    BooksTrouble trouble;
    const char* says;
};

class BooksFailureMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(BooksFailureMessageTest, NamesTheFileAndTheCause) {
    const MessageCase& c = GetParam();
    // A fixed path and fixed SQLite words let every check below find them verbatim.
    const QString text = booksFailureMessage(QStringLiteral("/data/ZUBO/company.db"), c.trouble,
                                             QStringLiteral("sqlite words"));
    EXPECT_TRUE(text.contains(QStringLiteral("/data/ZUBO/company.db"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
    // The failure's own words are shown in parentheses after the explanation.
    EXPECT_TRUE(text.contains(QStringLiteral("(sqlite words)"))) << text.toStdString();
    // Only a failure we cannot name keeps the advice to restart.
    EXPECT_EQ(text.contains(QStringLiteral("Please restart")), c.trouble == BooksTrouble::Other)
        << text.toStdString();
}

// Every trouble is listed here, OtherDatabase included, although no code in the classification
// table above leads to it.
INSTANTIATE_TEST_SUITE_P(
    Troubles, BooksFailureMessageTest,
    ::testing::Values(MessageCase{BooksTrouble::Damaged, "damaged"},
                      MessageCase{BooksTrouble::NotTheseBooks, "another installation"},
                      MessageCase{BooksTrouble::NoPermission, "no permission"},
                      MessageCase{BooksTrouble::ReadOnly, "read-only"},
                      MessageCase{BooksTrouble::DiskFull, "disk is full"},
                      MessageCase{BooksTrouble::InUse, "in use by another program"},
                      MessageCase{BooksTrouble::DiskError, "disk reported an error"},
                      MessageCase{BooksTrouble::OtherDatabase, "not these books"},
                      MessageCase{BooksTrouble::Other, "Failed to load dashboard"}));

// Whether a text tells the operator to put a backup where the books file is: a backup does not
// open as the books, and the copy overwrites the only copy of the damaged books.
bool advisesABackupOverTheBooks(const QString& text) {
    // A sentence ends at . ; : ! or ? followed by whitespace or the end. For example, "Put a good
    // copy of the books (a backup) in its place." stays one sentence, since the ")" and the "("
    // are not ends.
    static const QRegularExpression sentenceEnd(QStringLiteral("[.;:!?](\\s|$)"));
    for (const QString& sentence : text.split(sentenceEnd, Qt::SkipEmptyParts)) {
        const QString s = sentence.trimmed();
        // A sentence opening with "Do not" forbids the act rather than advising it, so "Do not
        // copy a backup over the books file" is passed over.
        if (s.startsWith(QLatin1String("Do not"))) continue;
        // "backup" matches in any case, but the place phrases are case-sensitive. The spaces
        // around " over " keep words such as "overwrite" from counting.
        if (s.contains(QLatin1String("backup"), Qt::CaseInsensitive) &&
            (s.contains(QLatin1String("in its place")) || s.contains(QLatin1String(" over "))))
            return true;
    }
    // False also for an empty text, which splits into no sentences.
    return false;
}

// Every box for books that do not open or are damaged gives a way that keeps the file: the Restore
// of the Utilities page, from open books or from new books made once the file is moved aside.
TEST(DamagedBooksAdvice, KeepsTheFileAndNeverPutsABackupOverIt) {
    // Same path as the other tests, so each box's text can name it.
    const QString db = QStringLiteral("/data/ZUBO/company.db");
    // Code 11 with the file attached makes the corrupt error a box would receive from the books'
    // own connection.
    const DatabaseError corrupt(QStringLiteral("database disk image is malformed"), 11, db);
    // Start-up boxes must give this way because the books did not open, so Restore is reached only
    // from new books.
    const QString moveAside = QStringLiteral("move the books file out of its folder (keep it)");
    // Boxes shown inside open books give this way instead, since the Utilities page is already
    // reachable.
    const QString stay = QStringLiteral("Stay signed in and use Restore Database");
    // Each row pairs a box's text with the way it must name; the label is streamed on failure.
    const struct {
        const char* what;
        QString text;
        QString way;
    } boxes[] = {
        {"start-up, damaged", booksFailureMessage(db, BooksTrouble::Damaged, QString()), moveAside},
        {"start-up, not a books file of this installation",
         booksFailureMessage(db, BooksTrouble::NotTheseBooks, QString()), moveAside},
        {"start-up, another database", booksFailureMessage(db, BooksTrouble::OtherDatabase, {}),
         QStringLiteral("Move the file elsewhere")},
        {"a sale, a deletion, an import", damagedBooksNote(corrupt), stay},
        {"a master save", saveFailureText(QStringLiteral("Unable to save ledger."), corrupt), stay},
    };
    // For every box: it names its way, points to the Utilities-page Restore, and has no sentence
    // that puts a backup where the books are.
    for (const auto& box : boxes) {
        EXPECT_TRUE(box.text.contains(box.way)) << box.what << ": " << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QLatin1String("Restore Database on the Utilities page")))
            << box.what << ": " << box.text.toStdString();
        EXPECT_FALSE(advisesABackupOverTheBooks(box.text))
            << box.what << ": " << box.text.toStdString();
    }
    // The check knows the old advice.
    EXPECT_TRUE(advisesABackupOverTheBooks(
        QStringLiteral("Restarting will not repair it. Put a good copy of the books (a backup) in "
                       "its place.")));
}

using OpenFailureTest = testing::BooksTest;

// What opening the books as the work area does says about the file, as the box would show it.
QString messageOfOpening(const QString& dbPath, const std::function<void()>& open) {
    // Runs the given open step and turns whatever std::exception it throws into the start-up box
    // text, through the exception overload of booksFailureMessage.
    try {
        open();
    } catch (const std::exception& e) {
        return booksFailureMessage(dbPath, e);
    }
    // Reached only when the step did not throw. The failure is recorded without stopping, and the
    // empty text returned also fails every contains check that follows.
    ADD_FAILURE() << "the books opened";
    return {};
}

TEST_F(OpenFailureTest, ATruncatedBooksFileIsReportedAsDamaged) {
    // A first open lets the fixture write a full books file; closing releases it before the
    // resize.
    openBooks();
    closeBooks();
    QFile file(dbPath());
    // Over two pages, so cutting to 2048 bytes really removes pages the books need.
    ASSERT_GT(file.size(), 4096);
    // Two pages stay: the first still proves the key, every table lies beyond the cut.
    ASSERT_TRUE(file.resize(2048));

    // The lambda captures this so the fixture's openBooks runs inside messageOfOpening.
    const QString text = messageOfOpening(dbPath(), [this] { openBooks(); });
    EXPECT_TRUE(text.contains(dbPath())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("damaged"))) << text.toStdString();
    // SQLite's own "malformed" sentence must reach the box, as the parenthesised words.
    EXPECT_TRUE(text.contains(QStringLiteral("malformed"))) << text.toStdString();
    // Damage is not cured by restarting, so the text must not advise it.
    EXPECT_FALSE(text.contains(QStringLiteral("restart the app"))) << text.toStdString();
    // The books do not open, so the way to a backup goes through new books.
    EXPECT_TRUE(text.contains(QStringLiteral("move the books file out of its folder (keep it)")))
        << text.toStdString();
}

TEST_F(OpenFailureTest, BooksUnderAnotherKeyAreNotTakenForDamage) {
    {
        // The folder may not exist yet, since this test never opens the books before writing its
        // file.
        QDir().mkpath(QFileInfo(dbPath()).path());
        Database other(dbPath(), 0);
        // A valid encrypted database under a different passphrase, so it reads as foreign rather
        // than damaged under ours.
        other.key("another installation");
        other.execute(QStringLiteral("CREATE TABLE ledgers (id INTEGER PRIMARY KEY)"));
    }
    // The block above has closed the other connection, so the books open against a file no one
    // holds.
    const QString text = messageOfOpening(dbPath(), [this] { openBooks(); });
    EXPECT_TRUE(text.contains(dbPath())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("another installation"))) << text.toStdString();
    // Foreign books must not be reported as damage, which would lead the operator toward Restore
    // over them.
    EXPECT_FALSE(text.contains(QStringLiteral("damaged"))) << text.toStdString();
}

TEST_F(OpenFailureTest, BooksLockedByAnotherProgramAreInUse) {
    openBooks();
    closeBooks();
    // rawKeyed gives a second connection under our key; the exclusive transaction holds the file's
    // lock until the ROLLBACK below.
    auto holder = rawKeyed();
    holder->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    // A short wait keeps the test quick; the work area waits its five seconds the same way.
    const QString text = messageOfOpening(dbPath(), [this] {
        auto db = connectCompanyDb(dbPath(), databasePassphrase(installationFingerprint()), 0.05);
        // The query touches the file, so the lock is met and the timeout runs out inside
        // messageOfOpening.
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM ledgers"));
    });
    EXPECT_TRUE(text.contains(QStringLiteral("in use by another program"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("try again"))) << text.toStdString();
    // Stricter than "restart the app": no form of restart advice may appear for a lock held
    // elsewhere.
    EXPECT_FALSE(text.contains(QStringLiteral("restart"))) << text.toStdString();
    // Releases the exclusive lock the holder took in this test.
    holder->execute(QStringLiteral("ROLLBACK"));
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // An empty array when the file cannot be read, so a missing file fails the callers' non-empty
    // check instead of matching another missing file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file at the books' path that is a database but not these books is never written: not
// encrypted, not upgraded into; the box names the file and says what it holds.
TEST_F(OpenFailureTest, ADatabaseThatIsNotTheseBooksIsLeftByteForByte) {
    // The same passphrase the books use, built from installationFingerprint as in the locked test,
    // for rows that must look like ours.
    const QByteArray ourKey = databasePassphrase(installationFingerprint());
    const struct {
        const char* what;
        // Rows differ in what the file holds; says is the detail the box must give in parentheses.
        QByteArray key;  // empty: a plain file
        QStringList statements;
        const char* says;
    } rows[] = {
        {"another program's database",
         {},
         {QStringLiteral("CREATE TABLE foo (id INTEGER PRIMARY KEY, body TEXT)"),
          QStringLiteral("INSERT INTO foo (body) VALUES ('kept by someone else')"),
          QStringLiteral("CREATE TABLE bar (x)")},
         "it holds the tables bar, foo, which these books do not have"},
        {"a ledgers table of another shape",
         {},
         {QStringLiteral("CREATE TABLE ledgers (id INTEGER PRIMARY KEY, account TEXT, "
                         "balance REAL)"),
          QStringLiteral("INSERT INTO ledgers (account, balance) VALUES ('Rent', 500)")},
         "its ledgers table has no column address, bank_account, bank_branch, bank_ifsc, "
         "closing_amount"},
        {"a ledgers table of another shape beside another program's table",
         {},
         {QStringLiteral("CREATE TABLE ledgers (id INTEGER PRIMARY KEY, account TEXT)"),
          QStringLiteral("CREATE TABLE foo (a)")},
         "its ledgers table has no column address"},
        {"another program's database sharing a table name with the books",
         {},
         {QStringLiteral("CREATE TABLE announcements (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "title TEXT, message TEXT, date TEXT, type TEXT)"),
          QStringLiteral("CREATE TABLE subscribers (email TEXT)")},
         "it holds the table subscribers, which these books do not have"},
        {"a plain database without tables",
         {},
         {QStringLiteral("PRAGMA user_version = 7")},
         "it holds no tables"},
        {"a file under our key holding another program's tables",
         ourKey,
         {QStringLiteral("CREATE TABLE foo (id INTEGER PRIMARY KEY, body TEXT)"),
          QStringLiteral("INSERT INTO foo (body) VALUES ('kept by someone else')")},
         "it holds the table foo, which these books do not have"},
        {"a file under our key whose sales table has another shape",
         ourKey,
         {QStringLiteral("CREATE TABLE ledgers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
                         "group_name TEXT, closing_type TEXT, closing_amount REAL, bank_account "
                         "TEXT, bank_branch TEXT, bank_ifsc TEXT, address TEXT, gst_number TEXT, "
                         "gst_type TEXT)"),
          QStringLiteral("CREATE TABLE sales (id INTEGER PRIMARY KEY, invoice TEXT)")},
         "its sales table has no column customer"},
    };
    // Each row replaces the file and opens it, checking the file is untouched and the box explains
    // why.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Close, remove and recreate the folder so each row sees only its own file and no books
        // left by the row before.
        closeBooks();
        QFile::remove(dbPath());
        QDir().mkpath(QFileInfo(dbPath()).path());
        {
            Database file(dbPath(), 0);
            // Only rows with a key are encrypted; the others stay plain SQLite files.
            if (!row.key.isEmpty()) file.key(row.key);
            for (const QString& sql : row.statements) file.execute(sql);
            // Committed and closed at the end of the block, so the snapshot below holds the whole
            // file.
            file.commit();
        }
        const QByteArray before = bytesOf(dbPath());
        ASSERT_FALSE(before.isEmpty());

        const QString text = messageOfOpening(dbPath(), [this] { openBooks(); });
        // A byte comparison catches any write, even one that keeps the same tables.
        EXPECT_EQ(bytesOf(dbPath()), before) << "the file was written";
        // Neither side file may exist, so no conversion of the file was even begun.
        EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral(".temp")));
        EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral(".encrypting")));
        // The box opens with a heading line, the path in native separators, then a blank line.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Could not open the books file\n") +
                                    QDir::toNativeSeparators(dbPath()) + QStringLiteral("\n\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(
            "The file is a database, but not these books: another program's, or one whose "
            "tables have another shape. It was left as it is; nothing was written to it.")))
            << text.toStdString();
        // The row's detail follows an opening parenthesis, after the general sentence.
        EXPECT_TRUE(text.contains(QStringLiteral("(") + QString::fromUtf8(row.says)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Move the file elsewhere"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("restart the app"))) << text.toStdString();
    }
    // Moved away, the place starts new books.
    closeBooks();
    QFile::remove(dbPath());
    // With nothing at the path, opening creates new books and throws nothing.
    EXPECT_NO_THROW(openBooks());

    // Beside the books, where an interrupted conversion leaves its plain copy, another
    // program's file is not taken for that copy: new books start and the file stays as it was.
    closeBooks();
    QFile::remove(dbPath());
    // An existing plain database is placed at the side-copy name before the books exist.
    const QString beside = dbPath() + QStringLiteral(".temp");
    {
        Database file(beside, 0);
        file.execute(QStringLiteral("CREATE TABLE foo (a)"));
        file.commit();
    }
    const QByteArray besideBytes = bytesOf(beside);
    // The path is empty, so this open must start new books rather than finish a conversion from
    // the side file.
    Books& fresh = openBooks();
    // Ledgers are present, so new books were set up.
    EXPECT_FALSE(fresh.ledgers.empty());
    // No table foo in the new books: nothing of the side file was brought in.
    EXPECT_EQ(fresh.conn()
                  .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'foo'"))
                  .toLongLong(),
              0);
    // The side file itself is left with the bytes it had.
    EXPECT_EQ(bytesOf(beside), besideBytes);
}

// Books beside which another program keeps a table are still these books: they open, and the
// other table is neither written nor dropped; one warning names it. A plain older version's
// books with such a table are converted, the table coming along as it is.
TEST_F(OpenFailureTest, ATableOfAnotherProgramBesideTheBooksIsLetBe) {
    // An older ledgers table with its full column set, so the file counts as these books, unlike
    // the short ledgers tables of the foreign-file test.
    const QString olderLedgers = QStringLiteral(
        "CREATE TABLE ledgers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, group_name TEXT, "
        "closing_type TEXT, closing_amount REAL, bank_account TEXT, bank_branch TEXT, bank_ifsc "
        "TEXT, address TEXT, gst_number TEXT, gst_type TEXT)");
    // One row keeps the books encrypted before the foreign table is added; the other starts them
    // plain so opening must convert them.
    const struct {
        const char* what;
        bool plain;
    } rows[] = {
        {"books under our key, as an earlier conversion or restore left them", false},
        {"an older version's plain books", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        closeBooks();
        QFile::remove(dbPath());
        QDir().mkpath(QFileInfo(dbPath()).path());
        // The plain row builds an older plain file holding a Rent ledger and foo. The other row
        // adds foo through the open books' own connection and commits before closing.
        if (row.plain) {
            Database file(dbPath(), 0);
            file.execute(olderLedgers);
            file.execute(
                QStringLiteral("INSERT INTO ledgers (name, group_name, closing_type, "
                               "closing_amount) VALUES ('Rent', 'Expenses', 'DR', 500)"));
            file.execute(QStringLiteral("CREATE TABLE foo (id INTEGER PRIMARY KEY, body TEXT)"));
            file.execute(QStringLiteral("INSERT INTO foo (body) VALUES ('kept by someone else')"));
            file.commit();
        } else {
            Books& b = openBooks();
            b.conn().execute(
                QStringLiteral("CREATE TABLE foo (id INTEGER PRIMARY KEY, body TEXT)"));
            b.conn().execute(
                QStringLiteral("INSERT INTO foo (body) VALUES ('kept by someone else')"));
            b.conn().commit();
            closeBooks();
        }

        // Only warnings that name foo are kept, so other warnings raised while opening do not
        // change the count.
        QStringList warnings;
        setLogSink([&warnings](LogLevel level, const QString& line) {
            if (level == LogLevel::Warning && line.contains(QLatin1String("foo"))) warnings << line;
        });
        Books* opened = nullptr;
        EXPECT_NO_THROW(opened = &openBooks());
        // The sink is cleared before any ASSERT can return early, so it never outlives the local
        // list it writes to.
        setLogSink({});
        ASSERT_NE(opened, nullptr);
        // Afterwards neither row is a plain file: the plain one was converted, and the keyed one
        // stayed keyed.
        EXPECT_FALSE(isPlainDatabase(dbPath()));
        EXPECT_FALSE(opened->ledgers.empty());
        if (row.plain) {
            // The ledger written into the plain file survived the conversion.
            EXPECT_TRUE(opened->find_ledger_by_name(QStringLiteral("Rent")));
        }
        // Both foo's row and the SQL that created it are compared, so neither a write nor a
        // rebuilt table goes unnoticed.
        EXPECT_EQ(opened->conn().scalar(QStringLiteral("SELECT group_concat(body) FROM foo")),
                  QVariant(QStringLiteral("kept by someone else")));
        EXPECT_EQ(opened->conn().scalar(
                      QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'foo'")),
                  QVariant(QStringLiteral("CREATE TABLE foo (id INTEGER PRIMARY KEY, body TEXT)")));
        // Exactly one warning for foo during the open.
        ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(warnings[0].contains(
            QStringLiteral("also holds the table foo, which these books do not have; it is left "
                           "as it is and never written.")))
            << warnings[0].toStdString();
    }
}

// A save that fails for a reason the operator must mend outside the program says which.
TEST(SaveFailureHint, NamesWhatMustBeMendedAndNothingElse) {
    // Codes whose cause lies outside the program must yield a hint; a constraint failure and a
    // lock must yield none.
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
        // Built with code and message but no file, as a save would receive it.
        const QString hint = saveFailureHint(DatabaseError(QString::fromLatin1(c.message), c.code));
        // A null hint in the table means the text must be empty.
        if (!c.hint) {
            EXPECT_TRUE(hint.isEmpty()) << c.message;
            continue;
        }
        // The hint opens with a space so it can be appended straight after the error message, as
        // errorMessage(e) + saveFailureHint(e) does further down.
        EXPECT_TRUE(hint.startsWith(QLatin1Char(' '))) << c.message;
        EXPECT_TRUE(hint.contains(QLatin1String(c.hint)))
            << c.message << ": " << hint.toStdString();
    }
    // An error with no SQLite code gives no hint.
    EXPECT_TRUE(saveFailureHint(ZuboError(QStringLiteral("No ledger takes an amount"))).isEmpty());
}

// A damaged page met after the books opened is named as the start-up box names it: the file,
// the damage and the remedy, after the failure's own words. An error that lost its code is known
// by SQLite's whole sentence, never by a word of it.
TEST(DamagedBooksNote, NamesTheFileTheDamageAndTheRemedy) {
    const QString file = QStringLiteral("/data/ZUBO/company.db");
    // The expected full note: a blank line, the file line, the damage line, then the remedy ending
    // in the warning against copying a backup over the books.
    const QString note = QStringLiteral(
        "\n\nBooks file: /data/ZUBO/company.db\nThe file is damaged: parts of it can no longer be "
        "read.\n\nRestarting will not repair it. Stay signed in and use Restore Database on the "
        "Utilities page (Alt+U) with a backup: the damaged file is kept as it is beside the books, "
        "and the backup is brought in. Do not copy a backup over the books file: it does not open "
        "as the books.");
    // named tells whether the whole note or an empty text is expected.
    const struct {
        const char* what;
        std::function<QString()> note;
        bool named;
    } cases[] = {
        {"SQLITE_CORRUPT from the books' connection",
         [&] { return damagedBooksNote(DatabaseError(QStringLiteral("x"), 11, file)); }, true},
        {"an extended SQLITE_CORRUPT, the file given by the caller",
         [&] { return damagedBooksNote(DatabaseError(QStringLiteral("x"), 11 | (1 << 8)), file); },
         true},
        {"SQLITE_NOTADB: a page that no longer decrypts",
         [&] { return damagedBooksNote(DatabaseError(QStringLiteral("x"), 26, file)); }, true},
        {"the file of the connection before the caller's",
         [&] {
             // The file carried by the error is named, not /elsewhere.db given by the caller.
             return damagedBooksNote(DatabaseError(QStringLiteral("x"), 11, file),
                                     QStringLiteral("/elsewhere.db"));
         },
         true},
        {"SQLite's sentence in an error that lost the code",
         [&] {
             // No code here; the whole SQLite sentence inside a longer message is enough to
             // recognise damage.
             return damagedBooksNote(
                 ZuboError(QStringLiteral("Voucher 7: database disk image is malformed")), file);
         },
         true},
        {"a save's hint",
         [&] { return saveFailureHint(DatabaseError(QStringLiteral("x"), 11, file)); }, true},
        {"a word of it in another text",
         [&] { return damagedBooksNote(ZuboError(QStringLiteral("malformed XML")), file); }, false},
        {"a full disk",
         [&] { return damagedBooksNote(DatabaseError(QStringLiteral("x"), 13, file), file); },
         false},
    };
    // Each case is compared in full, so any change of wording shows up.
    for (const auto& c : cases) {
        EXPECT_EQ(c.note(), c.named ? note : QString()) << c.what;
    }
    // Without any file known the words stand alone.
    EXPECT_EQ(damagedBooksNote(DatabaseError(QStringLiteral("x"), 11)),
              QStringLiteral("\n\nThe file is damaged: parts of it can no longer be read.\n\n"
                             "Restarting will not repair it. Stay signed in and use Restore "
                             "Database on the Utilities page (Alt+U) with a backup: the damaged "
                             "file is kept as it is beside the books, and the backup is brought "
                             "in. Do not copy a backup over the books file: it does not open as "
                             "the books."));
}

// Books whose index page is damaged open without a word, as before; a save, a deletion and an
// import that meet the page say that the file is damaged and what to do, and change nothing.
TEST_F(OpenFailureTest, ADamagedIndexPageIsNamedAtASaveADeletionAndAnImport) {
    {
        // The firm session's books get the imported masters and one stored sale, so the invoice
        // index has an entry and the deletion below has a target.
        Books& b = openBooks(testing::firmSession());
        ASSERT_TRUE(interchange::import_tally_masters_file(
                        b, testing::goldenTallyFile("masters_small_books.xml"))
                        .ok());
        SaleDraft d;
        d.invoice_no = QStringLiteral("S-1");
        d.customer_text = QStringLiteral("Ravi Stores");
        d.date = QDate(2026, 6, 1);
        d.lines = {make_sale_ledger_line(QStringLiteral("SALES"), 100, 0)};
        store_sale(b, d);
        // Closed before the damage so the page is changed on disk, not under an open connection.
        closeBooks();
    }
    // Only the page of index idx_sales_invoice_no is damaged; the tables stay readable.
    damageIndexPage("idx_sales_invoice_no");
    // The reopen must succeed; the damage shows only when a write reaches the index.
    Books& b = openBooks(testing::firmSession());
    // A separate keyed connection records every table's content, compared after each door to prove
    // nothing was changed.
    const QString file = [&] {
        const auto db = rawKeyed();
        return testing::tablesText(*db);
    }();
    // Every door's text must carry this block, with the path in native separators.
    const QString named =
        QStringLiteral("\n\nBooks file: ") + QDir::toNativeSeparators(dbPath()) +
        QStringLiteral("\nThe file is damaged: parts of it can no longer be read.");

    // Each door returns the text the operator would see; a door that succeeds returns "(saved)" or
    // an empty error, which fails the checks.
    const struct {
        const char* what;
        std::function<QString()> error;
    } doors[] = {
        {"a sale save",
         [&] {
             SaleDraft d;
             d.invoice_no = QStringLiteral("S-2");
             d.customer_text = QStringLiteral("Ravi Stores");
             d.date = QDate(2026, 6, 2);
             d.lines = {make_sale_ledger_line(QStringLiteral("SALES"), 50, 0)};
             try {
                 store_sale(b, d);
             } catch (const std::exception& e) {
                 // Message and hint are joined as the save box shows them, so the note is expected
                 // to come from saveFailureHint.
                 return errorMessage(e) + saveFailureHint(e);
             }
             return QStringLiteral("(saved)");
         }},
        {"a second sale save",
         [&] {
             SaleDraft d;
             d.invoice_no = QStringLiteral("S-3");
             d.customer_text = QStringLiteral("Ravi Stores");
             d.date = QDate(2026, 6, 2);
             d.lines = {make_sale_ledger_line(QStringLiteral("SALES"), 70, 0)};
             // A second save after the first refusal must be refused the same way, not slip past.
             try {
                 store_sale(b, d);
             } catch (const std::exception& e) {
                 return errorMessage(e) + saveFailureHint(e);
             }
             return QStringLiteral("(saved)");
         }},
        {"a deletion",
         [&] {
             // S-1 was stored before the damage, so the deletion reaches the damaged index.
             return b.delete_transaction(QStringLiteral("Sales"), QStringLiteral("S-1")).error;
         }},
        {"a vouchers import",
         [&] {
             // The import's result carries its failure text in error.
             return interchange::import_tally_vouchers_file(
                        b, testing::goldenTallyFile("vouchers_every_kind.xml"))
                 .error;
         }},
    };
    for (const auto& door : doors) {
        const QString error = door.error();
        EXPECT_TRUE(error.contains(named)) << door.what << ": " << error.toStdString();
        EXPECT_TRUE(
            error.endsWith(QLatin1String("Do not copy a backup over the books file: it does "
                                         "not open as the books.")))
            << door.what << ": " << error.toStdString();
        // After a refused write the books must not be marked out_of_step.
        EXPECT_FALSE(b.out_of_step()) << door.what;
        // The raw table dump matches the one taken before any door, so a refused door left no
        // partial change.
        EXPECT_EQ(testing::tablesText(*rawKeyed()), file) << door.what;
    }
}

}  // namespace
}  // namespace zubo
