// The balance, statement and stock reports without a window: the party balances (order,
// colours, total line, zero and negative balances), the Ledger Report of one ledger of each
// group over one voucher of every kind, the opening side, and the Item Ledger beside the Stock
// Summary on one stock fixture (a name inside a longer name, letter case, later sales, stock
// journals, unreadable quantities, names holding "(" or "\", an empty item).
#include "reports/balance_reports.h"
#include "reports/report_books.h"
#include "reports/voucher_reports.h"
#include "store/books_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using namespace zubo::reports;
using namespace report_testing;

const QString kRupee = QString(QChar(0x20B9));
QString rs(const char* amount) { return amount[0] ? kRupee + QLatin1String(amount) : QString(); }

QStringList rowTexts(const ReportTable& t, std::size_t row) {
    QStringList texts;
    for (const ReportCell& c : t.rows[row].cells) texts << c.text;
    return texts;
}

const Period kApril{QDate(2025, 4, 1), QDate(2025, 4, 30)};

// Vouchers with their mode and items text, as the savers store them.
void sale(zubo::Database& db, const char* no, const char* customer, const char* date, double taxable,
          double gst, double total, const char* mode, const QString& items = QString()) {
    db.execute(QStringLiteral("INSERT INTO sales (invoice_no, customer, date, taxable_amount, gst_amount, "
                              "total_amount, items, payment_mode) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {no, customer, date, taxable, gst, total, items, mode});
}

void voucher(zubo::Database& db, const char* table, const char* no, const char* party, const char* date,
             double taxable, double gst, double net, const char* mode, const QString& items = QString()) {
    const QString t = QLatin1String(table);
    const bool purchase = t == QLatin1String("purchases");
    db.execute(QStringLiteral("INSERT INTO %1 (%2, %3, date, taxable_amount, gst_amount, net_amount, %4, items) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                   .arg(t, purchase ? QStringLiteral("invoice_no") : QStringLiteral("note_no"),
                        t == QLatin1String("credit_notes") ? QStringLiteral("customer") : QStringLiteral("supplier"),
                        purchase ? QStringLiteral("payment_mode") : QStringLiteral("mode")),
               {no, party, date, taxable, gst, net, mode, items});
}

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
        {"beta", "Sundry Debtors", "CR", 500.0},    // an advance
        {"Alpha", "Sundry Debtors", "DR", 50.0},
        {"Gamma", "Sundry Debtors", "DR", -200.0},  // negative: the other side
        {"Zero", "Sundry Debtors", "DR", 0.0},      // left out
        {"Delta", "Sundry Debtors", " ", "30"},     // no side reads DR; a typed amount
        {"Omega", "sundry debtors", "DR", 70.0},    // groups compare exactly
        {"Supplier A", "Sundry Creditors", "CR", 70.0},
        {"Supplier B", "Sundry Creditors", "cr", -5.0},
    };
    for (const auto& p : parties) {
        zubo::LedgerPtr l = addParty(b, QLatin1String(p.name), QStringLiteral("08X"), QStringLiteral("Rajasthan"),
                                     QLatin1String(p.group));
        l->closing_type = QLatin1String(p.side);
        l->closing_amount = p.amount;
    }

    const ReportTable r = build(QStringLiteral("Receivables"));
    EXPECT_EQ(r.headers, (QStringList{"Party", "GSTIN", "State", "Balance Type", "Outstanding", "Status"}));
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
        EXPECT_EQ(normalized_payload(r.rows[i].payload), (QVariantMap{{"ledger_name", expected[i][0]}}));
        const bool due = i < 3;
        for (const ReportCell& c : r.rows[i].cells) {
            EXPECT_EQ(c.background, due ? "#dcfce7" : "#fef3c7") << i;
            EXPECT_EQ(c.foreground, due ? "#166534" : "#92400e") << i;
        }
    }
    EXPECT_EQ(r.total_text, QStringLiteral("Total Receivables: Rs. 180.00 | Advance/Adjustment: Rs. 700.00 | Parties: 5"));
    EXPECT_TRUE(r.sizing.stretches(0));
    EXPECT_EQ(r.sizing.width_of(4), 100);

    const ReportTable p = build(QStringLiteral("Payables"));
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(rowTexts(p, 0).mid(3), (QStringList{"CR", "Rs. 70.00", "Payable"}));
    EXPECT_EQ(rowTexts(p, 1).mid(3), (QStringList{"DR", "Rs. 5.00", "Advance / Adjustment"}));
    EXPECT_EQ(p.total_text, QStringLiteral("Total Payables: Rs. 70.00 | Advance/Adjustment: Rs. 5.00 | Parties: 2"));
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
        sale(db, "INV-001", "Mehta Traders", "2025-04-05", 1000, 180, 1180, "Credit");
        sale(db, "INV-002", "CASH SALE", "2025-04-06", 500, 90, 590, "Cash");
        sale(db, "INV-003", "Walk-in", "2025-04-07", 200, 0, 200, "Bank");
        sale(db, "INV-004", "Mehta Traders", "2025-04-08", 100, 18, 118, "Cash");
        sale(db, "INV-005", "Mehta Traders", "2025-05-02", 10, 0, 10, "Credit");
        voucher(db, "purchases", "PB-1", "Gupta Supplies", "2025-04-03", 800, 144, 944, "Credit");
        voucher(db, "purchases", "PB-2", "Gupta Supplies", "2025-04-09", 100, 18, 118, "Cash");
        voucher(db, "credit_notes", "CN-001", "Mehta Traders", "2025-04-10", 100, 18, 118, "Credit");
        voucher(db, "debit_notes", "DN-001", "Gupta Supplies", "2025-04-11", 50, 9, 59, "Cash");
        voucher(db, "debit_notes", "DN-002", "Gupta Supplies", "2025-04-14", 20, 3.6, 23.6, "Credit");
        addReceipt(db, "receipts", "RCPT-001", "Mehta Traders", "CASH", "2025-04-12", 500, "part");
        addReceipt(db, "payments", "PMT-001", "Gupta Supplies", "CASH", "2025-04-13", 300);
        addJournal(db, "JV-001", "Mehta Traders", "SALES", "2025-04-05", 50);
        db.commit();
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
        // A customer: its receipts, payments and journal lines, and only its Credit sales and notes.
        {"Mehta Traders",
         {{"", "Opening", "", "Opening Balance", rs("1000.00"), "", "DR 1000.00", ""},
          {"05-04-2025", "Journal", "JV-001", "SALES", rs("50.00"), "", "DR 1050.00", ""},
          {"05-04-2025", "Sales", "INV-001", "To Sales A/c (Credit Sale)", rs("1180.00"), "", "DR 2230.00", ""},
          {"10-04-2025", "Credit Note", "CN-001", "By Sales Return A/c (Sales Return)", "", rs("118.00"), "DR 2112.00", ""},
          {"12-04-2025", "Receipt", "RCPT-001", "CASH (part)", "", rs("500.00"), "DR 1612.00", ""}},
         "Closing Balance: DR Rs. 1612.00"},
        {"Gupta Supplies",
         rows(opening0,
              {{"03-04-2025", "Purchase", "PB-1", "By Purchase A/c (Credit Purchase)", "", rs("944.00"), "CR 944.00", ""},
               {"13-04-2025", "Payment", "PMT-001", "CASH", rs("300.00"), "", "CR 644.00", ""},
               {"14-04-2025", "Debit Note", "DN-002", "To Purchase Return A/c (Purchase Return)", rs("23.60"), "", "CR 620.40", ""}}),
         "Closing Balance: CR Rs. 620.40"},
        // Every sale of the period, whoever it went to, and the journal line naming the ledger.
        {"SALES",
         rows(opening0Cr,
              {{"05-04-2025", "Journal", "JV-001", "Mehta Traders", "", rs("50.00"), "CR 50.00", ""},
               {"05-04-2025", "Sales", "INV-001", "By Mehta Traders", "", rs("1000.00"), "CR 1050.00", ""},
               {"06-04-2025", "Sales", "INV-002", "By CASH SALE", "", rs("500.00"), "CR 1550.00", ""},
               {"07-04-2025", "Sales", "INV-003", "By Walk-in", "", rs("200.00"), "CR 1750.00", ""},
               {"08-04-2025", "Sales", "INV-004", "By Mehta Traders", "", rs("100.00"), "CR 1850.00", ""},
               {"10-04-2025", "Credit Note", "CN-001", "To Mehta Traders", rs("100.00"), "", "CR 1750.00", ""}}),
         "Closing Balance: CR Rs. 1750.00"},
        // The whole GST of every voucher above zero.
        {"CGST OUTPUT",
         rows(opening0Cr,
              {{"03-04-2025", "Purchase", "PB-1", "To Gupta Supplies (Input Tax)", rs("144.00"), "", "DR 144.00", ""},
               {"05-04-2025", "Sales", "INV-001", "By Mehta Traders (Output Tax)", "", rs("180.00"), "CR 36.00", ""},
               {"06-04-2025", "Sales", "INV-002", "By CASH SALE (Output Tax)", "", rs("90.00"), "CR 126.00", ""},
               {"08-04-2025", "Sales", "INV-004", "By Mehta Traders (Output Tax)", "", rs("18.00"), "CR 144.00", ""},
               {"09-04-2025", "Purchase", "PB-2", "To Gupta Supplies (Input Tax)", rs("18.00"), "", "CR 126.00", ""},
               {"10-04-2025", "Credit Note", "CN-001", "To Mehta Traders (Output Tax Reversal)", rs("18.00"), "", "CR 108.00", ""},
               {"11-04-2025", "Debit Note", "DN-001", "By Gupta Supplies (Input Tax Reversal)", "", rs("9.00"), "CR 117.00", ""},
               {"14-04-2025", "Debit Note", "DN-002", "By Gupta Supplies (Input Tax Reversal)", "", rs("3.60"), "CR 120.60", ""}}),
         "Closing Balance: CR Rs. 120.60"},
        // Every cash voucher, whatever cash ledger it was posted to, and the cash receipt and payment.
        {"CASH",
         rows(opening0,
              {{"06-04-2025", "Sales", "INV-002", "To Sales A/c (CASH SALE)", rs("590.00"), "", "DR 590.00", ""},
               {"08-04-2025", "Sales", "INV-004", "To Sales A/c (Mehta Traders)", rs("118.00"), "", "DR 708.00", ""},
               {"09-04-2025", "Purchase", "PB-2", "By Purchase A/c (Gupta Supplies)", "", rs("118.00"), "DR 590.00", ""},
               {"11-04-2025", "Debit Note", "DN-001", "To Purchase Return A/c (Gupta Supplies)", rs("59.00"), "", "DR 649.00", ""},
               {"12-04-2025", "Receipt", "RCPT-001", "Mehta Traders (part)", rs("500.00"), "", "DR 1149.00", ""},
               {"13-04-2025", "Payment", "PMT-001", "Gupta Supplies", "", rs("300.00"), "DR 849.00", ""}}),
         "Closing Balance: DR Rs. 849.00"},
        {"HDFC Bank",
         rows(opening0, {{"07-04-2025", "Sales", "INV-003", "To Sales A/c (Walk-in)", rs("200.00"), "", "DR 200.00", ""}}),
         "Closing Balance: DR Rs. 200.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ledger);
        const ReportTable t = build(QStringLiteral("Ledger Report"), kApril, QString::fromUtf8(c.ledger));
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
        EXPECT_EQ(t.headers, (QStringList{"Date", "Type", "Ref No", "Particulars", "Debit", "Credit", "Balance", "Actions"}));
        EXPECT_TRUE(t.rows.empty()) << name;
        EXPECT_EQ(t.total_text, QStringLiteral("Total Amount: Rs. 0.00"));
    }
}

TEST_F(BalanceReportTest, OpeningSideReadsDrUnlessCrForTheCellAndTheBalance) {
    zubo::Books& b = books();
    zubo::LedgerPtr l = ledger(b, "Office Rent", "Indirect Expenses");
    addJournal(b.conn(), "JV-001", "Office Rent", "CASH", "2025-04-02", 1500);
    addJournal(b.conn(), "JV-000", "Office Rent", "CASH", "2025-03-31", 999);  // before the period
    b.conn().commit();
    const struct {
        QVariant type;
        const char* debit;
        const char* credit;
        const char* balance;
        const char* closing;
    } cases[] = {
        {"CR", "", "1000.00", "CR 1000.00", "Closing Balance: DR Rs. 500.00"},
        {" cr ", "", "1000.00", "CR 1000.00", "Closing Balance: DR Rs. 500.00"},
        {"DR", "1000.00", "", "DR 1000.00", "Closing Balance: DR Rs. 2500.00"},
        {"", "1000.00", "", "DR 1000.00", "Closing Balance: DR Rs. 2500.00"},
        {"Credit", "1000.00", "", "DR 1000.00", "Closing Balance: DR Rs. 2500.00"},
        {QVariant(), "1000.00", "", "DR 1000.00", "Closing Balance: DR Rs. 2500.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toString().toStdString());
        l->opening_type = c.type;
        l->opening_amount = 1000.0;
        const ReportTable t = build(QStringLiteral("Ledger Report"), kApril, QStringLiteral("Office Rent"));
        ASSERT_EQ(t.rows.size(), 2u);
        EXPECT_EQ(rowTexts(t, 0), (QStringList{"", "Opening", "", "Opening Balance", rs(c.debit), rs(c.credit),
                                               c.balance, ""}));
        EXPECT_EQ(t.total_text, QLatin1String(c.closing));
    }
}

// ---------------------------------------------------------------------------------------------
// Item Ledger and Stock Summary

TEST(ParseItems, CountsLinesThatBeginWithANameAQuantityAndARate) {
    const struct {
        const char* line;
        const char* name;  // nullptr: the line counts nothing
        double qty;
    } cases[] = {
        {"Pen x2.00 @\xE2\x82\xB9" "10.00 (GST 18.0%)", "Pen", 2},
        {"  Blue Pen   x3 @ 5", "Blue Pen", 3},
        {"Pen x2.00 @\xE2\x82\xB9" "10.00 = \xE2\x82\xB9" "20.00 (GST 18.0%)", "Pen", 2},
        {"Pen x2.00 ?10", "Pen", 2},
        {"Pen x2.00 10", "Pen", 2},
        {"Box x2 x3.00 @4", "Box x2", 3},  // the shortest name that fits
        {"Pad (A4)\tx1.50 @\xE2\x82\xB9" "2", "Pad (A4)", 1.5},
        {"C:\\Ink x2.00 @\xE2\x82\xB9" "3.00", "C:\\Ink", 2},
        {"Pen x1.2.3 @\xE2\x82\xB9" "10.00", nullptr, 0},  // the quantity does not read
        {"Ledger: Freight x1 @\xE2\x82\xB9" "50.00 (GST 18.0%)", nullptr, 0},
        {"Serial No: A1, A2", nullptr, 0},
        {"Imported from Tally", nullptr, 0},
        {"Pen x2.00", nullptr, 0},          // no rate
        {"Pen x 2.00 @1", nullptr, 0},      // no quantity after the x
        {"x2.00 @1", nullptr, 0},           // no name
        {"", nullptr, 0},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        const auto items = parse_items(line);
        if (!c.name) {
            EXPECT_TRUE(items.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(items.size(), 1u) << c.line;
        EXPECT_EQ(items[0].first, QString::fromUtf8(c.name));
        EXPECT_EQ(items[0].second, c.qty) << c.line;
    }
    const QString text = QString::fromUtf8("Pen x1.00 @\xE2\x82\xB9" "1\n  Serial No: S1\n\nInk x2.00 @\xE2\x82\xB9" "1\r\n");
    const auto both = parse_items(text);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1], (std::pair<QString, double>{"Ink", 2.0}));
}

// One stock fixture for both statements: a name inside a longer name (Pen, Blue Pen), a voucher
// line in another letter case (pen), a sale after and one before the period, a stock journal,
// an unreadable quantity, and names holding "(" and "\".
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
        voucher(db, "purchases", "PB-1", "Gupta", "2025-04-02", 0, 0, 0, "Credit",
                items("Pen x20.00 @₹5.00 = ₹100.00 (GST 18.0%)\nBlue Pen x5.00 @₹8.00 = ₹40.00 (GST 18.0%)"));
        sale(db, "INV-000", "Mehta", "2025-03-01", 0, 0, 0, "Credit", items("Pen x9.00 @₹10.00 (GST 18.0%)"));
        sale(db, "INV-001", "Mehta", "2025-04-05", 0, 0, 0, "Credit",
             items("Pen x4.00 @₹10.00 (GST 18.0%)\nLedger: Freight @₹50.00 (GST 18.0%)"));
        sale(db, "INV-002", "Mehta", "2025-04-06", 0, 0, 0, "Cash", items("Blue Pen x2.00 @₹12.00 (GST 18.0%)"));
        sale(db, "INV-003", "Mehta", "2025-04-07", 0, 0, 0, "Cash", items("pen x1.00 @₹10.00 (GST 18.0%)"));
        voucher(db, "credit_notes", "CN-001", "Mehta", "2025-04-08", 0, 0, 0, "Credit",
                items("Pen x1.00 @₹10.00 (GST 18.0%)"));
        voucher(db, "debit_notes", "DN-001", "Gupta", "2025-04-09", 0, 0, 0, "Credit",
                items("Pen x2.00 @₹5.00 (GST 18.0%)"));
        addStockJournal(db, "SJ-001", "2025-04-10", R"([{"name": "Pen", "qty": 3.0, "rate": 5.0}])",
                        R"([{"name": " Pad (A4) ", "qty": 2.0, "rate": 20.0}])", "kit");
        sale(db, "INV-005", "Mehta", "2025-04-11", 0, 0, 0, "Credit",
             items("Pen x1.2.3 @₹10.00 (GST 18.0%)\nPad (A4) x1.00 @₹25.00 (GST 18.0%)"));
        sale(db, "INV-006", "Mehta", "2025-04-12", 0, 0, 0, "Credit", items("C:\\Ink x2.00 @₹3.00 (GST 5.0%)"));
        sale(db, "INV-007", "Mehta", "2025-05-03", 0, 0, 0, "Credit", items("Pen x6.00 @₹10.00 (GST 18.0%)"));
        db.commit();
    }
};

TEST_F(StockReportTest, ItemLedgerFindsTheNameLiterallyAndClosesAtTheCurrentQuantity) {
    using Rows = std::vector<QStringList>;
    const struct {
        const char* item;
        Rows rows;  // after the opening row: type, ref, particulars, in, out, running
        const char* total;
    } cases[] = {
        // Blue Pen's lines count for Pen; pen's do not; the unreadable line and the May sale are out.
        {"Pen",
         {{"Purchase", "PB-1", "Supplier: Gupta", "20.00", "", "15.00"},
          {"Purchase", "PB-1", "Supplier: Gupta", "5.00", "", "20.00"},
          {"Sales", "INV-001", "Customer: Mehta", "", "4.00", "16.00"},
          {"Sales", "INV-002", "Customer: Mehta", "", "2.00", "14.00"},
          {"Credit Note", "CN-001", "Customer: Mehta", "1.00", "", "15.00"},
          {"Debit Note", "DN-001", "Supplier: Gupta", "", "2.00", "13.00"},
          {"Stock Journal", "SJ-001", "Consumed (Stock Journal): kit", "", "3.00", "10.00"}},
         "Opening: -5.00 | Total Inwards: 26.00 | Total Outwards: 11.00 | Closing: 10.00"},
        {"pen", {{"Sales", "INV-003", "Customer: Mehta", "", "1.00", "0.00"}},
         "Opening: 1.00 | Total Inwards: 0.00 | Total Outwards: 1.00 | Closing: 0.00"},
        {"Pad (A4)",
         {{"Stock Journal", "SJ-001", "Produced (Stock Journal): kit", "2.00", "", "5.00"},
          {"Sales", "INV-005", "Customer: Mehta", "", "1.00", "4.00"}},
         "Opening: 3.00 | Total Inwards: 2.00 | Total Outwards: 1.00 | Closing: 4.00"},
        {"C:\\Ink", {{"Sales", "INV-006", "Customer: Mehta", "", "2.00", "0.00"}},
         "Opening: 2.00 | Total Inwards: 0.00 | Total Outwards: 2.00 | Closing: 0.00"},
        {"Pad (", {}, "Opening: 0.00 | Total Inwards: 0.00 | Total Outwards: 0.00 | Closing: 0.00"},
        // An empty item names nothing: no movement, not every item's.
        {"", {}, "Opening: 0.00 | Total Inwards: 0.00 | Total Outwards: 0.00 | Closing: 0.00"},
        {"  ", {}, "Opening: 0.00 | Total Inwards: 0.00 | Total Outwards: 0.00 | Closing: 0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const ReportTable t = build(QStringLiteral("Item Ledger"), kApril, {}, QString::fromUtf8(c.item));
        EXPECT_EQ(t.headers, (QStringList{"Date", "Type", "Ref No", "Particulars", "Inwards", "Outwards", "Closing", "Actions"}));
        ASSERT_EQ(t.rows.size(), c.rows.size() + 1);
        EXPECT_EQ(rowTexts(t, 0).mid(0, 6), (QStringList{"", "Opening", "", "Opening Stock", "", ""}));
        EXPECT_TRUE(normalized_payload(t.rows[0].payload).isEmpty());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const Rows::value_type& want = c.rows[i];
            EXPECT_EQ(rowTexts(t, i + 1).mid(1, 6), want) << i;
            EXPECT_EQ(normalized_payload(t.rows[i + 1].payload), voucherRowPayload(want[1], want[0])) << i;
        }
        EXPECT_EQ(t.total_text, QLatin1String(c.total));
        EXPECT_EQ(t.sizing.width_of(0), 110);
    }
}

TEST_F(StockReportTest, StockSummaryMatchesWholeNamesIgnoringCaseAndBacksOutLaterVouchers) {
    const ReportTable t = build(QStringLiteral("Stock Summary"));
    EXPECT_EQ(t.headers, (QStringList{"Item Name", "Opening Qty", "Opening Value", "Inward Qty", "Inward Value",
                                      "Outward Qty", "Outward Value", "Closing Qty", "Closing Value"}));
    const QStringList expected[] = {
        // pen's sale counts for Pen; Blue Pen's lines, the stock journal and the unreadable line
        // do not; the May sale of 6 lifts the closing above the current 10.
        {"Pen", "2.00", rs("10.00"), "18.00", rs("90.00"), "4.00", rs("20.00"), "16.00", rs("80.00")},
        {"Blue Pen", "0.00", rs("0.00"), "5.00", rs("40.00"), "2.00", rs("16.00"), "3.00", rs("24.00")},
        {"Pad (A4)", "5.00", rs("100.00"), "0.00", rs("0.00"), "1.00", rs("20.00"), "4.00", rs("80.00")},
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
    const ReportTable later = build(QStringLiteral("Stock Summary"), Period{QDate(2026, 1, 1), QDate(2026, 1, 31)});
    ASSERT_EQ(later.rows.size(), 4u);
    EXPECT_EQ(rowTexts(later, 0), (QStringList{"Pen", "10.00", rs("50.00"), "0.00", rs("0.00"), "0.00", rs("0.00"),
                                               "10.00", rs("50.00")}));
}

}  // namespace
