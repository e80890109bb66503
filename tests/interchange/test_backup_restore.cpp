// Backup and restore of real books: a backup restores to the same rows; every file a restore
// must refuse leaves the books unchanged; a failure after the first DROP rolls back; keys with
// quotes and other installations' backups restore.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "build_settings.h"
#include "interchange/backup_restore.h"
#include "interchange/import_fixture.h"
#include "interchange/tally_import.h"
#include "sales/sales_saving.h"
#include "store/books_restore.h"
#include "store/company_db.h"
#include "store/random_vouchers.h"

using namespace zubo;
using namespace zubo::interchange;
using zubo::testing::goldenTallyFile;
using zubo::testing::listsText;
using zubo::testing::readFile;
using zubo::testing::tablesText;
using zubo::testing::writeFile;

namespace {

// The backup passphrase from the build settings. It keys the encrypted backups here and is also
// passed as restore_from_file's fourth argument.
const QByteArray kPassphrase(zubo::settings::kBackupPassphrase);

// Each test gets fresh books from BooksTest through openBooks and writes its own files under
// root_.
class BackupRestoreTest : public zubo::testing::BooksTest {
protected:
    // Books holding the golden masters and vouchers of every kind, plus one serial row for Blue
    // Pen. The imports are EXPECTed rather than ASSERTed, so a failed import is reported and the
    // test still goes on.
    Books& openFilled() {
        Books& b = openBooks(zubo::testing::firmSession());
        EXPECT_TRUE(import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml")).ok());
        EXPECT_TRUE(import_tally_vouchers_file(b, goldenTallyFile("vouchers_every_kind.xml")).ok());
        // Gives inventory_serials a row for alterSomething to delete, so that table differs
        // between the books and any backup taken before the change.
        b.conn().execute(QStringLiteral(
            "INSERT INTO inventory_serials (item_name, serial_no, status, purchase_invoice, "
            "sales_invoice, purchase_date, sales_date) VALUES ('Blue Pen', 'S1', 'available', "
            "'B-77', '', '2024-05-02', '')"));
        // Committed before the reference is returned, so any backup written next holds the serial
        // row.
        b.conn().commit();
        return b;
    }
    QString path(const char* name) const { return QDir(root_).filePath(QString::fromLatin1(name)); }

    // A database file of our own making: plain (empty key) or under a key.
    QString makeDb(const char* name, const QByteArray& key, const QStringList& statements) {
        // With an empty key the file stays plain SQLite. Any other key is set before the first
        // statement, so the whole file is written under it.
        const QString p = path(name);
        Database db(p);
        if (!key.isEmpty()) db.key(key);
        for (const QString& sql : statements) db.execute(sql);
        // Committed so the file holds the statements by the time restore_from_file opens it.
        db.commit();
        return p;
    }

    // A plain copy of the books, changed by `statements` run on it.
    QString plainCopy(Books& b, const char* name, const QStringList& statements = {}) {
        const QString p = path(name);
        // An empty key makes write_backup produce a plain file, which the Database below can open
        // without a key to change it. A failed backup is only EXPECTed, so the path is returned
        // anyway.
        EXPECT_TRUE(write_backup(b, p, QByteArray()).ok);
        Database db(p);
        for (const QString& sql : statements) db.execute(sql);
        db.commit();
        return p;
    }

    // Changes what both tablesText and listsText see: the first ledger's closing amount, in memory
    // and in the file, and every serial row. A restore that succeeds must bring both back; a
    // refused one must leave 424242 and the empty serials in place.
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
    // A file already sits at the target path, and the backup must replace it.
    writeFile(backup, "an older file at the same path");
    const BackupOutcome made = write_backup(b, backup, kPassphrase);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    // No file with ".part" added to the backup's path is left behind once the backup has been
    // written.
    EXPECT_FALSE(QFileInfo::exists(backup + QStringLiteral(".part")));
    const QString tables = tablesText(b.conn());
    const QString lists = listsText(b);

    // The backup is encrypted: it does not open as plain SQLite, but it does open under
    // kPassphrase.
    EXPECT_FALSE(probe_plain_file(backup));
    EXPECT_TRUE(probe_key(backup, kPassphrase));
    alterSomething(b);
    // Stops the test from passing with a restore that changed nothing.
    ASSERT_NE(tablesText(b.conn()), tables);

    // Another program's table beside the books is none of the restore's business.
    b.conn().execute(QStringLiteral("CREATE TABLE foo (a TEXT)"));
    b.conn().execute(QStringLiteral("INSERT INTO foo VALUES ('kept')"));
    b.conn().commit();

    const RestoreOutcome restored = restore_from_file(b, backup, kPassphrase, kPassphrase);
    ASSERT_TRUE(restored.ok) << restored.error.toStdString();
    EXPECT_EQ(b.conn().scalar(QStringLiteral("SELECT a FROM foo")).toString(),
              QStringLiteral("kept"));
    b.conn().execute(QStringLiteral("DROP TABLE foo"));
    b.conn().commit();
    EXPECT_EQ(tablesText(b.conn()), tables);
    EXPECT_EQ(listsText(b), lists);
    // The golden voucher file brings two sales, and the restore reloads both into memory.
    EXPECT_EQ(b.sales.size(), 2u);
    // The way back was kept in the data folder, under the backup passphrase.
    ASSERT_FALSE(restored.safety_copy.isEmpty());
    EXPECT_TRUE(restored.safety_copy.startsWith(b.data_dir));
    EXPECT_TRUE(probe_key(restored.safety_copy, kPassphrase));

    // The restored books are the company's own: they open again under its key.
    closeBooks();
    // b is not used after closeBooks; reopened is a new Books on the same firm session.
    Books& reopened = openBooks(zubo::testing::firmSession());
    EXPECT_EQ(tablesText(reopened.conn()), tables);
}

// The wait beside the window failing after the commit (the progress dialog's pause throwing)
// does not make a committed restore a failed one: the backup's books stand in file and memory,
// and the writers go on.
TEST_F(BackupRestoreTest, ARestoreCommittedBeforeItsWaitFailedStandsAsRestored) {
    Books& b = openFilled();
    const QString backup = path("zubo_backup.db");
    ASSERT_TRUE(write_backup(b, backup, kPassphrase).ok);
    const QString tables = tablesText(b.conn());
    const QString lists = listsText(b);
    alterSomething(b);

    // The wait for the commit step fails once the commit is done.
    const RestoreOutcome r =
        restore_from_file(b, backup, kPassphrase, kPassphrase,
                          [](const char* step, const std::function<void()>& work) {
                              work();
                              if (std::string(step) == "commit")
                                  throw std::runtime_error("the progress dialog went away");
                          });
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    // out_of_step being false means the books in memory and in the file agree after the restore.
    EXPECT_FALSE(b.out_of_step());
    EXPECT_EQ(tablesText(b.conn()), tables);
    EXPECT_EQ(listsText(b), lists);
}

TEST_F(BackupRestoreTest, RefusedOrFailedRestoresLeaveTheBooksUnchanged) {
    Books& b = openFilled();
    const QString good = path("good.db");
    ASSERT_TRUE(write_backup(b, good, kPassphrase).ok);
    // The bytes of a complete encrypted backup, halved below to make a truncated one.
    const QByteArray goodBytes = readFile(good);

    const QString truncated = path("truncated.db");
    writeFile(truncated, goodBytes.left(goodBytes.size() / 2));
    const QString empty = path("empty.db");
    writeFile(empty, QByteArray());
    // A valid SQLite file that holds none of the books' tables.
    const QString foreign = makeDb("foreign.db", QByteArray(),
                                   {QStringLiteral("CREATE TABLE notes (id INTEGER, body TEXT)"),
                                    QStringLiteral("INSERT INTO notes VALUES (1, 'x')")});
    // A file with a ledgers table, a table whose name would end the statement and drop sales if
    // pasted into SQL unquoted, and a trigger that empties ledgers on insert. It is tried after
    // the loop, where only its refusal and the surviving sales are checked.
    const QString trap =
        makeDb("trap.db", QByteArray(),
               {QStringLiteral("CREATE TABLE ledgers (id INTEGER)"),
                QStringLiteral("CREATE TABLE \"x\"\"; DROP TABLE sales; --\" (a)"),
                QStringLiteral(
                    "CREATE TRIGGER t AFTER INSERT ON ledgers BEGIN DELETE FROM ledgers; END")});
    // What once restored as a "Success" and emptied every other table.
    const QString oneLedger =
        makeDb("one_ledger.db", QByteArray(),
               {QStringLiteral("CREATE TABLE ledgers (id INTEGER PRIMARY KEY, name TEXT)"),
                QStringLiteral("INSERT INTO ledgers (name) VALUES ('Lonely')"),
                QStringLiteral("CREATE VIEW v AS SELECT name FROM ledgers"),
                QStringLiteral("CREATE TRIGGER t AFTER INSERT ON ledgers BEGIN SELECT 1; END")});
    // A copy of the current books without the stock_journals table.
    const QString noTable =
        plainCopy(b, "no_table.db", {QStringLiteral("DROP TABLE stock_journals")});
    // receipts without deposit_to, a column every version of the books has had.
    const QString noColumn = plainCopy(
        b, "no_column.db",
        {QStringLiteral("CREATE TABLE r (id INTEGER PRIMARY KEY AUTOINCREMENT, voucher_no TEXT, "
                        "received_from TEXT, amount REAL, date TEXT, narration TEXT)"),
         QStringLiteral("INSERT INTO r SELECT id, voucher_no, received_from, amount, date, "
                        "narration FROM receipts"),
         QStringLiteral("DROP TABLE receipts"),
         QStringLiteral("ALTER TABLE r RENAME TO receipts")});
    // Stock items with neither purchase_price nor the older sale_price it is filled from.
    const QString noPrice = plainCopy(
        b, "no_price.db",
        {QStringLiteral("CREATE TABLE i (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
                        "hsn_code TEXT, description TEXT, unit TEXT, gst TEXT, opening_qty TEXT, "
                        "track_serials TEXT)"),
         QStringLiteral("INSERT INTO i SELECT id, name, hsn_code, description, unit, gst, "
                        "opening_qty, track_serials FROM inventory"),
         QStringLiteral("DROP TABLE inventory"),
         QStringLiteral("ALTER TABLE i RENAME TO inventory")});
    // Altered after the files were made from the unaltered books. A restore that slipped through
    // would put back the closing amount and the serials, and the comparisons below would show it.
    alterSomething(b);

    // One refused restore: the file, its key, and failAt, the step at which the fault hook throws.
    // failAt stays null where the file itself must be refused.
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
        {"one ledger row, a view and a trigger", oneLedger, QByteArray()},
        {"a file lacking a table", noTable, QByteArray()},
        {"a file lacking a column of a current table", noColumn, QByteArray()},
        {"stock items lacking the purchase price and its older name", noPrice, QByteArray()},
        {"a failure after the first DROP", good, kPassphrase, "drop"},
        {"a failure after the copy", good, kPassphrase, "copy"},
        {"a failure at the reload", good, kPassphrase, "load"},
        {"a failure at the commit", good, kPassphrase, "commit"},
    };
    for (const Row& row : rows) {
        const QString tables = tablesText(b.conn());
        const QString lists = listsText(b);
        // The CREATE text of every table, index, trigger and view. A refused restore that left a
        // table dropped or a foreign object created shows here even when the rows agree.
        const QString sqliteMaster =
            b.conn()
                .scalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master"))
                .toString();
        // With failAt set, the hook throws ZuboError when the restore reaches the step of that
        // name, and lets every other step pass.
        if (row.failAt) {
            const std::string at = row.failAt;
            setRestoreFaultHook([at](const char* step) {
                if (at == step) throw ZuboError(QStringLiteral("the disk says no"));
            });
        }
        const RestoreOutcome r = restore_from_file(b, row.file, row.key, kPassphrase);
        // Cleared at once, so the next row and later tests run without the fault.
        setRestoreFaultHook({});
        EXPECT_FALSE(r.ok) << row.why;
        EXPECT_FALSE(r.error.isEmpty()) << row.why;
        // Refused before any change, or rolled back whole after one: both say so.
        EXPECT_TRUE(r.error.endsWith(QLatin1String("Nothing was changed.")))
            << row.why << ": " << r.error.toStdString();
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

TEST_F(BackupRestoreTest, SchemaCheckNamesWhatTheFileLacks) {
    Books& b = openFilled();
    struct Row {
        const char* why;
        QStringList statements;
        const char* named;
    } rows[] = {
        {"a missing table", {QStringLiteral("DROP TABLE announcements")}, "no announcements table"},
        {"a missing column",
         {QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY, pay_to TEXT)"),
          QStringLiteral("DROP TABLE payments"),
          QStringLiteral("ALTER TABLE p RENAME TO payments")},
         "payments table has no column amount, date, narration, payment_from, voucher_no"},
    };
    int n = 0;
    for (const Row& row : rows) {
        // Each row gets its own copy, lacking1.db and then lacking2.db. The qPrintable pointer
        // lives until the end of the full expression, and path() has copied it into a QString by
        // then.
        const QString file =
            plainCopy(b, qPrintable(QStringLiteral("lacking%1.db").arg(++n)), row.statements);
        const RestoreOutcome r = restore_from_file(b, file, QByteArray(), kPassphrase);
        EXPECT_FALSE(r.ok) << row.why;
        // The message names the missing table, or the table and its missing columns in name order.
        // The rebuilt payments table keeps only id and pay_to, so five columns are named.
        EXPECT_TRUE(r.error.contains(QLatin1String(row.named)))
            << row.why << ": " << r.error.toStdString();
    }
}

namespace {

// Rebuilds a table of `db` as an older version wrote it: without `drop`, and with `renamed`
// columns under their older names.
void asOlderTable(Database& db, const char* table, const QSet<QString>& drop,
                  const QMap<QString, QString>& renamed = {}) {
    QStringList definitions;
    QStringList from;
    QStringList to;
    Statement info = db.prepare(QStringLiteral("PRAGMA table_info(") + QLatin1String(table) +
                                QStringLiteral(")"));
    while (info.step()) {
        const QString name = info.text(1);
        if (drop.contains(name)) continue;
        const QString older = renamed.value(name, name);
        // table_info's type alone would lose id's key, so id is declared in full. Other columns
        // keep only their type, under the older name where one is given; defaults, NOT NULL and
        // UNIQUE are not carried over.
        definitions << (name == QLatin1String("id")
                            ? QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT")
                            : older + QLatin1Char(' ') + info.text(2));
        // from and to stay parallel, so the INSERT below copies each current column into its older
        // name. For inventory, purchase_price goes into sale_price.
        from << name;
        to << older;
    }
    const QString t = QString::fromLatin1(table);
    // Rows are copied into the rebuilt table before the current one is dropped and the new one
    // takes its name, so every row survives.
    db.execute(QStringLiteral("CREATE TABLE older (") + definitions.join(QStringLiteral(", ")) +
               QLatin1Char(')'));
    db.execute(QStringLiteral("INSERT INTO older (") + to.join(QStringLiteral(", ")) +
               QStringLiteral(") SELECT ") + from.join(QStringLiteral(", ")) +
               QStringLiteral(" FROM ") + t);
    db.execute(QStringLiteral("DROP TABLE ") + t);
    db.execute(QStringLiteral("ALTER TABLE older RENAME TO ") + t);
}

}  // namespace

TEST_F(BackupRestoreTest, OlderFileLackingOnlyTheUpgradesColumnsRestoresUpgraded) {
    Books& b = openFilled();
    const QString older = path("older.db");
    ASSERT_TRUE(write_backup(b, older, QByteArray()).ok);
    // The row count of every table, taken before the reshaping, to be matched after the restore.
    std::map<std::string, qint64> rowCounts;
    {
        Database db(older);
        for (const char* table : tables::kAll) {
            rowCounts[table] =
                db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table))
                    .toLongLong();
            QMap<QString, QString> renamed;
            if (std::string(table) == tables::kInventory) {
                renamed.insert(QStringLiteral("purchase_price"), QStringLiteral("sale_price"));
            }
            // Dropping the columns the upgrade adds makes each table look as a file from before
            // the upgrade would hold it. Inventory also gets purchase_price back under the name
            // sale_price.
            asOlderTable(db, table, upgradeAddedColumns(table), renamed);
        }
        db.commit();
        // Checks that the reshaping took effect for the two columns the later checks depend on.
        ASSERT_FALSE(
            tableColumns(db, tables::kInventory).contains(QStringLiteral("purchase_price")));
        ASSERT_FALSE(tableColumns(db, tables::kDebitNotes).contains(QStringLiteral("net_amount")));
    }
    // Each item's name and purchase price as imported, taken before alterSomething, to compare
    // with what the restore fills in from sale_price.
    QStringList prices;
    for (const InventoryItemPtr& i : b.inventory_items)
        prices << textOf(i->name) + QLatin1Char('=') + textOf(i->purchase_price);
    alterSomething(b);

    const RestoreOutcome r = restore_from_file(b, older, QByteArray(), kPassphrase);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    for (const char* table : tables::kAll) {
        const QSet<QString> columns = tableColumns(b.conn(), table);
        // QSet::contains with a set holds only when every current column is present after the
        // restore.
        EXPECT_TRUE(columns.contains(currentColumns(table))) << table << ": the upgrade ran";
        EXPECT_EQ(b.conn()
                      .scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table))
                      .toLongLong(),
                  rowCounts[table])
            << table;
    }
    QStringList restoredPrices;
    for (const InventoryItemPtr& i : b.inventory_items) {
        restoredPrices << textOf(i->name) + QLatin1Char('=') + textOf(i->purchase_price);
    }
    EXPECT_EQ(restoredPrices, prices) << "purchase_price is filled from sale_price";
    EXPECT_EQ(b.sales.size(), 2u);
    // The vouchers take the GST split their party's master in the file gives: Ravi Stores is in
    // the firm's state, Mumbai Supplies in Maharashtra.
    QStringList splits;
    for (const SalePtr& s : b.sales) splits << textOf(s->invoice_no) + '=' + textOf(s->gst_split);
    for (const PurchasePtr& p : b.purchases)
        splits << textOf(p->invoice_no) + '=' + textOf(p->gst_split);
    EXPECT_EQ(splits, (QStringList{"INV-001=CGST_SGST", "T-9=CGST_SGST", "B-77=IGST"}));
    // And the GSTIN of that master, kept beside the split.
    QStringList gstins;
    for (const SalePtr& s : b.sales) gstins << textOf(s->party_gstin);
    for (const PurchasePtr& p : b.purchases) gstins << textOf(p->party_gstin);
    EXPECT_EQ(gstins, (QStringList{"08ABCDE1234F1Z5", "08ABCDE1234F1Z5", "27PQRSX6789L1Z2"}));
}

// An older backup's Cash and Bank vouchers kept no settlement ledger: restored, each names the
// ledger it posts to, in memory and in the file alike, and the balances do not move.
TEST_F(BackupRestoreTest, AnOlderBackupsCashAndBankVouchersNameTheirLedgerWhenRestored) {
    Books& b = openFilled();
    SaleDraft d;
    d.invoice_no = QStringLiteral("CS-1");
    d.customer_text = QStringLiteral("Ravi Stores");
    d.payment_mode = QStringLiteral("Cash");
    d.date = QDate(2025, 5, 10);
    d.lines.push_back(make_sale_item_line(*b.inventory_items.front(), 2, 100.0));
    store_sale(b, d);
    QMap<QString, QString> settlements;
    for (const SalePtr& s : b.sales)
        settlements.insert(textOf(s->invoice_no), textOf(s->settlement_ledger));
    for (const PurchasePtr& p : b.purchases)
        settlements.insert(textOf(p->invoice_no), textOf(p->settlement_ledger));
    ASSERT_EQ(settlements.value(QStringLiteral("CS-1")), QStringLiteral("CASH"));
    const QString lists = listsText(b);
    const QString older = path("older_settlements.db");
    ASSERT_TRUE(write_backup(b, older, QByteArray()).ok);
    {
        Database db(older);
        // Removes settlement_ledger from the four voucher tables that carry it, making the file
        // look like an older backup.
        for (const char* table :
             {tables::kSales, tables::kPurchases, tables::kDebitNotes, tables::kCreditNotes})
            asOlderTable(db, table, {QStringLiteral("settlement_ledger")});
        db.commit();
    }
    alterSomething(b);

    const RestoreOutcome r = restore_from_file(b, older, QByteArray(), kPassphrase);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QMap<QString, QString> restored;
    for (const SalePtr& s : b.sales)
        restored.insert(textOf(s->invoice_no), textOf(s->settlement_ledger));
    for (const PurchasePtr& p : b.purchases)
        restored.insert(textOf(p->invoice_no), textOf(p->settlement_ledger));
    // Every voucher gets back the settlement ledger it had when stored, CS-1 included.
    EXPECT_EQ(restored, settlements);
    EXPECT_EQ(listsText(b), lists);
    // trialBalance returning 0 means the restored ledgers still balance.
    EXPECT_EQ(zubo::testing::trialBalance(b), 0);
    zubo::testing::expectFileEqualsMemory(b, zubo::testing::firmSession(), "restored");
}

TEST_F(BackupRestoreTest, KeysPlainFilesAndOtherInstallations) {
    Books& b = openFilled();
    const QString tables = tablesText(b.conn());
    // A copy under a typed password with a quote in it, and a plain copy.
    const QByteArray quoted("it's mine");
    const QString withQuote = path("quoted.db");
    ASSERT_TRUE(write_backup(b, withQuote, quoted).ok);
    // The file opens under its own key only.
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
    // Each restore starts from altered books and must bring the rows back: first under the quoted
    // key, then from the plain file.
    ASSERT_TRUE(restore_from_file(b, withQuote, quoted, kPassphrase).ok);
    EXPECT_EQ(tablesText(b.conn()), tables);
    alterSomething(b);
    ASSERT_TRUE(restore_from_file(b, plain, QByteArray(), kPassphrase).ok);
    EXPECT_EQ(tablesText(b.conn()), tables);

    // Another installation's backup restores without a password into these books.
    const QString other = path("other.db");
    // Backed up under kPassphrase before the books are closed, to be restored on another
    // installation.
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
        // After the restore, the other installation's file is neither plain nor keyed with the
        // backup passphrase.
        EXPECT_FALSE(probe_plain_file(elsewherePath));
        EXPECT_FALSE(probe_key(elsewherePath, kPassphrase));
    }
}

namespace {

// The shape of the books' tables: every column with its type, default and key, the table's own
// SQL, and every index, trigger and view, for comparison with a new file's.
QString shapeText(Database& db) {
    // table_info rows are cid, name, type, notnull, dflt_value and pk. Fields 1 to 5 give each
    // column's name, type, NOT NULL flag, default and key position.
    QStringList out;
    for (const char* table : tables::kAll) {
        Statement info = db.prepare(QStringLiteral("PRAGMA table_info(") + QLatin1String(table) +
                                    QStringLiteral(")"));
        while (info.step()) {
            out << QLatin1String(table) + QLatin1Char('.') + info.text(1) + QLatin1Char(' ') +
                       info.text(2) + QLatin1Char(' ') + info.text(3) + QLatin1Char(' ') +
                       info.text(4) + QLatin1Char(' ') + info.text(5);
        }
    }
    // Every object that is not a table, automatic indexes included, ordered by type and then name
    // so the text compares equal however the objects were created. Tables outside tables::kAll,
    // such as foo, are not listed.
    Statement objects = db.prepare(
        QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master WHERE type <> 'table' "
                       "ORDER BY type, name"));
    while (objects.step()) out << objects.text(0) + QLatin1Char(' ') + objects.text(1);
    return out.join(QLatin1Char('\n'));
}

// Rebuilds a table of `db` from its own CREATE text with `from` replaced by `to` and `suffix`
// added, rows and all.
void reshapeTable(Database& db, const char* table, const QString& from, const QString& to,
                  const QString& suffix = QString()) {
    // The table's stored CREATE statement, with the name bound as a parameter.
    QString sql = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' "
                                           "AND name = ?"),
                            {QString::fromLatin1(table)})
                      .toString();
    // A CREATE text without `from` would rebuild the table unchanged, so the helper stops there.
    ASSERT_TRUE(sql.contains(from)) << sql.toStdString();
    sql.replace(from, to);
    // The new table is created as reshaped and renamed afterwards, because the current table must
    // keep its rows until they are copied.
    sql.replace(QStringLiteral("CREATE TABLE ") + QLatin1String(table),
                QStringLiteral("CREATE TABLE reshaped"));
    db.execute(sql + suffix);
    // SELECT * copies by position, so every replacement must keep the columns in their places, as
    // each caller's does.
    db.execute(QStringLiteral("INSERT INTO reshaped SELECT * FROM ") + QLatin1String(table));
    db.execute(QStringLiteral("DROP TABLE ") + QLatin1String(table));
    db.execute(QStringLiteral("ALTER TABLE reshaped RENAME TO ") + QLatin1String(table));
}

}  // namespace

// A backup of the books' rows in a hostile shape restores into the books' own shape, so the
// sales saved afterwards save; rows past the books' bounds refuse the file whole.
TEST_F(BackupRestoreTest, ARestoreBringsBackRowsNeverTheFilesShape) {
    Books& b = openFilled();
    // The shape createTables gives a fresh file, built in memory, stands for the books' own shape.
    const QString freshShape = [] {
        Database fresh(QStringLiteral(":memory:"));
        createTables(fresh, QString());
        return shapeText(fresh);
    }();
    ASSERT_EQ(shapeText(b.conn()), freshShape);
    const QString rows = tablesText(b.conn());
    // Each closing balance, quoted and joined with commas, becomes the IN list of the CHECK built
    // below, which lets through only today's balances. The sales saved after the restore move
    // those balances, so a CHECK that came back would refuse them.
    const QString closings =
        b.conn()
            .scalar(QStringLiteral("SELECT group_concat(quote(closing_amount)) FROM ledgers"))
            .toString();

    struct Row {
        const char* why;
        std::function<void(Database&)> hostile;
    } rows_[] = {
        // Partial, so that the file's own two sales to one customer pass it.
        {"a UNIQUE index on sales(customer)",
         [](Database& db) {
             // If this index came back with the restore, it would refuse AFTER-2, since AFTER-1
             // and AFTER-2 go to the same customer.
             db.execute(
                 QStringLiteral("CREATE UNIQUE INDEX one_sale_each ON sales (customer) "
                                "WHERE invoice_no LIKE 'AFTER-%'"));
         }},
        {"a CHECK on ledgers.closing_amount that holds only today's balances",
         [&closings](Database& db) {
             reshapeTable(db, tables::kLedgers, QStringLiteral("closing_amount REAL"),
                          QStringLiteral("closing_amount REAL CHECK (closing_amount IN (") +
                              closings + QStringLiteral("))"));
         }},
        {"sales declared WITHOUT ROWID",
         [](Database& db) {
             // SQLite does not allow AUTOINCREMENT in a WITHOUT ROWID table, so the id declaration
             // drops it before the suffix is added.
             reshapeTable(
                 db, tables::kSales, QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"),
                 QStringLiteral("id INTEGER PRIMARY KEY"), QStringLiteral(" WITHOUT ROWID"));
         }},
        {"a trigger that empties the ledgers at every sale, and a view",
         [](Database& db) {
             db.execute(QStringLiteral(
                 "CREATE TRIGGER wipe AFTER INSERT ON sales BEGIN DELETE FROM ledgers; END"));
             db.execute(QStringLiteral("CREATE VIEW v AS SELECT * FROM sales"));
         }},
        {"columns of another program beside ours, and a table of its own",
         [](Database& db) {
             // The restored sales must come back without foreign_note, which shapeText would show
             // as an extra column.
             db.execute(
                 QStringLiteral("ALTER TABLE sales ADD COLUMN foreign_note TEXT NOT NULL "
                                "DEFAULT 'x'"));
             db.execute(QStringLiteral("CREATE TABLE foo (a)"));
         }},
    };
    // Every file is made from the books as they are now, before any restore or sale.
    std::vector<QString> files;
    for (const Row& row : rows_) {
        // files.size() + 1 is read before the push, so the names run from hostile1.db to
        // hostile5.db in the order of rows_.
        files.push_back(path(qPrintable(QStringLiteral("hostile%1.db").arg(files.size() + 1))));
        // Every file holds the same rows, the books' as they are now, under one hostile change
        // each.
        ASSERT_TRUE(write_backup(b, files.back(), QByteArray()).ok);
        Database db(files.back());
        row.hostile(db);
        db.commit();
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Row& row = rows_[i];
        const QString& file = files[i];
        SCOPED_TRACE(row.why);
        // Altered before each restore, so the rows must come back from the file in every round.
        alterSomething(b);
        const RestoreOutcome r = restore_from_file(b, file, QByteArray(), kPassphrase);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(shapeText(b.conn()), freshShape);
        EXPECT_EQ(tablesText(b.conn()), rows);
        // 2^53, the 9007199254740992 the next test's messages give as the books' highest row
        // number. The restored sequence must stay below it.
        EXPECT_LT(
            b.conn().scalar(QStringLiteral("SELECT max(seq) FROM sqlite_sequence")).toLongLong(),
            qint64(1) << 53);
        // Two sales to one customer, each posted to ledgers whose balances move.
        for (const char* number : {"AFTER-1", "AFTER-2"}) {
            SaleDraft sale;
            sale.invoice_no = QString::fromLatin1(number);
            sale.customer_text = QStringLiteral("Ravi Stores");
            sale.date = QDate(2026, 6, 1);
            sale.lines = {make_sale_ledger_line(QStringLiteral("SALES"), 100.0, 18)};
            EXPECT_NO_THROW(store_sale(b, sale)) << number;
        }
        // Each restore puts back the file's two sales, and the two saved here make 4 in every
        // round.
        EXPECT_EQ(b.conn().scalar(QStringLiteral("SELECT count(*) FROM sales")).toLongLong(), 4);
        EXPECT_GT(b.conn().scalar(QStringLiteral("SELECT count(*) FROM ledgers")).toLongLong(), 0);
    }
}

TEST_F(BackupRestoreTest, RowsPastTheBooksBoundsRefuseTheFile) {
    Books& b = openFilled();
    struct Row {
        const char* why;
        const char* statement;
        const char* says;
    } rows[] = {
        {"a row number at SQLite's maximum",
         "UPDATE sales SET id = 9223372036854775807 WHERE id = (SELECT max(id) FROM sales)",
         "The file's sales table holds a row numbered 9223372036854775807; the books number "
         "their rows with whole numbers from 1 to 9007199254740992."},
        {"a row number that is text",
         "UPDATE ledgers SET id = 'seven' WHERE id = (SELECT min(id) FROM ledgers)", "ledgers"},
        {"an amount of 1e308", "UPDATE sales SET total_amount = 1e308 WHERE invoice_no = 'INV-001'",
         "The file's sales table holds 1e+308 as total_amount of INV-001, but the books take "
         "amounts up to one lakh crore."},
        {"a balance that is no number",
         "UPDATE ledgers SET closing_amount = 'lots' WHERE name = 'CASH'",
         "The file's ledgers table holds \"lots\" as closing_amount of CASH"},
        {"a stock item's GST of 1.79e308", "UPDATE inventory SET gst = '1.79e308'",
         "holds \"1.79e308\" as gst of "},
        {"an opening quantity past one lakh crore", "UPDATE inventory SET opening_qty = '1e13'",
         "as opening_qty of "},
        // Refused, not capped: the rows saved after it would be numbered past the bound.
        {"sqlite_sequence at its maximum", "UPDATE sqlite_sequence SET seq = 9223372036854775807",
         "The file's ledgers table has numbered its rows up to 9223372036854775807; the books "
         "number their rows with whole numbers from 1 to 9007199254740992."},
        {"one serial of an item twice",
         "INSERT INTO inventory_serials (item_name, serial_no, status) VALUES ('Blue Pen', "
         "'S1', 'available'), ('Blue Pen', 'S1', 'sold')",
         "The file's inventory_serials table holds the serial S1 of Blue Pen twice."},
    };
    alterSomething(b);
    // Taken after alterSomething. Every file below is backed up from these altered books, so a
    // refused restore must leave exactly this.
    const QString before = tablesText(b.conn());
    const QString lists = listsText(b);
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const QString file = path(qPrintable(QStringLiteral("past%1.db").arg(++n)));
        ASSERT_TRUE(write_backup(b, file, QByteArray()).ok);
        {
            Database db(file);
            // A table without its key takes any row number, and one without its UNIQUE any
            // serial twice, as a foreign file's may.
            if (std::string(row.why).find("text") != std::string::npos) {
                reshapeTable(db, tables::kLedgers,
                             QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"),
                             QStringLiteral("id"));
            }
            if (std::string(row.why).find("serial") != std::string::npos) {
                reshapeTable(db, tables::kInventorySerials,
                             QStringLiteral(", UNIQUE(item_name, serial_no)"), QString());
            }
            // The file was backed up after alterSomething emptied inventory_serials, so the serial
            // row inserts S1 twice into an empty table.
            db.execute(QString::fromUtf8(row.statement));
            db.commit();
        }
        const RestoreOutcome r = restore_from_file(b, file, QByteArray(), kPassphrase);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(row.says))) << r.error.toStdString();
        EXPECT_TRUE(r.error.endsWith(QLatin1String("Nothing was changed.")))
            << r.error.toStdString();
        // An empty safety_copy shows the refusal came before the restore made its copy of the
        // books.
        EXPECT_TRUE(r.safety_copy.isEmpty()) << "refused before anything was done";
        EXPECT_EQ(tablesText(b.conn()), before);
        EXPECT_EQ(listsText(b), lists);
    }
    // A sale still saves after all the refusals, so none of them moved the books' numbering.
    SaleDraft sale;
    sale.invoice_no = QStringLiteral("AFTER-1");
    sale.customer_text = QStringLiteral("Ravi Stores");
    sale.date = QDate(2026, 6, 1);
    sale.lines = {make_sale_ledger_line(QStringLiteral("SALES"), 100.0, 18)};
    EXPECT_NO_THROW(store_sale(b, sale));
}

// The books never give an identifier twice, a deleted row's included: a restore goes on from
// where the backup's numbering had got to, and a backup without one from its last row.
TEST_F(BackupRestoreTest, ARestoredTableGoesOnNumberingPastEveryIdentifierGiven) {
    Books& b = openFilled();
    // Stores a one-line sale to Ravi Stores and returns the row id it was given.
    auto sale = [&b](const char* number) {
        SaleDraft draft;
        draft.invoice_no = QString::fromLatin1(number);
        draft.customer_text = QStringLiteral("Ravi Stores");
        draft.date = QDate(2026, 6, 1);
        draft.lines = {make_sale_ledger_line(QStringLiteral("SALES"), 100.0, 18)};
        store_sale(b, draft);
        return b.conn()
            .scalar(QStringLiteral("SELECT id FROM sales WHERE invoice_no = ?"), {draft.invoice_no})
            .toLongLong();
    };
    // The id of LAST-1, which is deleted next: the highest sales id ever given, yet no longer in
    // the table.
    const qint64 deleted = sale("LAST-1");
    ASSERT_GT(deleted, 0);
    ASSERT_EQ(b.delete_transaction(QStringLiteral("Sales"), QStringLiteral("LAST-1")).outcome,
              DeletionResult::Outcome::Deleted);
    // The highest id sqlite_sequence has given for each table, read after the delete.
    QMap<QString, qint64> given;
    {
        Statement st = b.conn().prepare(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
        while (st.step()) given.insert(st.text(0), st.integer(1));
    }
    // The sales sequence still covers the deleted id, because a delete does not lower it.
    ASSERT_GE(given.value(QStringLiteral("sales")), deleted);

    const QString backup = path("after_delete.db");
    ASSERT_TRUE(write_backup(b, backup, kPassphrase).ok);
    // The same file with a sequence that is no number: its rows are all there is to go by.
    const QString textSequence =
        plainCopy(b, "text_sequence.db",
                  {QStringLiteral("UPDATE sqlite_sequence SET seq = 'many' WHERE name = 'sales'")});
    const struct {
        const char* why;
        QString file;
        QByteArray key;
        // Whether the restored sequence must still cover LAST-1's id.
        bool keepsTheDeletedId;
    } rows[] = {
        {"a backup taken after the last sale was deleted", backup, kPassphrase, true},
        {"a backup whose sales sequence is text", textSequence, QByteArray(), false},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        alterSomething(b);
        const RestoreOutcome r = restore_from_file(b, row.file, row.key, kPassphrase);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        Statement st = b.conn().prepare(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
        while (st.step()) {
            // For the text sequence, the sales counter can fall back to the highest row in the
            // file, below the deleted id, so it is not compared.
            if (!row.keepsTheDeletedId && st.text(0) == QLatin1String("sales")) continue;
            EXPECT_GE(st.integer(1), given.value(st.text(0))) << st.text(0).toStdString();
        }
        // NEXT-1 in the first round and NEXT-2 in the second; each round's restore removes the
        // sale saved in the round before.
        const qint64 next = sale(qPrintable(QStringLiteral("NEXT-%1").arg(++n)));
        if (row.keepsTheDeletedId) {
            EXPECT_GT(next, deleted) << "the deleted sale's identifier was given again";
        } else {
            // Without a sequence to go by, the new sale must still take an id past every sale the
            // file holds.
            EXPECT_GT(next, b.conn()
                                .scalar(QStringLiteral("SELECT max(id) FROM sales WHERE "
                                                       "invoice_no NOT LIKE 'NEXT-%'"))
                                .toLongLong());
        }
    }
}
