// A long change (a restore, an import) says what the file holds and keeps memory equal to it,
// whatever fails at or after its commit: a disk that fails the commit's last sync once or for
// good, a wait beside the window that fails after the commit, and books whose file is damaged.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

#include "build_settings.h"
#include "interchange/backup_restore.h"
#include "interchange/import_fixture.h"
#include "interchange/tally_import.h"
#include "store/long_change.h"
#include "support/faulty_disk.h"

using namespace zubo;
using namespace zubo::interchange;
using zubo::testing::goldenTallyFile;
using zubo::testing::listsText;
using zubo::testing::tablesText;

using zubo::testing::FaultyDisk;

namespace {

const QByteArray kPassphrase(zubo::settings::kBackupPassphrase);

// Runs each step where it is called; the commit's durability points are counted, and the wait
// for a step named `failAfter` fails once the step has run.
StepRunner runner(const char* failAfter = nullptr) {
    return [failAfter](const char* step, const std::function<void()>& work) {
        const bool commit = std::string(step) == "commit";
        FaultyDisk::counting = commit;
        try {
            work();
        } catch (...) {
            FaultyDisk::counting = false;
            throw;
        }
        FaultyDisk::counting = false;
        if (failAfter && std::string(step) == failAfter)
            throw std::runtime_error("the progress dialog went away");
    };
}

class LongChangeTest : public zubo::testing::BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        FaultyDisk::install();
    }
    void TearDown() override {
        BooksTest::TearDown();
        FaultyDisk::remove();
        FaultyDisk::failAt = 0;
        FaultyDisk::points = 0;
    }
    Books& openFilled() {
        Books& b = openBooks(zubo::testing::firmSession());
        EXPECT_TRUE(import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml")).ok());
        EXPECT_TRUE(import_tally_vouchers_file(b, goldenTallyFile("vouchers_every_kind.xml")).ok());
        return b;
    }
    QString path(const char* name) const { return QDir(root_).filePath(QString::fromLatin1(name)); }

    // What another program opening the file reads, and what the books read from it now.
    QString fileHolds() { return tablesText(*books_->connect_db()); }
    QString listsReadAgain(Books& b) {
        const QString memory = listsText(b);
        b.loadAll();
        const QString file = listsText(b);
        EXPECT_EQ(memory, file) << "memory is not what the file holds";
        return file;
    }
};

}  // namespace

// The restore's commit with its last sync failing, once or for good: the box says what the file
// then holds, and memory is that.
TEST_F(LongChangeTest, ARestoreWhoseLastCommitSyncFailsSaysWhatTheFileHolds) {
    Books& b = openFilled();
    const QString backup = path("backup.db");
    ASSERT_TRUE(write_backup(b, backup, kPassphrase).ok);
    const QString backupTables = tablesText(b.conn());
    const QString backupLists = listsText(b);

    // A clean restore, to count the commit's durability points; then back to the old books.
    FaultyDisk::points = 0;
    ASSERT_TRUE(restore_from_file(b, backup, kPassphrase, kPassphrase, runner()).ok);
    const int last = FaultyDisk::points;
    ASSERT_GT(last, 0);

    for (const bool sticky : {false, true}) {
        SCOPED_TRACE(sticky ? "sticky" : "once");
        Books& books = openBooks(zubo::testing::firmSession());
        books.ledgers.front()->closing_amount = 4242.0;
        books.save_ledgers_to_file();
        const QString oldTables = tablesText(books.conn());
        const QString oldLists = listsText(books);
        FaultyDisk::points = 0;
        FaultyDisk::failAt = last;
        FaultyDisk::sticky = sticky;
        const RestoreOutcome r =
            restore_from_file(books, backup, kPassphrase, kPassphrase, runner());
        FaultyDisk::failAt = 0;
        const QString held = fileHolds();
        if (held == backupTables) {
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(listsReadAgain(books), backupLists);
        } else {
            ASSERT_EQ(held, oldTables) << "the file holds neither books";
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.error.endsWith(QLatin1String("Nothing was changed.")) ||
                        r.error.contains(QLatin1String("The books file was left as it was")))
                << r.error.toStdString();
            EXPECT_EQ(listsText(books), oldLists);
        }
        if (!books.out_of_step()) {
            EXPECT_EQ(listsReadAgain(books), listsText(books));
        }
    }
}

// Books whose file has a damaged index page (every writer says to put a backup in their place):
// Restore keeps the damaged file aside, byte for byte, and brings the backup's books in; a sale
// stores after it.
TEST_F(LongChangeTest, ARestoreOverDamagedBooksKeepsThemAsideAndBringsTheBackupIn) {
    Books& b = openFilled();
    const QString backup = path("backup.db");
    ASSERT_TRUE(write_backup(b, backup, kPassphrase).ok);
    const QString backupTables = tablesText(b.conn());
    closeBooks();
    damageIndexPage("idx_sales_invoice_no");
    QFile damaged(dbPath());
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    const QByteArray damagedBytes = damaged.readAll();
    damaged.close();

    Books& books = openBooks(zubo::testing::firmSession());
    const RestoreOutcome r = restore_from_file(books, backup, kPassphrase, kPassphrase, runner());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_FALSE(r.damaged_copy.isEmpty());
    EXPECT_EQ(QFileInfo(r.damaged_copy).absolutePath(), QFileInfo(books.db_path).absolutePath());
    QFile kept(r.damaged_copy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damagedBytes) << "the damaged file is kept as it was";
    EXPECT_EQ(tablesText(books.conn()), backupTables);
    EXPECT_EQ(fileHolds(), backupTables);
    const QString lists = listsText(books);
    EXPECT_EQ(listsReadAgain(books), lists);
    EXPECT_FALSE(books.out_of_step());
    // The books write again: the masters import's rows go in and read back.
    EXPECT_TRUE(import_tally_masters_file(books, goldenTallyFile("masters_small_books.xml")).ok());
    EXPECT_EQ(books.conn().scalar(QStringLiteral("PRAGMA quick_check")).toString(),
              QStringLiteral("ok"));
}

// Each import with its wait failing after the commit (the import stands, memory is the file's)
// or before it (nothing changed, in memory or the file).
TEST_F(LongChangeTest, AnImportStandsOnceCommittedAndChangesNothingBeforeIt) {
    struct Row {
        const char* what;
        const char* file;
        bool vouchers;
        const char* failAfter;
        bool stands;
    } rows[] = {
        {"vouchers, after the commit", "vouchers_every_kind.xml", true, "commit", true},
        {"vouchers, before the commit", "vouchers_every_kind.xml", true, "write", false},
        {"masters, after the commit", "masters_small_books.xml", false, "commit", true},
        {"masters, before the commit", "masters_small_books.xml", false, "write", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Books& b = openBooks(zubo::testing::firmSession());
        if (row.vouchers) {
            ASSERT_TRUE(
                import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml")).ok());
        }
        const QString tablesBefore = tablesText(b.conn());
        const QString listsBefore = listsText(b);
        const QString file = goldenTallyFile(row.file);
        const ImportResult r = row.vouchers
                                   ? import_tally_vouchers_file(b, file, runner(row.failAfter))
                                   : import_tally_masters_file(b, file, runner(row.failAfter));
        EXPECT_EQ(r.ok(), row.stands) << r.error.toStdString();
        EXPECT_FALSE(b.out_of_step());
        if (row.stands) {
            EXPECT_NE(fileHolds(), tablesBefore);
            if (row.vouchers) {
                EXPECT_EQ(b.sales.size(), 2u);
            }
            listsReadAgain(b);
        } else {
            EXPECT_EQ(fileHolds(), tablesBefore);
            EXPECT_EQ(listsText(b), listsBefore);
        }
        closeBooks();
        QFile::remove(dbPath());
    }
}
