// Backup and restore of real books: a backup restores to the same rows; every file a restore
// must refuse leaves the books unchanged; a failure after the first DROP rolls back; keys with
// quotes and other installations' backups restore.
#include "interchange/backup_restore.h"

#include "interchange/import_fixture.h"
#include "interchange/tally_import.h"

#include "build_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zubo;
using namespace zubo::interchange;
using zubo::testing::goldenTallyFile;
using zubo::testing::listsText;
using zubo::testing::readFile;
using zubo::testing::tablesText;
using zubo::testing::writeFile;

namespace {

const QByteArray kPassphrase(zubo::settings::kBackupPassphrase);

class BackupRestoreTest : public zubo::testing::BooksTest {
protected:
    Books& openFilled() {
        Books& b = openBooks(zubo::testing::firmSession());
        EXPECT_TRUE(import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml")).ok());
        EXPECT_TRUE(import_tally_vouchers_file(b, goldenTallyFile("vouchers_every_kind.xml")).ok());
        b.conn().execute(QStringLiteral(
            "INSERT INTO inventory_serials (item_name, serial_no, status, purchase_invoice, "
            "sales_invoice, purchase_date, sales_date) VALUES ('Blue Pen', 'S1', 'available', "
            "'B-77', '', '2024-05-02', '')"));
        b.conn().commit();
        return b;
    }
    QString path(const char* name) const { return QDir(root_).filePath(QString::fromLatin1(name)); }

    // A database file of our own making: plain (empty key) or under a key.
    QString makeDb(const char* name, const QByteArray& key, const QStringList& statements) {
        const QString p = path(name);
        Database db(p);
        if (!key.isEmpty()) db.key(key);
        for (const QString& sql : statements) db.execute(sql);
        db.commit();
        return p;
    }

    void alterSomething(Books& b) {
        b.ledgers.front()->closing_amount = 424242.0;
        b.save_ledgers_to_file();
        b.conn().execute(QStringLiteral("DELETE FROM inventory_serials"));
        b.conn().commit();
    }
};

}  // namespace

TEST_F(BackupRestoreTest, BackupRestoresEveryRowAndReloadsTheLists) {
    Books& b = openFilled();
    const QString backup = path("zubo_backup.db");
    writeFile(backup, "an older file at the same path");
    const BackupOutcome made = write_backup(b, backup, kPassphrase);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(backup + QStringLiteral(".part")));
    const QString tables = tablesText(b.conn());
    const QString lists = listsText(b);

    EXPECT_FALSE(probe_plain_file(backup));
    EXPECT_TRUE(probe_key(backup, kPassphrase));
    alterSomething(b);
    ASSERT_NE(tablesText(b.conn()), tables);

    const RestoreOutcome restored = restore_from_file(b, backup, kPassphrase, kPassphrase);
    ASSERT_TRUE(restored.ok) << restored.error.toStdString();
    EXPECT_EQ(tablesText(b.conn()), tables);
    EXPECT_EQ(listsText(b), lists);
    EXPECT_EQ(b.sales.size(), 2u);
    // The way back was kept in the data folder, under the backup passphrase.
    ASSERT_FALSE(restored.safety_copy.isEmpty());
    EXPECT_TRUE(restored.safety_copy.startsWith(b.data_dir));
    EXPECT_TRUE(probe_key(restored.safety_copy, kPassphrase));

    // The restored books are the company's own: they open again under its key.
    closeBooks();
    Books& reopened = openBooks(zubo::testing::firmSession());
    EXPECT_EQ(tablesText(reopened.conn()), tables);
}

TEST_F(BackupRestoreTest, RefusedOrFailedRestoresLeaveTheBooksUnchanged) {
    Books& b = openFilled();
    const QString good = path("good.db");
    ASSERT_TRUE(write_backup(b, good, kPassphrase).ok);
    const QByteArray goodBytes = readFile(good);

    const QString truncated = path("truncated.db");
    writeFile(truncated, goodBytes.left(goodBytes.size() / 2));
    const QString empty = path("empty.db");
    writeFile(empty, QByteArray());
    const QString foreign = makeDb("foreign.db", QByteArray(),
                                   {QStringLiteral("CREATE TABLE notes (id INTEGER, body TEXT)"),
                                    QStringLiteral("INSERT INTO notes VALUES (1, 'x')")});
    const QString trap = makeDb(
        "trap.db", QByteArray(),
        {QStringLiteral("CREATE TABLE ledgers (id INTEGER)"),
         QStringLiteral("CREATE TABLE \"x\"\"; DROP TABLE sales; --\" (a)"),
         QStringLiteral("CREATE TRIGGER t AFTER INSERT ON ledgers BEGIN DELETE FROM ledgers; END")});
    alterSomething(b);

    struct Row {
        const char* why;
        QString file;
        QByteArray key;
        const char* failAt = nullptr;
    } rows[] = {
        {"a truncated backup", truncated, kPassphrase},
        {"a 0-byte file", empty, QByteArray()},
        {"a foreign SQLite file", foreign, QByteArray()},
        {"a wrong password", good, QByteArray("not it")},
        {"the live database as source", b.db_path, QByteArray()},
        {"a failure after the first DROP", good, kPassphrase, "drop"},
        {"a failure after the copy", good, kPassphrase, "copy"},
        {"a failure at the reload", good, kPassphrase, "load"},
    };
    for (const Row& row : rows) {
        const QString tables = tablesText(b.conn());
        const QString lists = listsText(b);
        const QString sqliteMaster =
            b.conn().scalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master")).toString();
        if (row.failAt) {
            const std::string at = row.failAt;
            setRestoreFaultHook([at](const char* step) {
                if (at == step) throw ZuboError(QStringLiteral("the disk says no"));
            });
        }
        const RestoreOutcome r = restore_from_file(b, row.file, row.key, kPassphrase);
        setRestoreFaultHook({});
        EXPECT_FALSE(r.ok) << row.why;
        EXPECT_FALSE(r.error.isEmpty()) << row.why;
        EXPECT_EQ(tablesText(b.conn()), tables) << row.why;
        EXPECT_EQ(listsText(b), lists) << row.why;
        EXPECT_EQ(b.conn()
                      .scalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master"))
                      .toString(),
                  sqliteMaster)
            << row.why;
        Statement attached = b.conn().prepare(QStringLiteral("PRAGMA database_list"));
        int databases = 0;
        while (attached.step()) ++databases;
        EXPECT_EQ(databases, 1) << row.why << ": the backup file stays attached";
    }
    // A schema entry that is no plain creation of itself is refused as well.
    const RestoreOutcome trapped = restore_from_file(b, trap, QByteArray(), kPassphrase);
    EXPECT_FALSE(trapped.ok);
    EXPECT_TRUE(b.conn().scalar(QStringLiteral("SELECT count(*) FROM sales")).toLongLong() > 0);
}

TEST_F(BackupRestoreTest, KeysPlainFilesAndOtherInstallations) {
    Books& b = openFilled();
    const QString tables = tablesText(b.conn());
    // A copy under a typed password with a quote in it, and a plain copy.
    const QByteArray quoted("it's mine");
    const QString withQuote = path("quoted.db");
    ASSERT_TRUE(write_backup(b, withQuote, quoted).ok);
    EXPECT_FALSE(probe_key(withQuote, kPassphrase));
    EXPECT_TRUE(probe_key(withQuote, quoted));
    const QString plain = path("plain.db");
    ASSERT_TRUE(write_backup(b, plain, QByteArray()).ok);
    EXPECT_TRUE(probe_plain_file(plain));

    // The live database is refused as a backup target too.
    const BackupOutcome overLive = write_backup(b, b.db_path, kPassphrase);
    EXPECT_FALSE(overLive.ok);
    EXPECT_EQ(tablesText(b.conn()), tables);

    alterSomething(b);
    ASSERT_TRUE(restore_from_file(b, withQuote, quoted, kPassphrase).ok);
    EXPECT_EQ(tablesText(b.conn()), tables);
    alterSomething(b);
    ASSERT_TRUE(restore_from_file(b, plain, QByteArray(), kPassphrase).ok);
    EXPECT_EQ(tablesText(b.conn()), tables);

    // Another installation's backup restores without a password into these books.
    const QString other = path("other.db");
    ASSERT_TRUE(write_backup(b, other, kPassphrase).ok);
    const QString ownPath = b.db_path;
    closeBooks();
    {
        zubo::testing::ScopedEnv computer("COMPUTERNAME", QByteArray("OTHER-PC"));
        Books& elsewhere = openBooks(zubo::testing::firmSession());
        EXPECT_NE(elsewhere.db_path, ownPath);
        ASSERT_TRUE(probe_key(other, kPassphrase));
        const RestoreOutcome r = restore_from_file(elsewhere, other, kPassphrase, kPassphrase);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(tablesText(elsewhere.conn()), tables);
        const QString elsewherePath = elsewhere.db_path;
        closeBooks();
        EXPECT_FALSE(probe_plain_file(elsewherePath));
        EXPECT_FALSE(probe_key(elsewherePath, kPassphrase));
    }
}
