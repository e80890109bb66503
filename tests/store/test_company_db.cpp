// The company database: data folder and its name, fingerprint, passphrase, instance.json, the
// schema of a new file, the upgrade of a plain older file, and conversions that go wrong.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <thread>

#include "build_settings.h"
#include "common/logging.h"
#include "store/books_fixture.h"
#include "store/books_read_ahead.h"

using namespace zubo;
using zubo::testing::BooksTest;
using zubo::testing::ScopedEnv;

namespace {

QString hex10(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(10));
}

QStringList columnsInOrder(Database& db, const char* table) {
    QStringList names;
    Statement info = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table)));
    while (info.step()) names << info.text(1);
    return names;
}

// Splits on single blanks only, so each column list below must have exactly one blank between
// names; a double blank would produce an empty entry and fail the comparison.
QStringList split(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); }

// ---------------------------------------------------------------------------------------------
// Fingerprint, folder name, root, passphrase, instance.json

TEST(DataFolder, ComputerNameBecomesASafeFolderName) {
    // Each case holds a label printed on failure, the raw computer name, and the folder name
    // expected from it.
    struct Row {
        const char* what;
        const char* computer;
        const char* expected;
    };
    // Each run of unsafe characters becomes one underscore, and dots and edge punctuation are
    // trimmed. "ACCOUNTS PC #2" has the run " #", which gives ACCOUNTS_PC_2, and the single ü in
    // "Büro PC" gives one underscore. When nothing is left, as with "-_.#" or blanks, the name
    // falls back to "device".
    const Row rows[] = {
        {"apostrophe and blank", "SHOP'S PC", "SHOP_S_PC"},
        {"dots around are stripped", "..SHOP PC..", "SHOP_PC"},
        {"a run of unsafe characters is one underscore", "ACCOUNTS PC #2", "ACCOUNTS_PC_2"},
        {"blanks only", "   ", "device"},
        {"missing", "", "device"},
        {"case and safe punctuation kept", "My-PC_1.local", "My-PC_1.local"},
        {"non-ASCII letters are unsafe", "Büro PC", "B_ro_PC"},
        {"only unsafe and edge characters", "-_.#", "device"},
    };
    // The input and expected texts are decoded as UTF-8 so the non-ASCII cases reach the function
    // as real letters rather than Latin-1 bytes.
    for (const Row& row : rows) {
        EXPECT_EQ(sanitizeComputerName(QString::fromUtf8(row.computer)),
                  QString::fromUtf8(row.expected))
            << row.what;
    }
}

// The fingerprint is the computer part and the user part, each trimmed and lower-cased, joined by
// '|'. Each part falls back on its own.
TEST(DataFolder, FingerprintFallsBackPartByPart) {
    struct Row {
        const char* what;
        const char* computer;  // nullptr: unset
        const char* username;
        const char* user;
        const char* expected;
    };
    // A part falls back only when its variable is unset or empty, as in the USERNAME to USER
    // cases. Blanks count as given and are trimmed to nothing, so "   " and "   " give "|" and not
    // the unknown-computer and unknown-user defaults. Lower-casing follows Unicode, not just
    // ASCII.
    const Row rows[] = {
        {"both given, trimmed and lower-cased", " SHOP-PC ", " Ravi ", nullptr, "shop-pc|ravi"},
        {"USER when USERNAME is missing", "PC", nullptr, "linuxuser", "pc|linuxuser"},
        {"USER when USERNAME is empty", "PC", "", "linuxuser", "pc|linuxuser"},
        {"nothing at all", nullptr, nullptr, nullptr, "unknown-computer|unknown-user"},
        {"blanks make an empty part", "   ", "   ", nullptr, "|"},
        {"Unicode lower case", "ÇAĞRI", "ÉMILE", nullptr, "çağri|émile"},
    };
    for (const Row& row : rows) {
        // A non-null value sets the variable, and nullptr uses the one-argument ScopedEnv that
        // leaves it unset. All three guards live until the end of the iteration, so the check sees
        // exactly this row's environment.
        auto env = [](const char* name, const char* value) {
            return value ? std::make_unique<ScopedEnv>(name, QByteArray(value))
                         : std::make_unique<ScopedEnv>(name);
        };
        auto c = env("COMPUTERNAME", row.computer);
        auto n = env("USERNAME", row.username);
        auto u = env("USER", row.user);
        EXPECT_EQ(installationFingerprint(), QString::fromUtf8(row.expected)) << row.what;
    }
}

// The slug is the sanitized computer name, an underscore, and the first ten hex digits of SHA-256
// over the fingerprint. The digest is taken of the unsanitized, lower-cased fingerprint "shop's
// pc|owner", apostrophe included, while the visible part loses it.
TEST(DataFolder, SlugAddsTheFingerprintDigest) {
    ScopedEnv c("COMPUTERNAME", "SHOP'S PC");
    ScopedEnv n("USERNAME", "Owner");
    EXPECT_EQ(buildDeviceStorageSlug(),
              QStringLiteral("SHOP_S_PC_") + hex10(QStringLiteral("shop's pc|owner")));
}

// The data root takes LOCALAPPDATA if it is set, else APPDATA, else the home folder, and always
// appends ZUBOAccounting. COMPUTERNAME is pinned so the slug used further down is the same in each
// call.
TEST(DataFolder, RootComesFromLocalAppDataThenAppDataThenHome) {
    ScopedEnv c("COMPUTERNAME", "PC");
    {
        ScopedEnv l("LOCALAPPDATA", "/tmp/local");
        ScopedEnv a("APPDATA", "/tmp/roaming");
        EXPECT_EQ(dataRootPath(), QStringLiteral("/tmp/local/ZUBOAccounting"));
    }
    {
        ScopedEnv l("LOCALAPPDATA");
        ScopedEnv a("APPDATA", "/tmp/roaming");
        EXPECT_EQ(dataRootPath(), QStringLiteral("/tmp/roaming/ZUBOAccounting"));
    }
    {
        ScopedEnv l("LOCALAPPDATA");
        ScopedEnv a("APPDATA");
        EXPECT_EQ(dataRootPath(), QDir::homePath() + QStringLiteral("/ZUBOAccounting"));
    }
    // resolveDataPaths puts the per-installation folder (root plus slug) under the root. The
    // database and instance.json sit directly inside it, so changing the slug moves both files
    // together.
    ScopedEnv l("LOCALAPPDATA", "/data");
    const DataPaths paths = resolveDataPaths();
    EXPECT_EQ(paths.data_dir, QStringLiteral("/data/ZUBOAccounting/") + buildDeviceStorageSlug());
    EXPECT_EQ(paths.db_path, paths.data_dir + QStringLiteral("/zubo_data.db"));
    EXPECT_EQ(paths.instance_meta_path, paths.data_dir + QStringLiteral("/instance.json"));
}

// The passphrase is SHA-256 of the fingerprint with the build's salt appended, encoded as hex.
// That makes 32 bytes shown as 64 lower-case characters, and any change to the fingerprint changes
// the key.
TEST(DataFolder, PassphraseIsTheHexDigestOfFingerprintAndSalt) {
    const QString fp = QStringLiteral("pc|user");
    const QByteArray expected =
        QCryptographicHash::hash((fp + QString::fromUtf8(settings::kDbKeySalt)).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex();
    const QByteArray key = databasePassphrase(fp);
    EXPECT_EQ(key, expected);
    EXPECT_EQ(key.size(), 64);
    EXPECT_EQ(key, key.toLower());
    EXPECT_NE(databasePassphrase(QStringLiteral("pc|other")), key);
}

// The metadata must match byte for byte: two-space indent, the fingerprint key before db_path, and
// no trailing newline. The rows then pin the string escaping on its own.
TEST(DataFolder, InstanceMetaIsWrittenByteForByte) {
    EXPECT_EQ(
        instanceMetaJson(QStringLiteral("shop pc|ravi"), QStringLiteral("/d/zubo_data.db")),
        QByteArray(
            "{\n  \"fingerprint\": \"shop pc|ravi\",\n  \"db_path\": \"/d/zubo_data.db\"\n}"));
    struct Row {
        const char* what;
        QString text;
        QByteArray json;
    };
    const Row rows[] = {
        {"accented letter", QStringLiteral("café"), "\"caf\\u00e9\""},
        {"quote and backslash", QStringLiteral("a\"b\\c"), "\"a\\\"b\\\\c\""},
        {"control characters", QStringLiteral("a\nb\tc\x01"), "\"a\\nb\\tc\\u0001\""},
        {"beyond the BMP as a surrogate pair", QString::fromUtf8("\xF0\x9F\x98\x80"),
         "\"\\ud83d\\ude00\""},
        {"Devanagari", QString::fromUtf8("\xE0\xA4\x95"), "\"\\u0915\""},
        {"DEL is escaped", QString(QChar(0x7f)), "\"\\u007f\""},
    };
    for (const Row& row : rows) EXPECT_EQ(jsonAsciiString(row.text), row.json) << row.what;
}

// ---------------------------------------------------------------------------------------------
// A new company file

TEST_F(BooksTest, FirstStartCreatesAnEncryptedFileWithTheFullSchema) {
    // The expected folder shows that the fixture's environment yields the fingerprint
    // test-pc|tester. The same fingerprint is recomputed here through hex10 to check the slug
    // suffix.
    Books& books = openBooks();
    EXPECT_TRUE(QFileInfo(books.data_dir).isDir());
    EXPECT_EQ(books.data_dir, root_ + QStringLiteral("/ZUBOAccounting/TEST-PC_") +
                                  hex10(QStringLiteral("test-pc|tester")));
    // The size is checked first so that an empty file, which isPlainDatabase might not call plain,
    // cannot pass as encrypted.
    ASSERT_TRUE(QFileInfo(books.db_path).size() > 0);
    EXPECT_FALSE(isPlainDatabase(books.db_path));

    QFile meta(books.instance_meta_path);
    ASSERT_TRUE(meta.open(QIODevice::ReadOnly));
    EXPECT_EQ(meta.readAll(), instanceMetaJson(QStringLiteral("test-pc|tester"), books.db_path));

    // The column lists below are the exact declaration order of a newly created schema. Reordering
    // or inserting a column in the create statements breaks these rows.
    Database& db = books.conn();
    struct Row {
        const char* table;
        const char* columns;
    };
    const Row rows[] = {
        {"ledgers",
         "id name group_name opening_type opening_amount closing_type closing_amount "
         "bank_account bank_branch bank_ifsc address state gst_number gst_type"},
        {"inventory",
         "id name hsn_code purchase_price description unit gst opening_qty track_serials"},
        {"inventory_serials",
         "id item_name serial_no status purchase_invoice sales_invoice "
         "purchase_date sales_date"},
        {"receipts", "id voucher_no received_from amount deposit_to date narration"},
        {"payments", "id voucher_no pay_to amount payment_from date narration"},
        {"journal_entries", "id voucher_no debit_ledger credit_ledger amount date narration"},
        {"stock_journals", "id voucher_no date narration consumption_items production_items"},
        {"sales",
         "id invoice_no customer taxable_amount gst_amount total_amount date items "
         "payment_mode round_off narration settlement_ledger gst_split party_state party_gstin"},
        {"purchases",
         "id invoice_no supplier payment_mode date taxable_amount gst_amount "
         "net_amount items round_off narration settlement_ledger gst_split party_state "
         "party_gstin"},
        {"debit_notes",
         "id note_no supplier mode date taxable_amount gst_amount round_off "
         "net_amount items narration original_invoice_no original_invoice_date "
         "settlement_ledger gst_split party_state party_gstin"},
        {"credit_notes",
         "id note_no customer mode date taxable_amount gst_amount round_off "
         "net_amount items narration original_invoice_no original_invoice_date "
         "settlement_ledger gst_split party_state party_gstin"},
        {"announcements", "id title message date type"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(columnsInOrder(db, row.table), split(row.columns)) << row.table;
    // sqlite_sequence is SQLite's own table for AUTOINCREMENT counters, so it is left out and only
    // the twelve tables listed above are counted.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                       "AND name != 'sqlite_sequence'"))
                  .toInt(),
              12);

    // Column defaults that the rest of the books rely on.
    db.execute(QStringLiteral("INSERT INTO inventory (name) VALUES ('x')"));
    // Each row names only its key columns, so every other column takes its declared default, which
    // the next three checks read back.
    db.execute(
        QStringLiteral("INSERT INTO inventory_serials (item_name, serial_no) VALUES ('x', 'S1')"));
    db.execute(QStringLiteral("INSERT INTO sales (invoice_no) VALUES ('INV-001')"));
    // track_serials is read back as text, so the default must compare equal to "0" as a string.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT track_serials FROM inventory")).toString(),
              QStringLiteral("0"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT status FROM inventory_serials")).toString(),
              QStringLiteral("available"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT round_off FROM sales")).toDouble(), 0.0);
    // A second serial with the same item name and serial number is rejected, so the pair is unique
    // across inventory_serials, and the violation surfaces as DatabaseError.
    EXPECT_THROW(db.execute(QStringLiteral(
                     "INSERT INTO inventory_serials (item_name, serial_no) VALUES ('x', 'S1')")),
                 DatabaseError);
    // Rolling back discards the three probe rows, so the seed and ledger checks that follow see
    // only what the start itself wrote.
    db.rollback();

    Statement seeds = db.prepare(
        QStringLiteral("SELECT title, message, date, type FROM announcements ORDER BY id"));
    // Each seed holds its title, message and type. The date column is checked separately below
    // against one value shared by all three.
    const char* const expected[3][3] = {
        {"System Update - v1.0",
         "Welcome to ZUBO Billing ERP! The system is now fully configured and running locally.",
         "info"},
        {"Automatic Backups",
         "Please ensure your local database backup pathway is configured under the Utilities tab "
         "to avoid data loss.",
         "warning"},
        {"New Feature Alert",
         "Cloud synchronization features will be available in the next release. Stay tuned for "
         "details!",
         "success"},
    };
    // The rows are stepped in id order, so the seeds must be inserted in this order. The final
    // step returning false proves there are exactly three.
    for (const auto& seed : expected) {
        ASSERT_TRUE(seeds.step());
        EXPECT_EQ(seeds.text(0), QString::fromUtf8(seed[0]));
        EXPECT_EQ(seeds.text(1), QString::fromUtf8(seed[1]));
        EXPECT_EQ(seeds.text(2), QStringLiteral("2026-06-13"));
        EXPECT_EQ(seeds.text(3), QString::fromUtf8(seed[2]));
    }
    EXPECT_FALSE(seeds.step());

    // The in-memory ledger list must hold the nine default ledgers in this order, and the table
    // must hold no more than those nine.
    QStringList names;
    for (const auto& ledger : books.ledgers) names << textOf(ledger->name);
    EXPECT_EQ(names, (QStringList{"CASH", "SALES", "PURCHASE", "CGST OUTPUT", "CGST INPUT",
                                  "SGST OUTPUT", "SGST INPUT", "IGST OUTPUT", "IGST INPUT"}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ledgers")).toInt(), 9);
}

// The snapshot joins every schema object's SQL with, for each table, its row count and highest id.
// A second start that re-ran a create, an ALTER or a seed, or that inserted and deleted rows,
// would change one of these.
TEST_F(BooksTest, ASecondStartChangesNothing) {
    auto snapshot = [this] {
        // rawKeyed opens a separate keyed connection, which is why the books are closed before
        // each snapshot.
        auto db = rawKeyed();
        QStringList out;
        Statement schema =
            db->prepare(QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name"));
        while (schema.step()) out << schema.text(0) + QLatin1Char('=') + schema.text(1);
        for (const char* table : tables::kAll) {
            out << QString::fromLatin1(table) + QLatin1Char('#') +
                       db->scalar(QStringLiteral(
                                      "SELECT COUNT(*) || '/' || COALESCE(MAX(id), 0) FROM ") +
                                  QLatin1String(table))
                           .toString();
        }
        return out;
    };
    openBooks();
    closeBooks();
    const QStringList first = snapshot();
    openBooks();
    closeBooks();
    EXPECT_EQ(snapshot(), first);
}

// A start on books that need no upgrade writes nothing to the file: not a page, so it cannot fail
// on a full disk, and the file's bytes stay as they were.
TEST_F(BooksTest, AStartOnCurrentBooksLeavesTheFileUntouched) {
    {
        // Each note table gets one complete row and one with an empty note number and mode. The
        // second start then meets both kinds of row and must still find nothing to upgrade.
        Books& books = openBooks();
        Database& db = books.conn();
        for (const char* table : {"debit_notes", "credit_notes"}) {
            // The party column differs by table: debit notes name a supplier, credit notes a
            // customer.
            const QString party = QString::fromLatin1(table) == QLatin1String("debit_notes")
                                      ? QStringLiteral("supplier")
                                      : QStringLiteral("customer");
            db.execute(QStringLiteral("INSERT INTO %1 (note_no, %2, mode, taxable_amount, "
                                      "gst_amount, round_off, net_amount) VALUES "
                                      "('N-1', 'P', 'Credit', 100, 18, 0, 118), "
                                      "('', 'P', '', 10, 0, 0, 10)")
                           .arg(QLatin1String(table), party));
        }
        db.commit();
        closeBooks();
    }
    // An unreadable file returns an empty array, and the assertion on the first read rules that
    // out before the comparison.
    const auto bytes = [this] {
        QFile file(dbPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());
    openBooks();
    closeBooks();
    // EXPECT_TRUE on the comparison keeps a failure from printing both whole files. Any write at
    // all, even one that leaves the data the same, changes bytes of an encrypted file.
    EXPECT_TRUE(bytes() == before);
}

// Uses the external sqlcipher shell as an independent reader. The test is skipped when that shell
// is not on the PATH.
TEST_F(BooksTest, TheSqlcipherToolOpensTheFileWithThePassphraseOnly) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (tool.isEmpty()) GTEST_SKIP() << "sqlcipher command-line tool not installed";
    openBooks();
    closeBooks();
    // The script is fed on standard input in batch mode, and standard error is appended to
    // standard output so the refusal message can be found. The wait is limited to 30 seconds.
    auto runTool = [&](const QByteArray& script) {
        QProcess p;
        p.start(tool, {QStringLiteral("-batch"), dbPath()});
        p.write(script);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.readAllStandardOutput() + p.readAllStandardError();
    };
    const QByteArray key = databasePassphrase(installationFingerprint());
    const QByteArray query =
        "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence';\n";
    EXPECT_EQ(runTool("PRAGMA key = '" + key + "';\n" + query).trimmed(), QByteArray("12"));
    EXPECT_TRUE(runTool(query).contains("file is encrypted or is not a database"));
}

TEST_F(BooksTest, TheWorkersConnectionIsKeyedAndWaitsFifteenSeconds) {
    Books& books = openBooks();
    EXPECT_EQ(books.conn().busyTimeoutMs(), 5000);
    const auto worker = books.connect_db(15.0);
    EXPECT_EQ(worker->scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 15000);
    // Reading the seeded announcements through the new connection shows it was keyed; an unkeyed
    // connection could not read the encrypted file.
    EXPECT_EQ(worker->scalar(QStringLiteral("SELECT COUNT(*) FROM announcements")).toInt(), 3);
    // The connection serves another thread: the library must be built thread-safe.
    EXPECT_NE(sqlite3_threadsafe(), 0);
}

// The deletion is committed before closing, so the next start finds the table empty and seeds the
// three announcements again. It does not treat the empty table as an existing state to keep.
TEST_F(BooksTest, EmptiedAnnouncementsAreSeededAgainAtTheNextStart) {
    openBooks().conn().execute(QStringLiteral("DELETE FROM announcements"));
    books_->conn().commit();
    closeBooks();
    openBooks();
    EXPECT_EQ(books_->conn().scalar(QStringLiteral("SELECT COUNT(*) FROM announcements")).toInt(),
              3);
}

// An existing file of zero bytes is treated like a missing one. The start creates an encrypted
// database in its place with the nine default ledgers instead of failing on it.
TEST_F(BooksTest, AZeroByteFileBecomesANewEncryptedDatabase) {
    QDir().mkpath(resolveDataPaths().data_dir);
    QFile empty(dbPath());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    openBooks();
    EXPECT_FALSE(isPlainDatabase(dbPath()));
    EXPECT_EQ(books_->ledgers.size(), 9u);
}

// The extra ledger is saved to the first file before closing, so that file really holds ten
// ledgers. Renaming the computer changes the fingerprint and slug, so the second books are a
// different file with only the defaults, and the old file is left where it was.
TEST_F(BooksTest, ANewComputerNameStartsNewBooksAndLeavesTheOldFolder) {
    Books& first = openBooks();
    first.ledgers.push_back(std::make_shared<LedgerRecord>());
    first.ledgers.back()->name = QStringLiteral("Ravi Traders");
    first.save_ledgers_to_file();
    const QString oldDb = first.db_path;
    closeBooks();
    ScopedEnv renamed("COMPUTERNAME", "NEW-PC");
    Books& second = openBooks();
    EXPECT_NE(second.db_path, oldDb);
    EXPECT_EQ(second.ledgers.size(), 9u);
    EXPECT_TRUE(QFileInfo::exists(oldDb));
}

// The foreign file is built and closed inside the block so its bytes are complete before they are
// read.
TEST_F(BooksTest, AFileUnderAnotherKeyDoesNotOpenAndIsLeftAlone) {
    QDir().mkpath(resolveDataPaths().data_dir);
    {
        Database foreign(dbPath());
        foreign.key("someone else's passphrase");
        foreign.execute(QStringLiteral("CREATE TABLE ledgers (id INTEGER PRIMARY KEY, name TEXT)"));
        foreign.execute(QStringLiteral("INSERT INTO ledgers (name) VALUES ('theirs')"));
        foreign.commit();
    }
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // newBooks builds the books without opening them, so init_database can be called directly and
    // its exception caught. The unchanged bytes afterwards show the failed key attempt neither
    // rewrote nor replaced the file.
    Books& books = newBooks();
    EXPECT_THROW(books.init_database(), DatabaseError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// ---------------------------------------------------------------------------------------------
// A plain file of an older version

class OlderFileTest : public BooksTest {
protected:
    // An unencrypted file as an older version left it: sale_price and no track_serials, ledgers
    // without state or opening columns, notes under their older column names, sales and
    // purchases without round-off or narration.
    void writeOlderFile(const QString& path) {
        // The data folder may not exist yet, so it is created first. No key is given, so the file
        // is plain.
        QDir().mkpath(QFileInfo(path).absolutePath());
        Database db(path);
        // The ledger ids 4 and 9 and the sales ids 3 and 7 are not consecutive, so the upgrade
        // must carry ids over and keep the AUTOINCREMENT counter above them. One ledger is already
        // CASH, so the defaults added later are only the eight that are missing. The three credit
        // notes cover a set total, a NULL total, and a NULL taxable amount with a NULL total.
        const char* const script[] = {
            "CREATE TABLE ledgers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, group_name "
            "TEXT, "
            "closing_type TEXT, closing_amount REAL, bank_account TEXT, bank_branch TEXT, "
            "bank_ifsc TEXT, address TEXT, gst_number TEXT, gst_type TEXT)",
            "INSERT INTO ledgers (id, name, group_name, closing_type, closing_amount, gst_type) "
            "VALUES (4, 'Ravi Traders', 'Sundry Debtors', 'DR', 1500.0, 'Regular')",
            "INSERT INTO ledgers (id, name, group_name, closing_type, closing_amount, gst_type) "
            "VALUES (9, 'CASH', 'Cash-in-Hand', 'DR', 200.0, 'Regular')",
            "CREATE TABLE inventory (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, hsn_code "
            "TEXT, "
            "sale_price TEXT, description TEXT, unit TEXT, gst TEXT, opening_qty TEXT)",
            "INSERT INTO inventory (name, hsn_code, sale_price, unit, gst, opening_qty) "
            "VALUES ('Pen', '9608', '12.50', 'PCS', '18%', '10')",
            "CREATE TABLE sales (id INTEGER PRIMARY KEY AUTOINCREMENT, invoice_no TEXT, "
            "customer TEXT, taxable_amount REAL, gst_amount REAL, total_amount REAL, date TEXT, "
            "items TEXT, payment_mode TEXT)",
            "INSERT INTO sales (id, invoice_no, customer, taxable_amount, gst_amount, "
            "total_amount, "
            "date, items, payment_mode) VALUES (3, 'INV-001', 'Ravi Traders', 100, 18, 118, "
            "'2025-04-01', 'Pen x10.00 @₹10.00 (GST 18.0%)', 'Credit')",
            "INSERT INTO sales (id, invoice_no, customer, taxable_amount, gst_amount, "
            "total_amount, "
            "date, items, payment_mode) VALUES (7, 'INV-002', 'Ravi Traders', 50, 9, 59, "
            "'2025-04-02', '', 'Cash')",
            "CREATE TABLE purchases (id INTEGER PRIMARY KEY AUTOINCREMENT, invoice_no TEXT, "
            "supplier TEXT, payment_mode TEXT, date TEXT, taxable_amount REAL, gst_amount REAL, "
            "net_amount REAL, items TEXT)",
            "INSERT INTO purchases (invoice_no, supplier, payment_mode, date, taxable_amount, "
            "gst_amount, net_amount, items) VALUES ('B-7', 'Acme', 'Credit', '2025-04-01', 10, "
            "1.8, "
            "11.8, '')",
            // Debit notes from before net_amount: the net comes from taxable plus GST.
            "CREATE TABLE debit_notes (id INTEGER PRIMARY KEY AUTOINCREMENT, voucher_no TEXT, "
            "supplier TEXT, payment_mode TEXT, date TEXT, taxable_amount REAL, gst_amount REAL, "
            "items TEXT)",
            "INSERT INTO debit_notes (voucher_no, supplier, payment_mode, date, taxable_amount, "
            "gst_amount, items) VALUES ('DN-001', 'Acme', 'Credit', '2025-04-03', 10, 1.8, '')",
            "CREATE TABLE credit_notes (id INTEGER PRIMARY KEY AUTOINCREMENT, voucher_no TEXT, "
            "customer TEXT, payment_mode TEXT, date TEXT, taxable_amount REAL, gst_amount REAL, "
            "total_amount REAL, items TEXT)",
            "INSERT INTO credit_notes (voucher_no, customer, payment_mode, date, taxable_amount, "
            "gst_amount, total_amount, items) VALUES ('CN-001', 'Ravi Traders', 'Cash', "
            "'2025-04-04', 100, 18, 118, '')",
            "INSERT INTO credit_notes (voucher_no, customer, payment_mode, date, taxable_amount, "
            "gst_amount, total_amount, items) VALUES ('CN-002', 'Ravi Traders', 'Credit', "
            "'2025-04-05', 20, 3.6, NULL, '')",
            "INSERT INTO credit_notes (voucher_no, customer, payment_mode, date, taxable_amount, "
            "gst_amount, total_amount, items) VALUES ('CN-003', 'Ravi Traders', 'Credit', "
            "'2025-04-06', NULL, 3.6, NULL, '')",
            "CREATE TABLE receipts (id INTEGER PRIMARY KEY AUTOINCREMENT, voucher_no TEXT, "
            "received_from TEXT, amount REAL, deposit_to TEXT, date TEXT, narration TEXT)",
            "INSERT INTO receipts (voucher_no, received_from, amount, deposit_to, date, narration) "
            "VALUES ('RCPT-001', 'Ravi Traders', 500, 'CASH', '2025-04-07', 'part payment')",
        };
        for (const char* sql : script) db.execute(QString::fromUtf8(sql));
        db.commit();
    }

    // plainLeftover says whether the plain copy at .temp is expected to still be present. The
    // .encrypting file must never be left behind.
    void expectUpgradedBooks(Books& books, bool plainLeftover = false) {
        Database& db = books.conn();
        EXPECT_FALSE(isPlainDatabase(books.db_path));
        EXPECT_EQ(QFileInfo::exists(books.db_path + QStringLiteral(".temp")), plainLeftover);
        EXPECT_FALSE(QFileInfo::exists(books.db_path + QStringLiteral(".encrypting")));

        // Ledgers: kept in order with their ids, opening columns filled from the closing ones,
        // defaults appended after them (CASH exists already).
        ASSERT_GE(books.ledgers.size(), 2u);
        // The two older ledgers come first in id order. The opening type and amount are copied
        // from their closing ones, DR and 1500 here.
        EXPECT_EQ(textOf(books.ledgers[0]->name), QStringLiteral("Ravi Traders"));
        EXPECT_EQ(textOf(books.ledgers[0]->opening_type), QStringLiteral("DR"));
        EXPECT_EQ(numberOf(books.ledgers[0]->opening_amount), 1500.0);
        EXPECT_EQ(textOf(books.ledgers[1]->name), QStringLiteral("CASH"));
        // Two older ledgers plus the eight missing defaults make 10.
        EXPECT_EQ(books.ledgers.size(), 10u);
        // The older table's first ten columns run from id to gst_number, so gst_type is at index
        // 10. The upgrade must append state, opening_type and opening_amount after it, in that
        // order.
        EXPECT_EQ(columnsInOrder(db, "ledgers").mid(10),
                  (QStringList{"gst_type", "state", "opening_type", "opening_amount"}));

        // purchase_price is filled from the older sale_price text "12.50", and track_serials gets
        // the default "0". The sale_price column itself remains in the table.
        ASSERT_EQ(books.inventory_items.size(), 1u);
        EXPECT_EQ(textOf(books.inventory_items[0]->purchase_price), QStringLiteral("12.50"));
        EXPECT_EQ(textOf(books.inventory_items[0]->track_serials), QStringLiteral("0"));
        EXPECT_TRUE(columnsInOrder(db, "inventory").contains(QStringLiteral("sale_price")));

        // Sales keep their ids 3 and 7 and their item text, including the non-ASCII currency sign.
        // The round-off added by the upgrade is 0.
        ASSERT_EQ(books.sales.size(), 2u);
        EXPECT_EQ(books.sales[0]->id.toLongLong(), 3);
        EXPECT_EQ(books.sales[1]->id.toLongLong(), 7);
        EXPECT_EQ(textOf(books.sales[0]->items), QStringLiteral("Pen x10.00 @₹10.00 (GST 18.0%)"));
        EXPECT_EQ(numberOf(books.sales[0]->round_off), 0.0);
        EXPECT_EQ(numberOf(books.sales[1]->total_amount), 59.0);

        ASSERT_EQ(books.purchases.size(), 1u);
        EXPECT_EQ(numberOf(books.purchases[0]->round_off), 0.0);

        // The older voucher_no and payment_mode become note_no and mode. With no net column in the
        // older table, the net is taxable plus GST: 10 + 1.8 = 11.8.
        ASSERT_EQ(books.debit_notes.size(), 1u);
        EXPECT_EQ(textOf(books.debit_notes[0]->note_no), QStringLiteral("DN-001"));
        EXPECT_EQ(textOf(books.debit_notes[0]->mode), QStringLiteral("Credit"));
        EXPECT_EQ(numberOf(books.debit_notes[0]->net_amount), 11.8);

        // Credit notes: net from the older total, else taxable plus GST, else 0.
        ASSERT_EQ(books.credit_notes.size(), 3u);
        // Traced over the three notes: CN-001 has a total of 118, so its net is 118. CN-002 has a
        // NULL total, so its net is 20 + 3.6 = 23.6. CN-003 has a NULL taxable amount, so its net
        // falls to 0 rather than to the GST alone.
        EXPECT_EQ(textOf(books.credit_notes[0]->note_no), QStringLiteral("CN-001"));
        EXPECT_EQ(textOf(books.credit_notes[0]->mode), QStringLiteral("Cash"));
        EXPECT_EQ(numberOf(books.credit_notes[0]->net_amount), 118.0);
        EXPECT_EQ(numberOf(books.credit_notes[1]->net_amount), 23.6);
        EXPECT_EQ(numberOf(books.credit_notes[2]->net_amount), 0.0);
        // The net is also stored in the file, not only in the loaded record.
        EXPECT_EQ(db.scalar(QStringLiteral(
                                "SELECT net_amount FROM credit_notes WHERE note_no = 'CN-001'"))
                      .toDouble(),
                  118.0);
        // The older total_amount column is not part of the current record, yet its value is kept
        // in the record's extra map.
        EXPECT_TRUE(books.credit_notes[0]->extra.contains(QStringLiteral("total_amount")));

        ASSERT_EQ(books.receipts.size(), 1u);
        EXPECT_EQ(textOf(books.receipts[0]->narration), QStringLiteral("part payment"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM announcements")).toInt(), 3);

        // Identifiers go on above those given before.
        db.execute(QStringLiteral("INSERT INTO sales (invoice_no) VALUES ('INV-003')"));
        // The new sale's id must come out above 7, the highest id in the older file, so the
        // AUTOINCREMENT counter was carried over. The rollback then drops the probe row.
        EXPECT_GT(db.lastInsertRowId(), 7);
        db.rollback();
    }
};

TEST_F(OlderFileTest, APlainOlderFileIsConvertedAndUpgradedWithEveryRow) {
    QStringList infoLines;
    // Every log line is collected while the books open, so the conversion message can be counted;
    // the sink is removed right after.
    setLogSink([&](LogLevel, const QString& line) { infoLines << line; });
    writeOlderFile(dbPath());
    ASSERT_TRUE(isPlainDatabase(dbPath()));
    Books& books = openBooks();
    setLogSink({});
    expectUpgradedBooks(books);
    // Exactly one success message is expected, which shows the conversion ran once and did not
    // repeat inside the same start.
    EXPECT_EQ(
        infoLines.filter(QStringLiteral("Database successfully migrated to SQLCipher encryption."))
            .size(),
        1);
    closeBooks();
    // Opening again neither converts nor upgrades anything further.
    infoLines.clear();
    setLogSink([&](LogLevel, const QString& line) { infoLines << line; });
    expectUpgradedBooks(openBooks());
    setLogSink({});
    // No logged line containing "migrated" is allowed on the second opening.
    EXPECT_TRUE(infoLines.filter(QStringLiteral("migrated")).isEmpty());
}

// The vouchers of an older file get, once, the GST split their party's master gives at the
// upgrade (the party found as the posting finds it); a later change of the master, or a row
// left without a split, does not start the filling again. A row without a split reads the
// master's split as it is now.
TEST_F(OlderFileTest, OlderVouchersGetTheSplitOfTheirPartysMasterOnce) {
    // Two parties with GSTINs are added to the plain file. One GSTIN has a leading blank, and the
    // new sale names its customer with blanks and in lower case, so the party lookup must trim and
    // ignore case as the posting does.
    writeOlderFile(dbPath());
    {
        Database db(dbPath());
        for (const char* sql : {
                 "INSERT INTO ledgers (name, group_name, closing_type, closing_amount, gst_number) "
                 "VALUES ('Mumbai Stores', 'Sundry Debtors', 'DR', 0, ' 27AAACM1234A1Z5')",
                 "INSERT INTO ledgers (name, group_name, closing_type, closing_amount, gst_number) "
                 "VALUES ('Acme', 'Sundry Creditors', 'CR', 0, '07AAACA1234A1Z5')",
                 "INSERT INTO sales (invoice_no, customer, taxable_amount, gst_amount, "
                 "total_amount, date, items, payment_mode) VALUES ('INV-003', ' mumbai stores ', "
                 "100, 18, 118, '2025-04-03', '', 'Credit')",
             })
            db.execute(QString::fromUtf8(sql));
        db.commit();
    }
    // The firm's GSTIN gives its state in the first two digits (08 here). A voucher whose party
    // shares the firm's state gets CGST_SGST and any other gets IGST. Parties without a GSTIN,
    // like the first customer of the older file, get CGST_SGST.
    const QVariantMap firm{{QStringLiteral("gstin"), QStringLiteral("08AAAAA0000A1Z5")}};
    // A NULL split is written out as the word NULL, so a missing split cannot be mistaken for an
    // empty one.
    const auto splits = [](Database& db, const char* table, const char* number) {
        QStringList out;
        Statement st = db.prepare(QStringLiteral("SELECT %1, gst_split FROM %2 ORDER BY id")
                                      .arg(QLatin1String(number), QLatin1String(table)));
        while (st.step())
            out << st.text(0) + QLatin1Char('=') +
                       (st.isNull(1) ? QStringLiteral("NULL") : st.text(1));
        return out;
    };
    const struct {
        const char* table;
        const char* number;
        QStringList expected;
    } rows[] = {
        {"sales", "invoice_no", {"INV-001=CGST_SGST", "INV-002=CGST_SGST", "INV-003=IGST"}},
        {"purchases", "invoice_no", {"B-7=IGST"}},
        {"debit_notes", "note_no", {"DN-001=IGST"}},
        {"credit_notes", "note_no", {"CN-001=CGST_SGST", "CN-002=CGST_SGST", "CN-003=CGST_SGST"}},
    };
    {
        Books& books = openBooks(firm);
        for (const auto& row : rows)
            EXPECT_EQ(splits(books.conn(), row.table, row.number), row.expected) << row.table;
        EXPECT_EQ(textOf(books.sales[2]->gst_split), QStringLiteral("IGST"));
        // Mumbai Stores' GSTIN corrected to the firm's state; one row's split lost by hand.
        books.conn().execute(QStringLiteral(
            "UPDATE ledgers SET gst_number = '08AAACM1234A1Z5' WHERE name = 'Mumbai Stores'"));
        // Both changes are committed before closing, so the second opening reads them from the
        // file.
        books.conn().execute(
            QStringLiteral("UPDATE purchases SET gst_split = NULL WHERE invoice_no = 'B-7'"));
        books.conn().commit();
        closeBooks();
    }
    // The second opening must fill nothing again. INV-003 keeps IGST although its party now shares
    // the firm's state, and B-7 stays NULL instead of being refilled.
    Books& books = openBooks(firm);
    for (const auto& row : rows) {
        QStringList expected = row.expected;
        if (QLatin1String(row.table) == QLatin1String("purchases"))
            expected = QStringList{"B-7=NULL"};
        EXPECT_EQ(splits(books.conn(), row.table, row.number), expected) << row.table;
    }
    // The kept IGST sale still posts IGST; the purchase without a split takes Acme's master.
    const auto posts = [&books](const VoucherView& v, const char* ledger) {
        for (const LedgerEntry& e : voucher_entries(books, v).ledgers)
            if (e.name == QLatin1String(ledger)) return true;
        return false;
    };
    // The stored split wins over the corrected master, so INV-003 still posts IGST OUTPUT. B-7 has
    // no split, so voucher_entries reads the supplier's master as it is now (07 against 08) and
    // posts IGST INPUT.
    EXPECT_TRUE(posts(view_of(*books.sales[2]), "IGST OUTPUT"));
    EXPECT_FALSE(books.purchases[0]->gst_split.isValid());
    EXPECT_TRUE(posts(view_of(*books.purchases[0]), "IGST INPUT"));
}

// Books read before anyone signs in do not know the firm: an older file's vouchers get their GST
// split against the state most party ledgers are in, and the firm that signs in settles it. A
// firm in that state finds nothing to change; a firm elsewhere has the vouchers of the two states
// split again, in the file and in the lists it takes; books read ahead and never taken (the
// program closed at the sign-in screen) are settled by the next opening that knows the firm.
TEST_F(OlderFileTest, AnOlderFileReadBeforeTheSignInGetsTheSplitOfTheFirmThatSignsIn) {
    // Parties and their states: two in 08, one in 27, one in 07, and the older party without a
    // GSTIN. Before the sign-in the firm state is guessed as 08, where most parties are. Firm 08
    // keeps the guess. Firm 27 re-splits both the 08 parties and the 27 party's sale, while the 07
    // sale stays IGST. Firm 07, whose books were dropped and then opened, ends with only its own
    // party's sale as CGST_SGST.
    const struct {
        const char* what;
        const char* firm_gstin;
        bool taken;  // the sign-in takes the books read ahead, else they are dropped
        QStringList expected;
    } cases[] = {
        {"the firm in the parties' usual state",
         "08AAAAA0000A1Z5",
         true,
         {"INV-001=CGST_SGST", "INV-002=CGST_SGST", "INV-009=CGST_SGST", "INV-010=IGST",
          "INV-011=IGST", "INV-012=CGST_SGST"}},
        {"the firm in another parties' state",
         "27AAAAA0000A1Z5",
         true,
         {"INV-001=CGST_SGST", "INV-002=CGST_SGST", "INV-009=IGST", "INV-010=CGST_SGST",
          "INV-011=IGST", "INV-012=IGST"}},
        {"books read ahead and dropped, then opened",
         "07AAAAA0000A1Z5",
         false,
         {"INV-001=CGST_SGST", "INV-002=CGST_SGST", "INV-009=IGST", "INV-010=IGST",
          "INV-011=CGST_SGST", "INV-012=IGST"}},
    };
    // Each case closes any open books and rebuilds the plain file from scratch, so no split or
    // marker from the case before carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        closeBooks();
        QFile::remove(dbPath());
        writeOlderFile(dbPath());
        {
            Database db(dbPath());
            for (const char* sql : {
                     "INSERT INTO ledgers (name, group_name, closing_type, closing_amount, "
                     "gst_number) VALUES ('Jaipur Stores', 'Sundry Debtors', 'DR', 0, "
                     "'08AAACJ1234A1Z5')",
                     "INSERT INTO ledgers (name, group_name, closing_type, closing_amount, "
                     "gst_number) VALUES ('Ajmer Traders', 'Sundry Debtors', 'DR', 0, "
                     "'08AAACA1234A1Z5')",
                     "INSERT INTO ledgers (name, group_name, closing_type, closing_amount, "
                     "gst_number) VALUES ('Mumbai Stores', 'Sundry Debtors', 'DR', 0, "
                     "'27AAACM1234A1Z5')",
                     "INSERT INTO ledgers (name, group_name, closing_type, closing_amount, "
                     "gst_number) VALUES ('Delhi Mart', 'Sundry Debtors', 'DR', 0, "
                     "'07AAACD1234A1Z5')",
                     "INSERT INTO sales (invoice_no, customer, items) VALUES ('INV-009', "
                     "'Jaipur Stores', '')",
                     "INSERT INTO sales (invoice_no, customer, items) VALUES ('INV-010', "
                     "' MUMBAI stores', '')",
                     "INSERT INTO sales (invoice_no, customer, items) VALUES ('INV-011', "
                     "'Delhi Mart', '')",
                     "INSERT INTO sales (invoice_no, customer, items) VALUES ('INV-012', "
                     "'Ajmer Traders', '')",
                 })
                db.execute(QString::fromUtf8(sql));
            db.commit();
        }
        const QVariantMap session{{QStringLiteral("gstin"), QString::fromLatin1(c.firm_gstin)}};
        // Reading ahead happens with no firm known. Taking the books with the session settles them
        // there; dropping them leaves the guessed file for the next opening, which gets the
        // session.
        start_reading_books_ahead();
        std::unique_ptr<Books> ahead;
        if (c.taken) {
            ahead = take_books_read_ahead(session);
            ASSERT_TRUE(ahead);
        } else {
            drop_books_read_ahead();
        }
        // Both paths must end in the same stored splits and the same in-memory list, checked one
        // after the other below.
        Books& books = c.taken ? *ahead : openBooks(session);
        QStringList stored;
        {
            Statement st = books.conn().prepare(
                QStringLiteral("SELECT invoice_no, gst_split FROM sales ORDER BY id"));
            while (st.step()) stored << st.text(0) + QLatin1Char('=') + st.text(1);
        }
        EXPECT_EQ(stored, c.expected);
        QStringList listed;
        for (const SalePtr& sale : books.sales)
            listed << textOf(sale->invoice_no) + QLatin1Char('=') + textOf(sale->gst_split);
        EXPECT_EQ(listed, c.expected);
        // Settled for good: the file no longer says its split was guessed.
        EXPECT_EQ(books.conn().scalar(QStringLiteral("PRAGMA user_version")).toInt(), 0);
        if (ahead) ahead->close();
    }
}

// Before anyone signs in the IGST ledgers tell the firm's state: an older version split each
// voucher's GST by its party's state against the firm's and left the sum in their balances. The
// split filled then is the one they posted, whichever state most parties are in and whichever
// firm signs in; where the balances fit no state the guess is the parties' usual state, and the
// sign-in settles it.
TEST_F(OlderFileTest, BooksReadBeforeTheSignInTakeTheFirmsStateFromTheIgstLedgers) {
    // The sales posted before the sign-in give INV-009 18, INV-010 36 and INV-012 9 of GST. The
    // IGST OUTPUT movement, closing minus opening, tells which of these went to IGST. In case one,
    // 127 − 100 = 27 = 18 + 9, the two state 08 parties, so the firm is outside 08 and the state
    // 27 sale is CGST_SGST. In case three, 36 matches the state 27 party alone. In case five, 63
    // is all three sales. A movement of 1 fits no combination, so the majority-state guess is used
    // and the sign-in re-splits.
    const struct {
        const char* what;
        QStringList sql;  // the IGST ledgers and what else posted to them
        QString firm_gstin;
        QStringList expected;      // the splits filled before the sign-in
        QStringList settled = {};  // after it, when it changed them
    } cases[] = {
        {"IGST of the two Rajasthan parties: a firm in Maharashtra",
         {"INSERT INTO ledgers (name, group_name, opening_type, opening_amount, closing_type, "
          "closing_amount) VALUES ('IGST OUTPUT', 'Duties & Taxes', 'CR', 100, 'CR', 127)"},
         "27AAAAA0000A1Z5",
         {"INV-009=IGST", "INV-010=CGST_SGST", "INV-012=IGST"}},
        {"the same books signed in by a firm in Rajasthan: what they posted stays",
         {"INSERT INTO ledgers (name, group_name, opening_type, opening_amount, closing_type, "
          "closing_amount) VALUES ('IGST OUTPUT', 'Duties & Taxes', 'CR', 100, 'CR', 127)"},
         "08AAAAA0000A1Z5",
         {"INV-009=IGST", "INV-010=CGST_SGST", "INV-012=IGST"}},
        {"IGST of the Mumbai party: a firm in Rajasthan",
         {"INSERT INTO ledgers (name, group_name, opening_type, opening_amount, closing_type, "
          "closing_amount) VALUES (' igst output', 'Duties & Taxes', 'CR', 0, 'CR', 36)"},
         "08AAAAA0000A1Z5",
         {"INV-009=CGST_SGST", "INV-010=IGST", "INV-012=CGST_SGST"}},
        {"a set-off journal and a payment beside the sales",
         {"INSERT INTO ledgers (name, group_name, opening_type, opening_amount, closing_type, "
          "closing_amount) VALUES ('IGST OUTPUT', 'Duties & Taxes', 'CR', 0, 'DR', 3)",
          "CREATE TABLE journal_entries (id INTEGER PRIMARY KEY AUTOINCREMENT, voucher_no TEXT, "
          "debit_ledger TEXT, credit_ledger TEXT, amount REAL, date TEXT, narration TEXT)",
          "INSERT INTO journal_entries (voucher_no, debit_ledger, credit_ledger, amount) VALUES "
          "('JV-1', 'IGST Output', 'CASH', 20)",
          "INSERT INTO receipts (voucher_no, received_from, amount, deposit_to) VALUES "
          "('RCPT-9', 'Cash', 10, 'IGST OUTPUT')"},
         "27AAAAA0000A1Z5",
         {"INV-009=IGST", "INV-010=CGST_SGST", "INV-012=IGST"}},
        {"every sale IGST: a firm in a state no party is in",
         {"INSERT INTO ledgers (name, group_name, opening_type, opening_amount, closing_type, "
          "closing_amount) VALUES ('IGST OUTPUT', 'Duties & Taxes', 'CR', 0, 'CR', 63)"},
         "07AAAAA0000A1Z5",
         {"INV-009=IGST", "INV-010=IGST", "INV-012=IGST"}},
        {"balances that fit no state: the parties' usual state, settled by the sign-in",
         {"INSERT INTO ledgers (name, group_name, opening_type, opening_amount, closing_type, "
          "closing_amount) VALUES ('IGST OUTPUT', 'Duties & Taxes', 'CR', 0, 'CR', 1)"},
         "27AAAAA0000A1Z5",
         {"INV-009=CGST_SGST", "INV-010=IGST", "INV-012=CGST_SGST"},
         {"INV-009=IGST", "INV-010=CGST_SGST", "INV-012=IGST"}},
    };
    // Only the three sales whose GST was set are read; the older file's own sales have a party
    // without a GSTIN.
    const auto splits = [](Database& db) {
        QStringList out;
        Statement st = db.prepare(QStringLiteral(
            "SELECT invoice_no, gst_split FROM sales WHERE invoice_no IN ('INV-009', 'INV-010', "
            "'INV-012') ORDER BY id"));
        while (st.step()) out << st.text(0) + QLatin1Char('=') + st.text(1);
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        closeBooks();
        QFile::remove(dbPath());
        writeOlderFile(dbPath());
        {
            Database db(dbPath());
            // The opening columns are added and set equal to the closing ones, so the movement of
            // every older ledger is zero. Only the IGST ledger inserted by each case carries a
            // movement.
            QStringList sql = {
                // Openings kept apart from the balances, as later older versions did.
                "ALTER TABLE ledgers ADD COLUMN opening_type TEXT",
                "ALTER TABLE ledgers ADD COLUMN opening_amount REAL",
                "UPDATE ledgers SET opening_type = closing_type, opening_amount = closing_amount",
                "INSERT INTO ledgers (name, group_name, gst_number) VALUES ('Jaipur Stores', "
                "'Sundry Debtors', '08AAACJ1234A1Z5')",
                "INSERT INTO ledgers (name, group_name, gst_number) VALUES ('Ajmer Traders', "
                "'Sundry Debtors', '08AAACA1234A1Z5')",
                "INSERT INTO ledgers (name, group_name, gst_number) VALUES ('Mumbai Stores', "
                "'Sundry Debtors', '27AAACM1234A1Z5')",
                "INSERT INTO sales (invoice_no, customer, gst_amount, items) VALUES ('INV-009', "
                "'Jaipur Stores', 18, '')",
                "INSERT INTO sales (invoice_no, customer, gst_amount, items) VALUES ('INV-010', "
                "'Mumbai Stores', 36, '')",
                "INSERT INTO sales (invoice_no, customer, gst_amount, items) VALUES ('INV-012', "
                "'Ajmer Traders', 9, '')",
            };
            // Each case's IGST ledger, and any journal or receipt beside it, is appended after the
            // shared setup so it sees the same parties and sales.
            sql += c.sql;
            for (const QString& statement : sql) db.execute(statement);
            db.commit();
        }
        {
            Books& ahead = newBooks();
            // This opens the books as a start before any sign-in would, with no firm known, and
            // the splits filled at this point are checked first.
            ahead.init_database_before_sign_in();
            EXPECT_EQ(splits(ahead.conn()), c.expected);
            closeBooks();
        }
        Books& books = openBooks({{QStringLiteral("gstin"), c.firm_gstin}});
        // When settled is empty the sign-in must leave the splits unchanged. Only the case whose
        // balances fit no state expects the sign-in to change them.
        EXPECT_EQ(splits(books.conn()), c.settled.isEmpty() ? c.expected : c.settled);
    }
}

// A plain older file that another program holds locked at start-up: the start waits the lock out
// and converts it, instead of taking it for encrypted books and failing.
TEST_F(OlderFileTest, APlainFileLockedForAMomentIsWaitedForAndConverted) {
    writeOlderFile(dbPath());
    // The holder opens the plain file with no key and takes an exclusive lock, so the start's
    // first attempt meets SQLITE_BUSY instead of a readable file.
    auto holder = std::make_unique<Database>(dbPath(), 0);
    holder->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    // The lock is released after 400 ms, well within the main connection's 5000 ms wait, so the
    // start has to wait the lock out rather than give up.
    std::thread release([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        holder->rollback();
        holder->close();
    });
    // Any exception is turned into a test failure so that release.join() always runs; destroying a
    // thread that is still joinable would call std::terminate.
    try {
        expectUpgradedBooks(openBooks());
    } catch (const std::exception& e) {
        ADD_FAILURE() << "start failed: " << e.what();
    }
    release.join();
    EXPECT_FALSE(isPlainDatabase(dbPath()));
}

// Held past the busy time-out, the start fails with the lock, not as a wrong key, and the plain
// books stay as they were.
TEST_F(OlderFileTest, APlainFileLockedLongerThanTheTimeOutFailsAsLocked) {
    writeOlderFile(dbPath());
    Database holder(dbPath(), 0);
    holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        // A 0.2 second wait against a lock that is never released must end in SQLITE_BUSY, not in
        // the error a wrong key gives. If no exception comes, ADD_FAILURE records that the locked
        // file opened.
        connectCompanyDb(dbPath(), databasePassphrase(installationFingerprint()), 0.2);
        ADD_FAILURE() << "opened a locked file";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), SQLITE_BUSY);
    }
    holder.rollback();
    holder.close();
    // Once the lock is gone the file is still plain, so a start that failed on the lock did not
    // begin converting it.
    EXPECT_TRUE(isPlainDatabase(dbPath()));
}

// Only "duplicate column name" is expected of a column upgrade; a file that refuses the
// addition for another reason stops the start rather than running on half upgraded.
TEST_F(BooksTest, AColumnUpgradeThatFailsForAnotherReasonStopsTheStart) {
    // One full start first, so the file is current and keyed; the view then replaces the sales
    // table.
    openBooks();
    closeBooks();
    {
        auto db = rawKeyed();
        db->execute(QStringLiteral("DROP TABLE sales"));
        // A view of the same name: ALTER TABLE on it fails, and not as a duplicate column.
        db->execute(
            QStringLiteral("CREATE VIEW sales AS SELECT id, name AS invoice_no FROM ledgers"));
    }
    // The start must throw DatabaseError rather than go on with some columns added and others not.
    EXPECT_THROW(openBooks(), DatabaseError);
}

TEST_F(OlderFileTest, APlainFileInAFolderWithAQuoteInItsPathIsConverted) {
    // The root itself contains apostrophes, while the folder name drops the computer name's
    // apostrophe. The path handed to the conversion therefore still holds quote characters.
    ScopedEnv quoted("LOCALAPPDATA", (root_ + QStringLiteral("/o'brien's data")).toUtf8());
    ScopedEnv shop("COMPUTERNAME", "SHOP'S PC");
    EXPECT_TRUE(resolveDataPaths().data_dir.contains(QStringLiteral("/SHOP_S_PC_")));
    writeOlderFile(dbPath());
    expectUpgradedBooks(openBooks());
}

TEST_F(OlderFileTest, AConversionThatFailsPartWayLeavesThePlainBooksInPlace) {
    struct Row {
        const char* what;
        ConversionStep step;
    };
    // The conversion is made to fail at each step in turn: export, verify, move aside, and move
    // into place.
    const Row rows[] = {
        {"export fails", ConversionStep::Export},
        {"the copy does not check out", ConversionStep::Verify},
        {"the plain file cannot be moved aside", ConversionStep::MoveAside},
        {"the copy cannot be moved into place", ConversionStep::MoveIntoPlace},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QFile::remove(dbPath());
        writeOlderFile(dbPath());
        // The hook fails the named step whenever it returns true. It is cleared before closing, so
        // the recovery start below runs without faults.
        setConversionFaultHook([&](ConversionStep step) { return step == row.step; });
        EXPECT_THROW(openBooks(), ZuboError);
        setConversionFaultHook({});
        closeBooks();
        // After any failed step, the original plain file is back at the database path with all
        // three credit notes. Neither the .encrypting nor the .temp file is left beside it.
        EXPECT_TRUE(isPlainDatabase(dbPath()));
        EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral(".encrypting")));
        EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral(".temp")));
        {
            Database plain(dbPath(), 0);
            EXPECT_EQ(plain.scalar(QStringLiteral("SELECT COUNT(*) FROM credit_notes")).toInt(), 3);
        }
        // The next start converts and finds every row.
        expectUpgradedBooks(openBooks());
        closeBooks();
    }
}

TEST_F(OlderFileTest, APlainCopyThatCannotBeRemovedAfterwardsDoesNotFailTheStart) {
    writeOlderFile(dbPath());
    // Only the last step, removing the plain copy, is made to fail. The encrypted books are
    // already in place by then, so the start must succeed.
    setConversionFaultHook(
        [](ConversionStep step) { return step == ConversionStep::RemoveLeftover; });
    Books& books = openBooks();
    setConversionFaultHook({});
    EXPECT_FALSE(isPlainDatabase(books.db_path));
    EXPECT_EQ(books.sales.size(), 2u);
    closeBooks();
    // The books are encrypted and complete, so the leftover is neither converted again nor
    // removed (it could be the only full copy after a conversion of another kind broke off).
    expectUpgradedBooks(openBooks(), true);
}

// Each case leaves the plain books at .temp, as a conversion broken off after moving the plain
// file aside would, with the database path missing, empty, or an encrypted file without tables.
TEST_F(OlderFileTest, APlainCopyLeftByAnInterruptedConversionIsConverted) {
    struct Row {
        const char* what;
        std::function<void(const QString&)> leaveDatabase;
    };
    const Row rows[] = {
        {"database missing", [](const QString&) {}},
        {"database of zero bytes",
         [](const QString& path) {
             // Opening for writing creates a file of zero bytes; it is closed when f goes out of
             // scope.
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"encrypted database without tables",
         [](const QString& path) {
             // Creating and dropping a table forces the key to be written, so the file is
             // encrypted with the right key but holds no tables.
             Database shell(path);
             shell.key(databasePassphrase(installationFingerprint()));
             shell.execute(QStringLiteral("CREATE TABLE x (y)"));
             shell.execute(QStringLiteral("DROP TABLE x"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QFile::remove(dbPath());
        writeOlderFile(dbPath() + QStringLiteral(".temp"));
        row.leaveDatabase(dbPath());
        // In each case the start must take the books from .temp and convert them with every row,
        // leaving no plain copy behind.
        expectUpgradedBooks(openBooks());
        closeBooks();
    }
}

}  // namespace
