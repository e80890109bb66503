// The start-up upgrade that gives the sales, purchases and notes of an older file the state and
// GSTIN of their party's master: found as the look-ups find a party (trimmed, any case, letters
// beyond ASCII too, the later of two equal names), empty for a party without a ledger, filled
// once, and without the firm's state, so books read before the sign-in get it too.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "store/books_fixture.h"
#include "store/books_read_ahead.h"
#include "store/voucher_entries.h"

namespace zubo {
namespace {

class PartyDetailsUpgradeTest : public testing::BooksTest {
protected:
    // A plain file of the version before the two columns: ledgers with their state, sales and
    // purchases with their GST split, and notes of an older version still.
    void writeOlderFile() {
        QDir().mkpath(QFileInfo(dbPath()).absolutePath());
        Database db(dbPath());
        const char* const script[] = {
            "CREATE TABLE ledgers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, group_name "
            "TEXT, closing_type TEXT, closing_amount REAL, bank_account TEXT, bank_branch TEXT, "
            "bank_ifsc TEXT, address TEXT, gst_number TEXT, gst_type TEXT, state TEXT)",
            "INSERT INTO ledgers (name, group_name, closing_type, closing_amount, gst_number, "
            "state) VALUES ('Patil Stores', 'Sundry Debtors', 'DR', 0, '27AAAPP1234A1Z5', "
            "'Maharashtra')",
            "INSERT INTO ledgers (name, group_name, closing_type, closing_amount, gst_number, "
            "state) VALUES ('Kaveri Foods', 'Sundry Debtors', 'DR', 0, NULL, 'Karnataka')",
            // The same key again: the look-ups find this later one.
            "INSERT INTO ledgers (name, group_name, closing_type, closing_amount, gst_number, "
            "state) VALUES ('KAVERI FOODS ', 'Sundry Creditors', 'CR', 0, '32AAAKF1234A1Z5', "
            "'Kerala')",
            "INSERT INTO ledgers (name, group_name, closing_type, closing_amount, gst_number, "
            "state) VALUES ('Éclair Bakers', 'Sundry Debtors', 'DR', 0, '', 'Goa')",
            "CREATE TABLE sales (id INTEGER PRIMARY KEY AUTOINCREMENT, invoice_no TEXT, "
            "customer TEXT, taxable_amount REAL, gst_amount REAL, total_amount REAL, date TEXT, "
            "items TEXT, payment_mode TEXT, round_off REAL DEFAULT 0, narration TEXT, "
            "settlement_ledger TEXT, gst_split TEXT)",
            "INSERT INTO sales (invoice_no, customer, taxable_amount, gst_amount, total_amount, "
            "date, items, payment_mode, gst_split) VALUES ('INV-1', ' patil stores ', 100, 18, "
            "118, '2025-04-01', '', 'Credit', 'IGST')",
            "INSERT INTO sales (invoice_no, customer, taxable_amount, gst_amount, total_amount, "
            "date, items, payment_mode, gst_split) VALUES ('INV-2', 'kaveri foods', 100, 18, 118, "
            "'2025-04-01', '', 'Credit', 'IGST')",
            "INSERT INTO sales (invoice_no, customer, taxable_amount, gst_amount, total_amount, "
            "date, items, payment_mode, gst_split) VALUES ('INV-3', 'ÉCLAIR BAKERS', 100, 18, "
            "118, '2025-04-01', '', 'Credit', 'IGST')",
            "INSERT INTO sales (invoice_no, customer, taxable_amount, gst_amount, total_amount, "
            "date, items, payment_mode, gst_split) VALUES ('INV-4', 'Walk-in', 100, 18, 118, "
            "'2025-04-01', '', 'Cash', 'CGST_SGST')",
            "INSERT INTO sales (invoice_no, customer, taxable_amount, gst_amount, total_amount, "
            "date, items, payment_mode, gst_split) VALUES ('INV-5', NULL, 100, 18, 118, "
            "'2025-04-01', '', 'Cash', 'CGST_SGST')",
            "CREATE TABLE purchases (id INTEGER PRIMARY KEY AUTOINCREMENT, invoice_no TEXT, "
            "supplier TEXT, payment_mode TEXT, date TEXT, taxable_amount REAL, gst_amount REAL, "
            "net_amount REAL, items TEXT, round_off REAL DEFAULT 0, narration TEXT, "
            "settlement_ledger TEXT, gst_split TEXT)",
            "INSERT INTO purchases (invoice_no, supplier, payment_mode, date, taxable_amount, "
            "gst_amount, net_amount, items, gst_split) VALUES ('B-7', 'Patil Stores', 'Credit', "
            "'2025-04-01', 10, 1.8, 11.8, '', 'IGST')",
        };
        for (const char* sql : script) db.execute(QString::fromUtf8(sql));
        db.commit();
    }

    static QStringList kept(Database& db, const char* table, const char* number) {
        QStringList out;
        Statement st = db.prepare(QStringLiteral("SELECT %1, party_state, party_gstin FROM %2 "
                                                 "ORDER BY id")
                                      .arg(QLatin1String(number), QLatin1String(table)));
        while (st.step()) {
            out << st.text(0) + QLatin1Char('=') +
                       (st.isNull(1) ? QStringLiteral("NULL") : st.text(1)) + QLatin1Char('|') +
                       (st.isNull(2) ? QStringLiteral("NULL") : st.text(2));
        }
        return out;
    }
};

const QStringList kSalesKept = {"INV-1=Maharashtra|27AAAPP1234A1Z5", "INV-2=Kerala|32AAAKF1234A1Z5",
                                "INV-3=Goa|", "INV-4=|", "INV-5=|"};
const QStringList kPurchasesKept = {"B-7=Maharashtra|27AAAPP1234A1Z5"};

TEST_F(PartyDetailsUpgradeTest, OlderVouchersGetTheirPartysMasterOnce) {
    writeOlderFile();
    const QVariantMap firm{{QStringLiteral("gstin"), QStringLiteral("08AAAAA0000A1Z5")}};
    {
        Books& books = openBooks(firm);
        EXPECT_EQ(kept(books.conn(), "sales", "invoice_no"), kSalesKept);
        EXPECT_EQ(kept(books.conn(), "purchases", "invoice_no"), kPurchasesKept);
        // What the lists hold, and what a reader of the voucher takes.
        ASSERT_EQ(books.sales.size(), 5u);
        EXPECT_EQ(textOf(books.sales[1]->party_state), QStringLiteral("Kerala"));
        const PartyDetails d = voucher_party_details(books, view_of(*books.sales[0]));
        EXPECT_EQ(d.state, QStringLiteral("Maharashtra"));
        EXPECT_EQ(d.gstin, QStringLiteral("27AAAPP1234A1Z5"));
        // The masters move; nothing fills the columns again.
        books.conn().execute(
            QStringLiteral("UPDATE ledgers SET state = 'Delhi', gst_number = '07AAAAA1111A1Z5'"));
        books.conn().commit();
        closeBooks();
    }
    Books& books = openBooks(firm);
    EXPECT_EQ(kept(books.conn(), "sales", "invoice_no"), kSalesKept);
    EXPECT_EQ(kept(books.conn(), "purchases", "invoice_no"), kPurchasesKept);
    EXPECT_EQ(kept(books.conn(), "debit_notes", "note_no"), QStringList());
}

// The step asks nothing of the firm: a file that lacks only these columns is upgraded by the
// reading ahead of the sign-in.
TEST_F(PartyDetailsUpgradeTest, BooksReadBeforeTheSignInGetThemToo) {
    writeOlderFile();
    start_reading_books_ahead();
    std::unique_ptr<Books> ahead = take_books_read_ahead({});
    ASSERT_TRUE(ahead);
    EXPECT_EQ(kept(ahead->conn(), "sales", "invoice_no"), kSalesKept);
    ASSERT_EQ(ahead->purchases.size(), 1u);
    EXPECT_EQ(textOf(ahead->purchases[0]->party_gstin), QStringLiteral("27AAAPP1234A1Z5"));
}

}  // namespace
}  // namespace zubo
