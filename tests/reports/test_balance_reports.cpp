// The balance, statement and stock reports without a window: the party balances (order,
// colours, total line, zero and negative balances); the Ledger Report of one ledger of each
// group over one voucher of every kind, the opening side and the entries before the period; the
// Item Ledger beside the Stock Summary on one stock fixture (a name inside a longer name, letter
// case, later sales, stock journals, unreadable quantities, names holding "(" or "\", an empty
// item); and posted books, where every statement must end at the balance or quantity the
// posting left.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "common/numbers.h"
#include "reports/balance_reports.h"
#include "reports/voucher_reports.h"
#include "store/books_fixture.h"
#include "store/voucher_entries.h"
#include "support/qstring_printing.h"
#include "support/voucher_rows.h"

namespace {

using namespace zubo::reports;
using namespace testing_support;

const QString kRupee = QString(QChar(0x20B9));
QString rs(const char* amount) { return amount[0] ? kRupee + QLatin1String(amount) : QString(); }

QStringList rowTexts(const ReportTable& t, std::size_t row) {
    QStringList texts;
    for (const ReportCell& c : t.rows[row].cells) texts << c.text;
    return texts;
}

const Period kApril{QDate(2025, 4, 1), QDate(2025, 4, 30)};

zubo::LedgerPtr ledger(zubo::Books& books, const QString& name, const QString& group) {
    for (const zubo::LedgerPtr& l : books.ledgers)
        if (l->name.toString() == name) return l;
    return addParty(books, name, QString(), QString(), group);
}

void stockItem(zubo::Books& books, const char* name, const char* qty, const char* price) {
    auto item = std::make_shared<zubo::InventoryItemRecord>();
    item->name = QString::fromUtf8(name);
    item->opening_qty = QLatin1String(qty);
    item->purchase_price = QLatin1String(price);
    books.inventory_items.push_back(item);
}

class BalanceReportTest : public zubo::testing::BooksTest {
protected:
    zubo::Books& books() { return openBooks({{"gstin", "08AAAAA0000A1Z5"}}); }
    ReportTable build(const QString& report, const Period& p = kApril, const QString& ledger = {},
                      const QString& item = {}) {
        return build_report(*books_, ReportRequest{report, p, std::nullopt, ledger, item});
    }
};

// ---------------------------------------------------------------------------------------------
// Receivables and Payables

TEST_F(BalanceReportTest, PartyBalancesListDuePartiesFirstByNameWithTheirColoursAndTotals) {
    zubo::Books& b = books();
    b.ledgers.clear();
    const struct {
        const char* name;
        const char* group;
        const char* side;
        QVariant amount;
    } parties[] = {
        {"zeta", "Sundry Debtors", "DR", 100.0},
        {"beta", "Sundry Debtors", "CR", 500.0},  // an advance
        {"Alpha", "Sundry Debtors", "DR", 50.0},
        {"Gamma", "Sundry Debtors", "DR", -200.0},  // negative: the other side
        {"Zero", "Sundry Debtors", "DR", 0.0},      // left out
        {"Delta", "Sundry Debtors", " ", "30"},     // no side reads DR; a typed amount
        {"Omega", "sundry debtors", "DR", 70.0},    // groups compare exactly
        {"Supplier A", "Sundry Creditors", "CR", 70.0},
        {"Supplier B", "Sundry Creditors", "cr", -5.0},
    };
    for (const auto& p : parties) {
        zubo::LedgerPtr l = addParty(b, QLatin1String(p.name), QStringLiteral("08X"),
                                     QStringLiteral("Rajasthan"), QLatin1String(p.group));
        l->closing_type = QLatin1String(p.side);
        l->closing_amount = p.amount;
    }

    const ReportTable r = build(QStringLiteral("Receivables"));
    EXPECT_EQ(r.headers,
              (QStringList{"Party", "GSTIN", "State", "Balance Type", "Outstanding", "Status"}));
    const QStringList expected[] = {
        {"Alpha", "08X", "Rajasthan", "DR", "Rs. 50.00", "Receivable"},
        {"Delta", "08X", "Rajasthan", "DR", "Rs. 30.00", "Receivable"},
        {"zeta", "08X", "Rajasthan", "DR", "Rs. 100.00", "Receivable"},
        {"beta", "08X", "Rajasthan", "CR", "Rs. 500.00", "Advance / Adjustment"},
        {"Gamma", "08X", "Rajasthan", "CR", "Rs. 200.00", "Advance / Adjustment"},
    };
    ASSERT_EQ(r.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        EXPECT_EQ(rowTexts(r, i), expected[i]) << i;
        EXPECT_EQ(normalized_payload(r.rows[i].payload),
                  (QVariantMap{{"ledger_name", expected[i][0]}}));
        const bool due = i < 3;
        for (const ReportCell& c : r.rows[i].cells) {
            EXPECT_EQ(c.background, due ? "#dcfce7" : "#fef3c7") << i;
            EXPECT_EQ(c.foreground, due ? "#166534" : "#92400e") << i;
        }
    }
    EXPECT_EQ(r.total_text,
              QStringLiteral(
                  "Total Receivables: Rs. 180.00 | Advance/Adjustment: Rs. 700.00 | Parties: 5"));
    EXPECT_TRUE(r.sizing.stretches(0));
    EXPECT_EQ(r.sizing.width_of(4), 100);

    const ReportTable p = build(QStringLiteral("Payables"));
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(rowTexts(p, 0).mid(3), (QStringList{"CR", "Rs. 70.00", "Payable"}));
    EXPECT_EQ(rowTexts(p, 1).mid(3), (QStringList{"DR", "Rs. 5.00", "Advance / Adjustment"}));
    EXPECT_EQ(
        p.total_text,
        QStringLiteral("Total Payables: Rs. 70.00 | Advance/Adjustment: Rs. 5.00 | Parties: 2"));
}

// Balances an older version kept unrounded: each row and the totals to the paisa as shown, a
// balance of less than half a paisa not listed.
TEST_F(BalanceReportTest, PartyBalancesBeyondThePaisaAddAsShown) {
    zubo::Books& b = books();
    b.ledgers.clear();
    const struct {
        const char* name;
        const char* side;
        double amount;
    } parties[] = {
        {"A", "DR", 10.004}, {"B", "DR", 20.004}, {"C", "DR", 0.003},
        {"D", "CR", 5.0049}, {"E", "CR", 7.0049},
    };
    for (const auto& p : parties) {
        zubo::LedgerPtr l = addParty(b, QLatin1String(p.name), QString(), QString(),
                                     QStringLiteral("Sundry Debtors"));
        l->closing_type = QLatin1String(p.side);
        l->closing_amount = p.amount;
    }
    const ReportTable r = build(QStringLiteral("Receivables"));
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(rowTexts(r, 0)[4], QStringLiteral("Rs. 10.00"));
    EXPECT_EQ(r.total_text,
              QStringLiteral(
                  "Total Receivables: Rs. 30.00 | Advance/Adjustment: Rs. 12.00 | Parties: 4"));
}

// ---------------------------------------------------------------------------------------------
// Ledger Report

// One voucher of every kind in April (and a sale in May), seen from one ledger of each group.
class LedgerReportTest : public BalanceReportTest {
protected:
    void SetUp() override {
        BalanceReportTest::SetUp();
        zubo::Books& b = books();
        zubo::LedgerPtr mehta = ledger(b, "Mehta Traders", "Sundry Debtors");
        mehta->opening_type = QStringLiteral("DR");
        mehta->opening_amount = 1000.0;
        ledger(b, "Gupta Supplies", "Sundry Creditors");
        ledger(b, "HDFC Bank", "Bank Accounts");
        zubo::Database& db = b.conn();
        addSale(db, "INV-001", "Mehta Traders", "2025-04-05", 1000, 180, 1180, "Credit");
        addSale(db, "INV-002", "CASH SALE", "2025-04-06", 500, 90, 590, "Cash");
        addSale(db, "INV-003", "Walk-in", "2025-04-07", 200, 0, 200, "Bank");
        addSale(db, "INV-004", "Mehta Traders", "2025-04-08", 100, 18, 118, "Cash");
        addSale(db, "INV-005", "Mehta Traders", "2025-05-02", 10, 0, 10, "Credit");
        addVoucher(db, "purchases", "PB-1", "Gupta Supplies", "2025-04-03", 800, 144, 944,
                   "Credit");
        addVoucher(db, "purchases", "PB-2", "Gupta Supplies", "2025-04-09", 100, 18, 118, "Cash");
        addVoucher(db, "credit_notes", "CN-001", "Mehta Traders", "2025-04-10", 100, 18, 118,
                   "Credit");
        addVoucher(db, "debit_notes", "DN-001", "Gupta Supplies", "2025-04-11", 50, 9, 59, "Cash");
        addVoucher(db, "debit_notes", "DN-002", "Gupta Supplies", "2025-04-14", 20, 3.6, 23.6,
                   "Credit");
        addReceipt(db, "receipts", "RCPT-001", "Mehta Traders", "CASH", "2025-04-12", 500, "part");
        addReceipt(db, "payments", "PMT-001", "Gupta Supplies", "CASH", "2025-04-13", 300);
        addJournal(db, "JV-001", "Mehta Traders", "SALES", "2025-04-05", 50);
        db.commit();
        loadVouchers(b);
    }
};

TEST_F(LedgerReportTest, EachGroupSeesItsOwnVouchersInDateThenStorageOrder) {
    using Rows = std::vector<QStringList>;
    const Rows opening0 = {{"", "Opening", "", "Opening Balance", rs("0.00"), "", "DR 0.00", ""}};
    const Rows opening0Cr = {{"", "Opening", "", "Opening Balance", "", rs("0.00"), "CR 0.00", ""}};
    auto rows = [&](Rows head, const Rows& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const struct {
        const char* ledger;
        std::vector<QStringList> rows;
        const char* closing;
    } cases[] = {
        // A customer: its receipts, payments and journal lines, and only its Credit sales and
        // notes.
        {"Mehta Traders",
         {{"", "Opening", "", "Opening Balance", rs("1000.00"), "", "DR 1000.00", ""},
          {"05-04-2025", "Journal", "JV-001", "SALES", rs("50.00"), "", "DR 1050.00", ""},
          {"05-04-2025", "Sales", "INV-001", "To Sales A/c (Credit Sale)", rs("1180.00"), "",
           "DR 2230.00", ""},
          {"10-04-2025", "Credit Note", "CN-001", "By Sales Return A/c (Sales Return)", "",
           rs("118.00"), "DR 2112.00", ""},
          {"12-04-2025", "Receipt", "RCPT-001", "CASH (part)", "", rs("500.00"), "DR 1612.00", ""}},
         "Closing Balance: DR Rs. 1612.00"},
        {"Gupta Supplies",
         rows(opening0,
              {{"03-04-2025", "Purchase", "PB-1", "By Purchase A/c (Credit Purchase)", "",
                rs("944.00"), "CR 944.00", ""},
               {"13-04-2025", "Payment", "PMT-001", "CASH", rs("300.00"), "", "CR 644.00", ""},
               {"14-04-2025", "Debit Note", "DN-002", "To Purchase Return A/c (Purchase Return)",
                rs("23.60"), "", "CR 620.40", ""}}),
         "Closing Balance: CR Rs. 620.40"},
        // Every sale of the period, whoever it went to, and the journal line naming the ledger.
        {"SALES",
         rows(
             opening0Cr,
             {{"05-04-2025", "Journal", "JV-001", "Mehta Traders", "", rs("50.00"), "CR 50.00", ""},
              {"05-04-2025", "Sales", "INV-001", "By Mehta Traders", "", rs("1000.00"),
               "CR 1050.00", ""},
              {"06-04-2025", "Sales", "INV-002", "By CASH SALE", "", rs("500.00"), "CR 1550.00",
               ""},
              {"07-04-2025", "Sales", "INV-003", "By Walk-in", "", rs("200.00"), "CR 1750.00", ""},
              {"08-04-2025", "Sales", "INV-004", "By Mehta Traders", "", rs("100.00"), "CR 1850.00",
               ""},
              {"10-04-2025", "Credit Note", "CN-001", "To Mehta Traders", rs("100.00"), "",
               "CR 1750.00", ""}}),
         "Closing Balance: CR Rs. 1750.00"},
        // A tax ledger holds its own half of the tax (every party is within the state): the
        // output ledger the sales and credit notes, the input ledger the purchases and debit notes.
        {"CGST OUTPUT",
         rows(opening0Cr,
              {{"05-04-2025", "Sales", "INV-001", "By Mehta Traders (Output Tax)", "", rs("90.00"),
                "CR 90.00", ""},
               {"06-04-2025", "Sales", "INV-002", "By CASH SALE (Output Tax)", "", rs("45.00"),
                "CR 135.00", ""},
               {"08-04-2025", "Sales", "INV-004", "By Mehta Traders (Output Tax)", "", rs("9.00"),
                "CR 144.00", ""},
               {"10-04-2025", "Credit Note", "CN-001", "To Mehta Traders (Output Tax Reversal)",
                rs("9.00"), "", "CR 135.00", ""}}),
         "Closing Balance: CR Rs. 135.00"},
        {"CGST INPUT",
         rows(opening0,
              {{"03-04-2025", "Purchase", "PB-1", "To Gupta Supplies (Input Tax)", rs("72.00"), "",
                "DR 72.00", ""},
               {"09-04-2025", "Purchase", "PB-2", "To Gupta Supplies (Input Tax)", rs("9.00"), "",
                "DR 81.00", ""},
               {"11-04-2025", "Debit Note", "DN-001", "By Gupta Supplies (Input Tax Reversal)", "",
                rs("4.50"), "DR 76.50", ""},
               {"14-04-2025", "Debit Note", "DN-002", "By Gupta Supplies (Input Tax Reversal)", "",
                rs("1.80"), "DR 74.70", ""}}),
         "Closing Balance: DR Rs. 74.70"},
        // Nothing in the period: the balance of nothing stands on the ledger's own side.
        {"IGST OUTPUT", opening0Cr, "Closing Balance: CR Rs. 0.00"},
        // The cash vouchers, all posted to CASH (the only cash ledger), and the cash receipt and
        // payment.
        {"CASH",
         rows(opening0,
              {{"06-04-2025", "Sales", "INV-002", "To Sales A/c (CASH SALE)", rs("590.00"), "",
                "DR 590.00", ""},
               {"08-04-2025", "Sales", "INV-004", "To Sales A/c (Mehta Traders)", rs("118.00"), "",
                "DR 708.00", ""},
               {"09-04-2025", "Purchase", "PB-2", "By Purchase A/c (Gupta Supplies)", "",
                rs("118.00"), "DR 590.00", ""},
               {"11-04-2025", "Debit Note", "DN-001", "To Purchase Return A/c (Gupta Supplies)",
                rs("59.00"), "", "DR 649.00", ""},
               {"12-04-2025", "Receipt", "RCPT-001", "Mehta Traders (part)", rs("500.00"), "",
                "DR 1149.00", ""},
               {"13-04-2025", "Payment", "PMT-001", "Gupta Supplies", "", rs("300.00"), "DR 849.00",
                ""}}),
         "Closing Balance: DR Rs. 849.00"},
        {"HDFC Bank",
         rows(opening0, {{"07-04-2025", "Sales", "INV-003", "To Sales A/c (Walk-in)", rs("200.00"),
                          "", "DR 200.00", ""}}),
         "Closing Balance: DR Rs. 200.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ledger);
        const ReportTable t =
            build(QStringLiteral("Ledger Report"), kApril, QString::fromUtf8(c.ledger));
        ASSERT_EQ(t.rows.size(), c.rows.size());
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            EXPECT_EQ(rowTexts(t, i), c.rows[i]) << i;
            // The opening and journal rows carry nothing; every other row its voucher.
            const QString type = c.rows[i][1];
            const QVariantMap want = type == "Opening" || type == "Journal"
                                         ? QVariantMap{}
                                         : voucherRowPayload(c.rows[i][2], type);
            EXPECT_EQ(normalized_payload(t.rows[i].payload), want) << i;
        }
        EXPECT_EQ(t.total_text, QLatin1String(c.closing));
        EXPECT_EQ(t.sizing.width_of(7), 150);
        EXPECT_TRUE(t.sizing.stretches(3));
    }
}

TEST_F(LedgerReportTest, ANameThatIsNoLedgerExactlyGivesTheHeadersAlone) {
    for (const char* name : {"mehta traders", "Mehta Traders ", "", "Nobody"}) {
        const ReportTable t = build(QStringLiteral("Ledger Report"), kApril, QLatin1String(name));
        EXPECT_EQ(t.headers, (QStringList{"Date", "Type", "Ref No", "Particulars", "Debit",
                                          "Credit", "Balance", "Actions"}));
        EXPECT_TRUE(t.rows.empty()) << name;
        EXPECT_EQ(t.total_text, QStringLiteral("Total Amount: Rs. 0.00"));
    }
}

TEST_F(BalanceReportTest, OpeningSideReadsDrUnlessCrForTheCellAndTheBalance) {
    zubo::Books& b = books();
    zubo::LedgerPtr l = ledger(b, "Office Rent", "Indirect Expenses");
    addJournal(b.conn(), "JV-001", "Office Rent", "CASH", "2025-04-02", 1500);
    addJournal(b.conn(), "JV-000", "Office Rent", "CASH", "2025-03-31",
               999);  // before: in the opening
    b.conn().commit();
    loadVouchers(b);
    const struct {
        QVariant type;
        const char* debit;
        const char* credit;
        const char* balance;
        const char* closing;
    } cases[] = {
        // CR 1000 less the 999 debited before the period opens the period at CR 1.00.
        {"CR", "", "1.00", "CR 1.00", "Closing Balance: DR Rs. 1499.00"},
        {" cr ", "", "1.00", "CR 1.00", "Closing Balance: DR Rs. 1499.00"},
        {"DR", "1999.00", "", "DR 1999.00", "Closing Balance: DR Rs. 3499.00"},
        {"", "1999.00", "", "DR 1999.00", "Closing Balance: DR Rs. 3499.00"},
        {"Credit", "1999.00", "", "DR 1999.00", "Closing Balance: DR Rs. 3499.00"},
        {QVariant(), "1999.00", "", "DR 1999.00", "Closing Balance: DR Rs. 3499.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toString().toStdString());
        l->opening_type = c.type;
        l->opening_amount = 1000.0;
        const ReportTable t =
            build(QStringLiteral("Ledger Report"), kApril, QStringLiteral("Office Rent"));
        ASSERT_EQ(t.rows.size(), 2u);
        EXPECT_EQ(rowTexts(t, 0), (QStringList{"", "Opening", "", "Opening Balance", rs(c.debit),
                                               rs(c.credit), c.balance, ""}));
        EXPECT_EQ(t.total_text, QLatin1String(c.closing));
    }
}

// ---------------------------------------------------------------------------------------------
// Item Ledger and Stock Summary

// One stock fixture for both statements: a name inside a longer name (Pen, Blue Pen), a voucher
// line in another letter case (pen), a sale after and one before the period, a stock journal
// (with a line whose name is padded, which names no item), an unreadable quantity, and names
// holding "(" and "\".
class StockReportTest : public BalanceReportTest {
protected:
    void SetUp() override {
        BalanceReportTest::SetUp();
        zubo::Books& b = books();
        stockItem(b, "Pen", "10", "5");
        stockItem(b, "Blue Pen", "3.00", "8");
        stockItem(b, "Pad (A4)", "4", "20");
        stockItem(b, "C:\\Ink", "", "2");
        stockItem(b, "Idle", "0", "1");
        stockItem(b, "Stocked", "5", "1");
        stockItem(b, "Odd", "five", "x");  // neither reads as a number: 0
        zubo::Database& db = b.conn();
        auto items = [](const char* text) { return QString::fromUtf8(text); };
        addVoucher(db, "purchases", "PB-1", "Gupta", "2025-04-02", 0, 0, 0, "Credit",
                   items("Pen x20.00 @₹5.00 = ₹100.00 (GST 18.0%)\nBlue Pen x5.00 @₹8.00 = ₹40.00 "
                         "(GST 18.0%)"));
        addSale(db, "INV-000", "Mehta", "2025-03-01", 0, 0, 0, "Credit",
                items("Pen x9.00 @₹10.00 (GST 18.0%)"));
        addSale(db, "INV-001", "Mehta", "2025-04-05", 0, 0, 0, "Credit",
                items("Pen x4.00 @₹10.00 (GST 18.0%)\nLedger: Freight @₹50.00 (GST 18.0%)"));
        addSale(db, "INV-002", "Mehta", "2025-04-06", 0, 0, 0, "Cash",
                items("Blue Pen x2.00 @₹12.00 (GST 18.0%)"));
        addSale(db, "INV-003", "Mehta", "2025-04-07", 0, 0, 0, "Cash",
                items("pen x1.00 @₹10.00 (GST 18.0%)"));
        addVoucher(db, "credit_notes", "CN-001", "Mehta", "2025-04-08", 0, 0, 0, "Credit",
                   items("Pen x1.00 @₹10.00 (GST 18.0%)"));
        addVoucher(db, "debit_notes", "DN-001", "Gupta", "2025-04-09", 0, 0, 0, "Credit",
                   items("Pen x2.00 @₹5.00 (GST 18.0%)"));
        addStockJournal(
            db, "SJ-001", "2025-04-10", R"([{"name": "Pen", "qty": 3.0, "rate": 5.0}])",
            R"j([{"name": "Pad (A4)", "qty": 2.0, "rate": 20.0}, {"name": " Pad (A4) ", "qty": 7.0, "rate": 20.0}])j",
            "kit");
        addSale(db, "INV-005", "Mehta", "2025-04-11", 0, 0, 0, "Credit",
                items("Pen x1.2.3 @₹10.00 (GST 18.0%)\nPad (A4) x1.00 @₹25.00 (GST 18.0%)"));
        addSale(db, "INV-006", "Mehta", "2025-04-12", 0, 0, 0, "Credit",
                items("C:\\Ink x2.00 @₹3.00 (GST 5.0%)"));
        addSale(db, "INV-007", "Mehta", "2025-05-03", 0, 0, 0, "Credit",
                items("Pen x6.00 @₹10.00 (GST 18.0%)"));
        db.commit();
        loadVouchers(b);
    }
};

TEST_F(StockReportTest, ItemLedgerFindsTheExactNameAndClosesAtTheStockOfThePeriodsLastDay) {
    using Rows = std::vector<QStringList>;
    const struct {
        const char* item;
        Rows rows;  // after the opening row: type, ref, particulars, in, out, running
        const char* total;
    } cases[] = {
        // Only lines of exactly Pen: not Blue Pen's, not pen's; the unreadable line is out, and
        // the May sale of 6 is backed out of the current 10, so April closes at 16.
        {"Pen",
         {{"Purchase", "PB-1", "Supplier: Gupta", "20.00", "", "24.00"},
          {"Sales", "INV-001", "Customer: Mehta", "", "4.00", "20.00"},
          {"Credit Note", "CN-001", "Customer: Mehta", "1.00", "", "21.00"},
          {"Debit Note", "DN-001", "Supplier: Gupta", "", "2.00", "19.00"},
          {"Stock Journal", "SJ-001", "Consumed (Stock Journal): kit", "", "3.00", "16.00"}},
         "Opening: 4.00 | Total Inwards: 21.00 | Total Outwards: 9.00 | Closing: 16.00"},
        {"Blue Pen",
         {{"Purchase", "PB-1", "Supplier: Gupta", "5.00", "", "5.00"},
          {"Sales", "INV-002", "Customer: Mehta", "", "2.00", "3.00"}},
         "Opening: 0.00 | Total Inwards: 5.00 | Total Outwards: 2.00 | Closing: 3.00"},
        {"pen",
         {{"Sales", "INV-003", "Customer: Mehta", "", "1.00", "0.00"}},
         "Opening: 1.00 | Total Inwards: 0.00 | Total Outwards: 1.00 | Closing: 0.00"},
        {"Pad (A4)",
         {{"Stock Journal", "SJ-001", "Produced (Stock Journal): kit", "2.00", "", "5.00"},
          {"Sales", "INV-005", "Customer: Mehta", "", "1.00", "4.00"}},
         "Opening: 3.00 | Total Inwards: 2.00 | Total Outwards: 1.00 | Closing: 4.00"},
        {"C:\\Ink",
         {{"Sales", "INV-006", "Customer: Mehta", "", "2.00", "0.00"}},
         "Opening: 2.00 | Total Inwards: 0.00 | Total Outwards: 2.00 | Closing: 0.00"},
        {"Pad (", {}, "Opening: 0.00 | Total Inwards: 0.00 | Total Outwards: 0.00 | Closing: 0.00"},
        // An empty item names nothing: no movement, not every item's.
        {"", {}, "Opening: 0.00 | Total Inwards: 0.00 | Total Outwards: 0.00 | Closing: 0.00"},
        {"  ", {}, "Opening: 0.00 | Total Inwards: 0.00 | Total Outwards: 0.00 | Closing: 0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const ReportTable t =
            build(QStringLiteral("Item Ledger"), kApril, {}, QString::fromUtf8(c.item));
        EXPECT_EQ(t.headers, (QStringList{"Date", "Type", "Ref No", "Particulars", "Inwards",
                                          "Outwards", "Closing", "Actions"}));
        ASSERT_EQ(t.rows.size(), c.rows.size() + 1);
        EXPECT_EQ(rowTexts(t, 0).mid(0, 6),
                  (QStringList{"", "Opening", "", "Opening Stock", "", ""}));
        EXPECT_TRUE(normalized_payload(t.rows[0].payload).isEmpty());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const Rows::value_type& want = c.rows[i];
            EXPECT_EQ(rowTexts(t, i + 1).mid(1, 6), want) << i;
            EXPECT_EQ(normalized_payload(t.rows[i + 1].payload),
                      voucherRowPayload(want[1], want[0]))
                << i;
        }
        EXPECT_EQ(t.total_text, QLatin1String(c.total));
        EXPECT_EQ(t.sizing.width_of(0), 110);
    }
}

TEST_F(StockReportTest, StockSummaryMatchesExactNamesCountsStockJournalsAndBacksOutLaterVouchers) {
    const ReportTable t = build(QStringLiteral("Stock Summary"));
    EXPECT_EQ(t.headers, (QStringList{"Item Name", "Opening Qty", "Opening Value", "Inward Qty",
                                      "Inward Value", "Outward Qty", "Outward Value", "Closing Qty",
                                      "Closing Value"}));
    const QStringList expected[] = {
        // The stock journal's 3 consumed count out; pen's sale, Blue Pen's lines and the
        // unreadable line do not count; the May sale of 6 lifts the closing above the current 10.
        {"Pen", "4.00", rs("20.00"), "18.00", rs("90.00"), "6.00", rs("30.00"), "16.00",
         rs("80.00")},
        {"Blue Pen", "0.00", rs("0.00"), "5.00", rs("40.00"), "2.00", rs("16.00"), "3.00",
         rs("24.00")},
        // The 2 produced count in; the padded line's 7 do not.
        {"Pad (A4)", "3.00", rs("60.00"), "2.00", rs("40.00"), "1.00", rs("20.00"), "4.00",
         rs("80.00")},
        {"C:\\Ink", "2.00", rs("4.00"), "0.00", rs("0.00"), "2.00", rs("4.00"), "0.00", rs("0.00")},
        {"Stocked", "5.00", rs("5.00"), "0.00", rs("0.00"), "0.00", rs("0.00"), "5.00", rs("5.00")},
    };
    ASSERT_EQ(t.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        EXPECT_EQ(rowTexts(t, i), expected[i]) << i;
        EXPECT_TRUE(t.rows[i].payload.isEmpty());
    }
    EXPECT_EQ(t.total_text, QStringLiteral("Inventory Value: Rs. 189.00"));
    EXPECT_EQ(t.sizing.width_of(8), 150);
    EXPECT_TRUE(t.sizing.stretches(0));

    // A period after every voucher: nothing moves in it, and nothing comes after it.
    const ReportTable later =
        build(QStringLiteral("Stock Summary"), Period{QDate(2026, 1, 1), QDate(2026, 1, 31)});
    ASSERT_EQ(later.rows.size(), 4u);
    EXPECT_EQ(rowTexts(later, 0), (QStringList{"Pen", "10.00", rs("50.00"), "0.00", rs("0.00"),
                                               "0.00", rs("0.00"), "10.00", rs("50.00")}));
}

// For any period, past ones too, the Item Ledger opens and closes where the Stock Summary does:
// both back out what vouchers dated after the period moved.
TEST_F(StockReportTest, ItemLedgerOpensAndClosesWithTheStockSummaryForEveryPeriod) {
    const Period periods[] = {kApril,
                              {QDate(2025, 3, 1), QDate(2025, 3, 31)},
                              {QDate(2025, 4, 1), QDate(2025, 4, 6)},
                              {QDate(2025, 4, 10), QDate(2025, 5, 31)}};
    for (const Period& p : periods) {
        SCOPED_TRACE(p.from.toString(Qt::ISODate).toStdString());
        const ReportTable summary = build(QStringLiteral("Stock Summary"), p);
        ASSERT_FALSE(summary.rows.empty());
        for (std::size_t i = 0; i < summary.rows.size(); ++i) {
            const QString item = summary.text(i, 0);
            SCOPED_TRACE(item.toStdString());
            const ReportTable ledger = build(QStringLiteral("Item Ledger"), p, {}, item);
            EXPECT_EQ(ledger.text(0, 6), summary.text(i, 1));
            EXPECT_TRUE(
                ledger.total_text.endsWith(QStringLiteral("Closing: ") + summary.text(i, 7)))
                << ledger.total_text.toStdString();
            EXPECT_EQ(ledger.text(ledger.rows.size() - 1, 6), summary.text(i, 7));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Posted books: every statement ends where the posting left the books

// Vouchers that go through the posting as a save does (each record joins its list and its
// entries move the ledgers and the stock), around 20 May 2026: in April a credit sale of 2 Pen to
// Mehta Traders and his receipt of 500; in May a credit sale of 1 Bars Pen for 100.40 rounded to
// 100.00, a purchase of 4 Pen from Gupta Supplies with a freight ledger line of 50, his second
// receipt, and a stock journal turning 3 Pen into 2 Bars Pen.
class PostedBooksTest : public BalanceReportTest {
protected:
    const QDate today{2026, 5, 20};
    const Period thisMonth = *preset_period(QStringLiteral("this_month"), today);

    void SetUp() override {
        BalanceReportTest::SetUp();
        zubo::Books& b = books();
        zubo::LedgerPtr mehta = ledger(b, "Mehta Traders", "Sundry Debtors");
        mehta->opening_type = mehta->closing_type = QStringLiteral("DR");
        mehta->opening_amount = mehta->closing_amount = 1000.0;
        ledger(b, "Gupta Supplies", "Sundry Creditors")->opening_type = QStringLiteral("CR");
        ledger(b, "Freight", "Indirect Expenses");
        b._rebuild_ledger_indexes();
        stockItem(b, "Pen", "10.00", "5");
        stockItem(b, "Bars Pen", "5.00", "8");

        sale("INV-1", "2026-04-10", 1000, 180, 1180,
             QStringLiteral("Pen x2.00 @₹500.00 (GST 18.0%)"));
        receipt("RCPT-1", "2026-04-20", 500, "");
        sale("INV-2", "2026-05-05", 100.40, 0, 100.00,
             QStringLiteral("Bars Pen x1.00 @₹100.40 (GST 0.0%)"));
        auto p = std::make_shared<zubo::PurchaseRecord>();
        p->invoice_no = QStringLiteral("PB-1");
        p->supplier = QStringLiteral("Gupta Supplies");
        p->payment_mode = QStringLiteral("Credit");
        p->date = QStringLiteral("2026-05-08");
        p->taxable_amount = 150.0;
        p->gst_amount = 27.0;
        p->net_amount = 177.0;
        p->items = QStringLiteral(
            "Pen x4.00 @₹25.00 = ₹100.00 (GST 18.0%)\nLedger: Freight @₹50.00 (GST 18.0%)");
        post(b.purchases, p);
        receipt("RCPT-2", "2026-05-12", 200, "cheque");
        auto sj = std::make_shared<zubo::StockJournalRecord>();
        sj->voucher_no = QStringLiteral("SJ-1");
        sj->date = QStringLiteral("2026-05-15");
        sj->narration = QStringLiteral("assembly");
        sj->consumption_items = {{QStringLiteral("Pen"), 3.0, 25.0}};
        sj->production_items = {{QStringLiteral("Bars Pen"), 2.0, 37.5}};
        post(b.stock_journals, sj);
    }

    template <class R>
    void post(std::vector<std::shared_ptr<R>>& list, const std::shared_ptr<R>& record) {
        list.push_back(record);
        books_->post_entries(zubo::voucher_entries(*books_, *record));
    }
    void sale(const char* no, const char* date, double taxable, double gst, double total,
              const QString& items) {
        auto s = std::make_shared<zubo::SaleRecord>();
        s->invoice_no = QLatin1String(no);
        s->customer = QStringLiteral("Mehta Traders");
        s->payment_mode = QStringLiteral("Credit");
        s->date = QLatin1String(date);
        s->taxable_amount = taxable;
        s->gst_amount = gst;
        s->total_amount = total;
        s->items = items;
        post(books_->sales, s);
    }
    void receipt(const char* no, const char* date, double amount, const char* narration) {
        auto r = std::make_shared<zubo::ReceiptRecord>();
        r->voucher_no = QLatin1String(no);
        r->received_from = QStringLiteral("Mehta Traders");
        r->deposit_to = QStringLiteral("CASH");
        r->date = QLatin1String(date);
        r->amount = amount;
        r->narration = QLatin1String(narration);
        post(books_->receipts, r);
    }
};

TEST_F(PostedBooksTest, LedgerReportOfThisMonthOpensAfterEarlierEntriesAndClosesAtTheBalance) {
    using Rows = std::vector<QStringList>;
    const struct {
        const char* ledger;
        Rows rows;
    } cases[] = {
        // April's sale and receipt are in the opening: 1000 + 1180 - 500.
        {"Mehta Traders",
         {{"", "Opening", "", "Opening Balance", rs("1680.00"), "", "DR 1680.00", ""},
          {"05-05-2026", "Sales", "INV-2", "To Sales A/c (Credit Sale)", rs("100.00"), "",
           "DR 1780.00", ""},
          {"12-05-2026", "Receipt", "RCPT-2", "CASH (cheque)", "", rs("200.00"), "DR 1580.00",
           ""}}},
        // The round-off that made 100.40 a whole 100.00.
        {"Round Off",
         {{"", "Opening", "", "Opening Balance", rs("0.00"), "", "DR 0.00", ""},
          {"05-05-2026", "Sales", "INV-2", "To Mehta Traders (Round Off)", rs("0.40"), "",
           "DR 0.40", ""}}},
        // SALES takes the taxable value, unrounded; April's sale is in its opening.
        {"SALES",
         {{"", "Opening", "", "Opening Balance", "", rs("1000.00"), "CR 1000.00", ""},
          {"05-05-2026", "Sales", "INV-2", "By Mehta Traders", "", rs("100.40"), "CR 1100.40",
           ""}}},
        // The freight line is the freight ledger's, and PURCHASE has the rest of the taxable value.
        {"Freight",
         {{"", "Opening", "", "Opening Balance", rs("0.00"), "", "DR 0.00", ""},
          {"08-05-2026", "Purchase", "PB-1", "To Gupta Supplies", rs("50.00"), "", "DR 50.00",
           ""}}},
        {"PURCHASE",
         {{"", "Opening", "", "Opening Balance", rs("0.00"), "", "DR 0.00", ""},
          {"08-05-2026", "Purchase", "PB-1", "To Gupta Supplies", rs("100.00"), "", "DR 100.00",
           ""}}},
        {"Gupta Supplies",
         {{"", "Opening", "", "Opening Balance", "", rs("0.00"), "CR 0.00", ""},
          {"08-05-2026", "Purchase", "PB-1", "By Purchase A/c (Credit Purchase)", "", rs("177.00"),
           "CR 177.00", ""}}},
        {"SGST INPUT",
         {{"", "Opening", "", "Opening Balance", rs("0.00"), "", "DR 0.00", ""},
          {"08-05-2026", "Purchase", "PB-1", "To Gupta Supplies (Input Tax)", rs("13.50"), "",
           "DR 13.50", ""}}},
        // Nothing posted to it: its own side, as the ledger keeps it.
        {"IGST OUTPUT", {{"", "Opening", "", "Opening Balance", "", rs("0.00"), "CR 0.00", ""}}},
        {"CASH",
         {{"", "Opening", "", "Opening Balance", rs("500.00"), "", "DR 500.00", ""},
          {"12-05-2026", "Receipt", "RCPT-2", "Mehta Traders (cheque)", rs("200.00"), "",
           "DR 700.00", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ledger);
        const zubo::LedgerPtr l = books_->find_ledger_by_name(QLatin1String(c.ledger));
        ASSERT_TRUE(l);
        const ReportTable t =
            build(QStringLiteral("Ledger Report"), thisMonth, QLatin1String(c.ledger));
        ASSERT_EQ(t.rows.size(), c.rows.size());
        for (std::size_t i = 0; i < t.rows.size(); ++i) EXPECT_EQ(rowTexts(t, i), c.rows[i]) << i;
        // The month runs to today: the statement ends at the ledger's balance.
        EXPECT_EQ(t.total_text, QStringLiteral("Closing Balance: ") + l->closing_type.toString() +
                                    QStringLiteral(" Rs. ") +
                                    zubo::fixed(l->closing_amount.toDouble()));
    }
}

TEST_F(PostedBooksTest, StockStatementsCountTheStockJournalAndExactNamesAndCloseAtTheStock) {
    // Bars Pen's lines are not Pen's; the stock journal moves both.
    const ReportTable pen =
        build(QStringLiteral("Item Ledger"), thisMonth, {}, QStringLiteral("Pen"));
    ASSERT_EQ(pen.rows.size(), 3u);
    EXPECT_EQ(rowTexts(pen, 1), (QStringList{"08-05-2026", "Purchase", "PB-1",
                                             "Supplier: Gupta Supplies", "4.00", "", "12.00", ""}));
    EXPECT_EQ(rowTexts(pen, 2),
              (QStringList{"15-05-2026", "Stock Journal", "SJ-1",
                           "Consumed (Stock Journal): assembly", "", "3.00", "9.00", ""}));
    EXPECT_EQ(pen.total_text,
              QStringLiteral(
                  "Opening: 8.00 | Total Inwards: 4.00 | Total Outwards: 3.00 | Closing: 9.00"));

    const ReportTable summary = build(QStringLiteral("Stock Summary"), thisMonth);
    const QStringList expected[] = {
        {"Pen", "8.00", rs("40.00"), "4.00", rs("20.00"), "3.00", rs("15.00"), "9.00", rs("45.00")},
        {"Bars Pen", "5.00", rs("40.00"), "2.00", rs("16.00"), "1.00", rs("8.00"), "6.00",
         rs("48.00")},
    };
    ASSERT_EQ(summary.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < summary.rows.size(); ++i)
        EXPECT_EQ(rowTexts(summary, i), expected[i]) << i;
    // Both close at the quantity the posting left on each item.
    for (const zubo::InventoryItemPtr& item : books_->inventory_items) {
        const QString stock = item->opening_qty.toString();
        const auto row = std::find_if(
            summary.rows.begin(), summary.rows.end(),
            [&](const ReportRow& r) { return r.cells[0].text == item->name.toString(); });
        ASSERT_NE(row, summary.rows.end());
        EXPECT_EQ(row->cells[7].text, stock) << item->name.toString().toStdString();
        const ReportTable statement =
            build(QStringLiteral("Item Ledger"), thisMonth, {}, item->name.toString());
        EXPECT_TRUE(statement.total_text.endsWith(QStringLiteral("Closing: ") + stock))
            << statement.total_text.toStdString();
    }
}

}  // namespace
