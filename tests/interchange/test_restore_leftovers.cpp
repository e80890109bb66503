// A failed restore leaves the books, the named copies and what was there before, and nothing of
// its own: at any write of it on a full or failing disk, once or for good, over sound books and
// over damaged ones; a restore that died is cleared away at the next opening. The copy of damaged
// books is never written through a link, and their journal never reaches the new books.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <string>

#include "build_settings.h"
#include "interchange/backup_restore.h"
#include "interchange/import_fixture.h"
#include "interchange/tally_import.h"
#include "store/books_restore.h"
#include "store/random_vouchers.h"
#include "support/faulty_disk.h"
#include "support/qstring_printing.h"

using namespace zubo;
using namespace zubo::interchange;
using zubo::testing::FaultyDisk;
using zubo::testing::goldenTallyFile;
using zubo::testing::readFile;
using zubo::testing::tablesText;
using zubo::testing::writeFile;

namespace {

const QByteArray kPassphrase(zubo::settings::kBackupPassphrase);

class RestoreLeftoversTest : public zubo::testing::BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        FaultyDisk::install();
    }
    void TearDown() override {
        BooksTest::TearDown();
        FaultyDisk::remove();
        setRestoreFaultHook({});
    }

    // Books with masters and vouchers of every kind, and a backup of them in `backup_`; `damaged`
    // flips bytes of an index page of the file afterwards. Returns the file's bytes.
    QByteArray makeBooks(bool damaged) {
        Books& b = openBooks(zubo::testing::firmSession());
        EXPECT_TRUE(import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml")).ok());
        EXPECT_TRUE(import_tally_vouchers_file(b, goldenTallyFile("vouchers_every_kind.xml")).ok());
        backup_ = QDir(root_).filePath(QStringLiteral("backup.db"));
        EXPECT_TRUE(write_backup(b, backup_, kPassphrase).ok);
        backupTables_ = tablesText(b.conn());
        // The books then differ from the backup.
        b.ledgers.front()->address = QStringLiteral("Changed after the backup");
        b.save_ledgers_to_file();
        closeBooks();
        if (damaged) damageIndexPage("idx_sales_invoice_no");
        return readFile(dbPath());
    }

    // The books opened from these bytes.
    Books& openFrom(const QByteArray& bytes) {
        closeBooks();
        writeFile(dbPath(), bytes);
        return openBooks(zubo::testing::firmSession());
    }

    QString dataDir() const { return QFileInfo(dbPath()).absolutePath(); }
    QString inData(const QString& name) const { return QDir(dataDir()).filePath(name); }

    // Every name in the data folder, hidden ones and links included.
    std::set<QString> folderNames() const {
        const QStringList names = QDir(dataDir()).entryList(QDir::AllEntries | QDir::Hidden |
                                                            QDir::System | QDir::NoDotAndDotDot);
        return {names.begin(), names.end()};
    }

    // The names in the folder that were not there before and are no named copy of the books.
    std::set<QString> leftSince(const std::set<QString>& before) const {
        static const QRegularExpression copy(
            QStringLiteral("^(before_restore|damaged_books)_\\d{8}_\\d{6}(_\\d+)?\\.db$"));
        std::set<QString> left;
        for (const QString& name : folderNames()) {
            if (!before.count(name) && !copy.match(name).hasMatch()) left.insert(name);
        }
        return left;
    }

    QString backup_;
    QString backupTables_;
};

std::string shown(const std::set<QString>& names) {
    QStringList list(names.begin(), names.end());
    return list.join(QStringLiteral(", ")).toStdString();
}

// Joined texts that lost the full stop between them ("... is full Whether ...").
bool readsAsSentences(const QString& text) {
    static const QRegularExpression runOn(
        QStringLiteral("[a-z0-9)] (Whether|The|Nothing|Please|It|To|A) |\\.\\.|\\. \\."));
    return !runOn.match(text).hasMatch();
}

}  // namespace

// Every write of a restore failed in turn (a sample of them), on a full disk and on a failing
// one, once and for good: what is left is the books as the file says, the named copies and what
// was there before; the books tally.
TEST_F(RestoreLeftoversTest, AFailedRestoreLeavesNoWorkingFileNorJournalAtAnyWrite) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "over damaged books" : "over sound books");
        const QByteArray start = makeBooks(damaged);

        // A clean restore, to count its writes.
        {
            Books& b = openFrom(start);
            FaultyDisk::writes = 0;
            FaultyDisk::countingWrites = true;
            const RestoreOutcome r = restore_from_file(b, backup_, kPassphrase, kPassphrase);
            FaultyDisk::countingWrites = false;
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            ASSERT_EQ(r.damaged_copy.isEmpty(), !damaged);
        }
        const int total = FaultyDisk::writes;
        ASSERT_GT(total, 4);
        std::set<int> sample = {1, 2, 3, total / 4, total / 2, 3 * total / 4, total - 1, total};

        struct Fault {
            const char* what;
            int error;
            bool sticky;
        } faults[] = {
            {"a full disk, once", SQLITE_FULL, false},
            {"a full disk, for good", SQLITE_FULL, true},
            {"a failing disk, once", SQLITE_IOERR_WRITE, false},
            {"a failing disk, for good", SQLITE_IOERR_WRITE, true},
        };
        int failed = 0;
        for (const Fault& fault : faults) {
            for (const int at : sample) {
                SCOPED_TRACE(std::string(fault.what) + " at write " + std::to_string(at));
                Books& b = openFrom(start);
                const std::set<QString> before = folderNames();
                const QString oldTables = damaged ? QString() : tablesText(b.conn());
                FaultyDisk::writes = 0;
                FaultyDisk::writeFailAt = at;
                FaultyDisk::writeSticky = fault.sticky;
                FaultyDisk::writeError = fault.error;
                FaultyDisk::countingWrites = true;
                const RestoreOutcome r = restore_from_file(b, backup_, kPassphrase, kPassphrase);
                FaultyDisk::countingWrites = false;
                FaultyDisk::writeFailAt = 0;
                if (!r.ok) {
                    ++failed;
                    EXPECT_TRUE(readsAsSentences(r.error)) << r.error.toStdString();
                }
                if (!b.out_of_step()) {
                    EXPECT_EQ(zubo::testing::trialBalance(b), 0);
                }
                // A journal a failed rollback left hot is the books' own: the next connection
                // plays it back, as the next opening would.
                closeBooks();
                if (r.ok) {
                    EXPECT_EQ(tablesText(*rawKeyed()), backupTables_);
                } else if (damaged) {
                    EXPECT_EQ(readFile(dbPath()), start) << "the damaged file as it was";
                } else {
                    EXPECT_EQ(tablesText(*rawKeyed()), oldTables) << "the books as they were";
                }
                EXPECT_EQ(leftSince(before), std::set<QString>()) << shown(leftSince(before));
            }
        }
        EXPECT_GT(failed, 0) << "no sampled write made the restore fail";
        closeBooks();
    }
}

// A program that died during a restore left its working files: the next opening of the books
// removes them and nothing else (the named copies, the damaged copy's journal, a link at a
// working name and the file it leads to all stay).
TEST_F(RestoreLeftoversTest, TheNextOpeningRemovesWhatADeadRestoreLeft) {
    openBooks(zubo::testing::firmSession());
    closeBooks();
    const QString books = QFileInfo(dbPath()).fileName();
    const QString elsewhere = QDir(root_).filePath(QStringLiteral("elsewhere.db"));
    writeFile(elsewhere, "someone else's");
    struct Row {
        QString name;
        bool removed;
        bool link = false;
    } rows[] = {
        {books + QStringLiteral(".restoring"), true},
        {books + QStringLiteral(".restoring-journal"), true},
        {QStringLiteral("before_restore_20260101_101010.db.part"), true},
        {QStringLiteral("before_restore_20260101_101010.db.part-journal"), true},
        {QStringLiteral("damaged_books_20260101_101010.db.part"), true},
        {QStringLiteral("before_restore_20260101_090909.db"), false},
        {QStringLiteral("damaged_books_20260101_090909.db"), false},
        {QStringLiteral("damaged_books_20260101_090909.db-journal"), false},
        {QStringLiteral("before_restore_20260101_111111.db.part"), false, true},
        {QStringLiteral("damaged_books_20260101_101010_2.db.part-journal"), true},
        // Names that only begin or end like a working file's are the user's.
        {QStringLiteral("before_restore_mine.db.part"), false},
        {QStringLiteral("Before_Restore_20260101_101010.db.part"), false},
        {QStringLiteral("before_restore_20260101_101010.db.part.keep"), false},
        {QStringLiteral("before_restore_20260101_101010.db.partial"), false},
    };
    for (const Row& row : rows) {
        if (row.link) {
            ASSERT_TRUE(QFile::link(elsewhere, inData(row.name)));
        } else {
            writeFile(inData(row.name), "left");
        }
    }
    openBooks(zubo::testing::firmSession());
    for (const Row& row : rows) {
        EXPECT_EQ(!name_taken(inData(row.name)), row.removed) << row.name.toStdString();
    }
    EXPECT_EQ(readFile(elsewhere), QByteArray("someone else's"));
}

// Whatever stands at a copy's name, a link that leads nowhere included, the name is not free; and
// the copy is never written through a link that appears at its name or its working name after
// the name was chosen: it refuses, leaves nothing, and the link's target is untouched.
TEST_F(RestoreLeftoversTest, TheDamagedCopyIsNeverWrittenThroughALink) {
    Books& b = openBooks(zubo::testing::firmSession());
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    const QString name = inData(QStringLiteral("damaged_books_20260102_030405.db"));
    const QString target = QDir(root_).filePath(QStringLiteral("target.db"));
    const QString nowhere = QDir(root_).filePath(QStringLiteral("nowhere.db"));
    enum class Stands { Nothing, DanglingLink, LinkToAFile, File, Folder };
    struct Row {
        const char* what;
        Stands stands;
        const char* at;  // the suffix of the name where it stands
    } rows[] = {
        {"nothing", Stands::Nothing, ""},
        {"a link that leads nowhere", Stands::DanglingLink, ""},
        {"a link to a file", Stands::LinkToAFile, ""},
        {"a file", Stands::File, ""},
        {"a folder", Stands::Folder, ""},
        {"a link that leads nowhere at the working name", Stands::DanglingLink, ".part"},
        {"a link to a file at the working name", Stands::LinkToAFile, ".part"},
        {"a link to a file at its journal's name", Stands::LinkToAFile, "-journal"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        writeFile(target, "the link's target");
        QFile::remove(nowhere);
        const QString at = name + QLatin1String(row.at);
        switch (row.stands) {
            case Stands::Nothing:
                break;
            case Stands::DanglingLink:
                ASSERT_TRUE(QFile::link(nowhere, at));
                break;
            case Stands::LinkToAFile:
                ASSERT_TRUE(QFile::link(target, at));
                break;
            case Stands::File:
                writeFile(at, "a file");
                break;
            case Stands::Folder:
                ASSERT_TRUE(QDir().mkpath(at));
                break;
        }
        const QString chosen = free_name_beside_books(b, "damaged_books", when);
        EXPECT_EQ(chosen == name, row.stands == Stands::Nothing) << chosen.toStdString();
        EXPECT_FALSE(name_taken(chosen));

        // The link appeared after the name was chosen: the copy refuses and leaves nothing.
        if (row.stands == Stands::DanglingLink || row.stands == Stands::LinkToAFile) {
            const std::set<QString> before = folderNames();
            if (std::string(row.at) != "-journal") {
                EXPECT_FALSE(copy_file_bytes(dbPath(), name).isEmpty());
                EXPECT_EQ(leftSince(before), std::set<QString>());
            }
            EXPECT_FALSE(QFileInfo::exists(nowhere)) << "written through the link";
            EXPECT_EQ(readFile(target), QByteArray("the link's target"));
        }
        // The copy under the chosen name is the file's bytes.
        EXPECT_TRUE(copy_file_bytes(dbPath(), chosen).isEmpty());
        EXPECT_EQ(readFile(chosen), readFile(dbPath()));
        EXPECT_FALSE(name_taken(chosen + QStringLiteral(".part")));
        EXPECT_FALSE(QFileInfo::exists(nowhere));
        EXPECT_EQ(readFile(target), QByteArray("the link's target"));
        QFile::remove(chosen);
        if (row.stands == Stands::Folder) {
            QDir(at).removeRecursively();
        } else {
            QFile::remove(at);
        }
    }
}

// A restore over damaged books with links at every name its copy could take in the next minute:
// the copy takes another name, the links lead where they did, and the backup's books come in.
TEST_F(RestoreLeftoversTest, ARestoreOverDamagedBooksPassesLinksAtTheCopysName) {
    const QByteArray start = makeBooks(true);
    Books& b = openFrom(start);
    const QString target = QDir(root_).filePath(QStringLiteral("target.db"));
    writeFile(target, "the link's target");
    const QString nowhere = QDir(root_).filePath(QStringLiteral("nowhere.db"));
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 60; ++s) {
        const QString name =
            inData(QStringLiteral("damaged_books_%1.db")
                       .arg(now.addSecs(s).toString(QStringLiteral("yyyyMMdd_HHmmss"))));
        ASSERT_TRUE(QFile::link(s % 2 ? target : nowhere, name));
    }
    const RestoreOutcome r = restore_from_file(b, backup_, kPassphrase, kPassphrase);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(QFileInfo(r.damaged_copy).isSymLink());
    EXPECT_EQ(readFile(r.damaged_copy), start);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_EQ(readFile(target), QByteArray("the link's target"));
    EXPECT_EQ(tablesText(b.conn()), backupTables_);
}

// A journal beside damaged books goes beside their copy before the new books take their place;
// when it cannot be moved the restore stops with the damaged file and its journal as they were,
// and nothing of the restore is left.
TEST_F(RestoreLeftoversTest, TheDamagedBooksJournalNeverReachesTheNewBooks) {
    const QByteArray start = makeBooks(true);
    // A journal that holds nothing to play back: its first byte is zero.
    QByteArray journalBytes(1024, '\x5a');
    journalBytes[0] = '\0';
    for (const bool moveFails : {true, false}) {
        SCOPED_TRACE(moveFails ? "the move fails" : "the move succeeds");
        Books& b = openFrom(start);
        const QString journal = dbPath() + QStringLiteral("-journal");
        writeFile(journal, journalBytes);
        const std::set<QString> before = folderNames();
        if (moveFails) {
            setRestoreFaultHook([](const char* step) {
                if (std::string(step) == "journal")
                    throw ZuboError(QStringLiteral("Permission denied"));
            });
        }
        const RestoreOutcome r = restore_from_file(b, backup_, kPassphrase, kPassphrase);
        setRestoreFaultHook({});
        if (moveFails) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.error.contains(QLatin1String("journal"))) << r.error.toStdString();
            EXPECT_TRUE(r.error.endsWith(QLatin1String("Nothing was changed.")))
                << r.error.toStdString();
            EXPECT_TRUE(readsAsSentences(r.error)) << r.error.toStdString();
            EXPECT_FALSE(b.out_of_step());
            closeBooks();
            EXPECT_EQ(readFile(dbPath()), start);
            EXPECT_EQ(readFile(journal), journalBytes);
            EXPECT_FALSE(name_taken(r.damaged_copy + QStringLiteral("-journal")));
        } else {
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(readFile(r.damaged_copy + QStringLiteral("-journal")), journalBytes);
            EXPECT_EQ(tablesText(b.conn()), backupTables_);
            closeBooks();
            EXPECT_FALSE(name_taken(journal));
        }
        std::set<QString> left = leftSince(before);
        left.erase(QFileInfo(r.damaged_copy).fileName() + QStringLiteral("-journal"));
        EXPECT_EQ(left, std::set<QString>()) << shown(left);
    }
}
