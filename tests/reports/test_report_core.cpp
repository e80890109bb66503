// The reports without a window: month keys and labels, each voucher report's month list and
// drilled month with their columns, order and total lines, the reports' GST split, the GST
// Report, the report period (presets on fixed days, typed and custom texts), and the filters,
// KPI figures and selected sum over report tables.
#include <gtest/gtest.h>

#include <ostream>

#include "masters/ledger_saving.h"
#include "purchases/notes.h"
#include "purchases/purchase_voucher.h"
#include "reports/report_catalogue.h"
#include "reports/report_filters.h"
#include "reports/report_period.h"
#include "reports/voucher_reports.h"
#include "sales/sales_saving.h"
#include "store/books_fixture.h"
#include "support/qstring_printing.h"
#include "support/voucher_rows.h"

namespace {

using namespace zubo::reports;
using namespace testing_support;

// The rupee character that most drilled voucher rows put before their amounts. Month lists and
// total lines write "Rs. " instead, and rs() prefixes this character to an amount text such as
// "500.00".
const QString kRupee = QString(QChar(0x20B9));
QString rs(const char* amount) { return kRupee + QLatin1String(amount); }

// Gathers each cell's text of one row in column order, so a whole row can be compared in one
// expectation. The row index must be in range because rows is indexed directly.
QStringList rowTexts(const ReportTable& t, std::size_t row) {
    QStringList texts;
    for (const ReportCell& c : t.rows[row].cells) texts << c.text;
    return texts;
}
// Reads column c down every row through ReportTable::text, the back row of a drilled month
// included. That is why callers drop the first entry with mid(1).
QStringList column(const ReportTable& t, int c) {
    QStringList texts;
    for (std::size_t r = 0; r < t.rows.size(); ++r) texts << t.text(r, c);
    return texts;
}

// Builds a Period from two calendar days, the first three numbers being the start and the last
// three the end.
Period period(int y1, int m1, int d1, int y2, int m2, int d2) {
    return Period{QDate(y1, m1, d1), QDate(y2, m2, d2)};
}

// month_key keeps only stored texts that are real calendar days in year-month-day order.
// Single-digit parts are padded ("2025-4-3" gives "2025-04"), and 29 February passes only in a
// leap year. A trailing blank, a day-first order or an empty text gives an empty key.
TEST(MonthKeys, ValidCalendarDatesOnly) {
    const struct {
        const char* stored;
        const char* key;
    } cases[] = {
        {"2025-04-30", "2025-04"}, {"2025-05-01", "2025-05"},
        {"2025-02-30", ""},        {"2024-02-29", "2024-02"},
        {"2025-02-29", ""},        {"2025-4-3", "2025-04"},
        {"30-04-2025", ""},        {"", ""},
        {"2025-13-01", ""},        {"2025-04-30 ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(month_key(QLatin1String(c.stored)), QLatin1String(c.key)) << c.stored;

    // month_label spells out the month and year, and hands back a key it cannot read unchanged.
    // month_bounds gives a month's first and last day (29 February for 2024) and nothing for a
    // month without two digits or for an empty key.
    EXPECT_EQ(month_label(QStringLiteral("2025-04")), QStringLiteral("April 2025"));
    EXPECT_EQ(month_label(QStringLiteral("2025-13")), QStringLiteral("2025-13"));
    ASSERT_TRUE(month_bounds(QStringLiteral("2024-02")));
    EXPECT_EQ(*month_bounds(QStringLiteral("2024-02")), period(2024, 2, 1, 2024, 2, 29));
    EXPECT_FALSE(month_bounds(QStringLiteral("2024-2")));
    EXPECT_FALSE(month_bounds(QString()));
}

// Opens fresh books for each test through BooksTest and builds reports from them.
class VoucherReportTest : public zubo::testing::BooksTest {
protected:
    // The default session gives the firm a GSTIN starting with 08. In the split cases below, a
    // party GSTIN starting with 08 counts as intra-state and one starting with 27 does not.
    zubo::Books& books(const QVariantMap& session = {{"gstin", "08AAAAA0000A1Z5"}}) {
        zubo::Books& b = openBooks(session);
        return b;
    }
    // With no month the request asks for the month list, and with a month key it asks for that
    // month drilled. The default period is 1 April 2025 to 31 March 2026, which the month lists
    // ignore, as the next test shows.
    ReportTable build(const QString& report, const std::optional<QString>& month = std::nullopt,
                      const Period& p = period(2025, 4, 1, 2026, 3, 31)) {
        return build_report(*books_, ReportRequest{report, p, month});
    }
};

// Empty books still give each voucher report its columns and a zero total line. The tax-bearing
// lists have 7 columns (month, count, taxable, three taxes, net), and receipts, payments and both
// journals have 4. Every column stretches.
TEST_F(VoucherReportTest, EmptyMonthListsHaveNoRowsAndAZeroTotal) {
    books();
    const struct {
        const char* report;
        const char* total;
        int columns;
    } cases[] = {
        {"Sales Report", "Total Sales by Month: Rs. 0.00", 7},
        {"Purchase Report", "Total Purchases by Month: Rs. 0.00", 7},
        {"Debit Note Report", "Total Debit Notes by Month: Rs. 0.00", 7},
        {"Credit Note Report", "Total Credit Notes by Month: Rs. 0.00", 7},
        {"Receipts", "Total Receipts by Month: Rs. 0.00", 4},
        {"Payments", "Total Payments by Month: Rs. 0.00", 4},
        {"Journal Report", "Total Journal Entries by Month: Rs. 0.00", 4},
        {"Stock Journal Report", "Total Value: Rs. 0.00", 4},
    };
    for (const auto& c : cases) {
        const ReportTable t = build(QLatin1String(c.report));
        EXPECT_TRUE(t.rows.empty()) << c.report;
        EXPECT_EQ(t.total_text, QLatin1String(c.total));
        EXPECT_EQ(t.headers.size(), c.columns) << c.report;
        EXPECT_TRUE(t.sizing.all_stretch);
    }
}

// Only the month texts decide the grouping; the period does not. The sales are inserted out of
// order, and one has a day that does not exist.
TEST_F(VoucherReportTest, MonthListGroupsEveryStoredSaleByValidMonthWhateverThePeriod) {
    zubo::Books& b = books();
    addSale(b.conn(), "INV-002", "CASH SALE", "2025-05-01", 200, 36, 236);
    addSale(b.conn(), "INV-001", "CASH SALE", "2025-04-30", 100, 18, 118);
    addSale(b.conn(), "INV-003", "CASH SALE", "2025-02-30", 999, 0, 999);  // no calendar date
    addSale(b.conn(), "INV-004", "CASH SALE", "2025-04-02", 50, 0, 50);
    b.conn().commit();
    // Reloads the books' voucher lists after the commit, since the month list sums those lists
    // rather than querying the table afresh.
    loadVouchers(b);

    // A period far away from the sales changes nothing.
    const ReportTable t =
        build(QStringLiteral("Sales Report"), std::nullopt, period(2030, 1, 1, 2030, 1, 31));
    // April gets INV-001 (100 + 18) and INV-004 (50 + 0): 2 transactions, taxable 150, tax 18
    // split 9 and 9, net 168. INV-003 on 30 February has no month and is dropped. The total is 168
    // + 236 for May = 404.
    EXPECT_EQ(t.headers,
              (QStringList{"Month", "Transactions", "Taxable", "CGST", "SGST", "IGST", "Net"}));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(rowTexts(t, 0), (QStringList{"April 2025", "2", "Rs. 150.00", "Rs. 9.00", "Rs. 9.00",
                                           "Rs. 0.00", "Rs. 168.00"}));
    EXPECT_EQ(rowTexts(t, 1).first(), QStringLiteral("May 2025"));
    // The month row's payload names the report and month key, so opening the row can drill into
    // that month.
    EXPECT_EQ(normalized_payload(t.rows[0].payload),
              monthRowPayload(QStringLiteral("Sales Report"), QStringLiteral("2025-04")));
    EXPECT_EQ(t.total_text, QStringLiteral("Total Sales by Month: Rs. 404.00"));
}

// Rows sort by date and keep insertion order among equal dates. INV-001 (5 April) comes first,
// then INV-003 and INV-002, both dated 20 April, in the order they were added. INV-009 falls in
// May and is left out.
TEST_F(VoucherReportTest, DrilledMonthListsTheMonthByDateThenStorageOrderAfterTheBackRow) {
    zubo::Books& b = books();
    addParty(b, QStringLiteral("Mehta Traders"), QStringLiteral("27ABCDE1234F1Z5"));
    addSale(b.conn(), "INV-003", "Mehta Traders", "2025-04-20", 1000, 180, 1180);
    addSale(b.conn(), "INV-001", "CASH SALE", "2025-04-05", 500, 0.05, 500.05);
    addSale(b.conn(), "INV-002", "CASH SALE", "2025-04-20", 10, 0.05, 10.05);
    addSale(b.conn(), "INV-009", "CASH SALE", "2025-05-01", 1, 0, 1);
    b.conn().commit();

    const ReportTable t = build(QStringLiteral("Sales Report"), QStringLiteral("2025-04"));
    EXPECT_EQ(t.headers, (QStringList{"Invoice", "Customer", "Date", "Taxable", "CGST Out",
                                      "SGST Out", "IGST Out", "Net", "Actions"}));
    ASSERT_EQ(t.rows.size(), 4u);
    // The back row fills all nine columns with its label in the first. Its payload marks it as the
    // way back to the month list, so the vouchers start at row 1.
    EXPECT_EQ(t.text(0, 0), QStringLiteral("Back to monthly summary - April 2025"));
    EXPECT_EQ(t.rows[0].cells.size(), 9u);
    EXPECT_EQ(normalized_payload(t.rows[0].payload), backRowPayload());
    EXPECT_EQ(column(t, 0).mid(1), (QStringList{"INV-001", "INV-003", "INV-002"}));
    EXPECT_EQ(rowTexts(t, 1), (QStringList{"INV-001", "CASH SALE", "05-04-2025", rs("500.00"),
                                           rs("0.03"), rs("0.02"), rs("0.00"), rs("500.05"), ""}));
    // Inter-state: all of it IGST.
    EXPECT_EQ(rowTexts(t, 2).mid(4, 3), (QStringList{rs("0.00"), rs("0.00"), rs("180.00")}));
    // The tax ledgers' split of 0.05: CGST 0.03 (the double 0.025 lies above the tie), SGST the
    // rest, so each column adds up to what its ledger holds.
    EXPECT_EQ(rowTexts(t, 3).mid(4, 2), (QStringList{rs("0.03"), rs("0.02")}));
    EXPECT_EQ(normalized_payload(t.rows[1].payload),
              voucherRowPayload(QStringLiteral("INV-001"), QStringLiteral("Sales")));
    // The totals add the rows: 500.05 + 1180 + 10.05 = 1690.10. CGST is 0.03 + 0.03 and SGST is
    // 0.02 + 0.02 from the two cash sales, while IGST comes only from the inter-state Mehta
    // Traders sale.
    EXPECT_EQ(t.total_text,
              QStringLiteral("Total Sales: Rs. 1690.10 | CGST: Rs. 0.06 | SGST: Rs. 0.04 | "
                             "IGST: Rs. 180.00"));
    // The Net column has a fixed width of 120, the invoice and customer columns stretch, and the
    // date column does not.
    EXPECT_EQ(t.sizing.width_of(7), 120);
    EXPECT_TRUE(t.sizing.stretches(0) && t.sizing.stretches(1) && !t.sizing.stretches(2));
}

// Each case opens books with its own session. Intra-state cases must split 0.05 into CGST 0.03 and
// SGST 0.02, and inter-state cases put all 0.05 into IGST. The party is matched to its ledger
// ignoring case and surrounding blanks. Without a usable GSTIN the state names decide, ignoring
// case. A party with no ledger or an unknown state counts as intra-state, and a firm with neither
// GSTIN nor state is taken as Rajasthan.
TEST_F(VoucherReportTest, TheReportsSplitIsThePostingsSplit) {
    const struct {
        const char* what;
        QVariantMap session;
        const char* ledger;  // nullptr: no ledger
        const char* gstin;
        const char* state;
        const char* party;
        bool intra;
    } cases[] = {
        {"no ledger (CASH SALE)",
         {{"gstin", "08AAAAA0000A1Z5"}},
         nullptr,
         "",
         "",
         "CASH SALE",
         true},
        {"GSTIN of another state",
         {{"gstin", "08AAAAA0000A1Z5"}},
         "Mehta",
         "27ABCDE1234F1Z5",
         "",
         "Mehta",
         false},
        {"GSTIN of the firm's state",
         {{"gstin", "08AAAAA0000A1Z5"}},
         "Mehta",
         "08ABCDE1234F1Z5",
         "",
         "Mehta",
         true},
        {"ledger name differs in case",
         {{"gstin", "08AAAAA0000A1Z5"}},
         "Mehta",
         "27ABCDE1234F1Z5",
         "",
         "mehta",
         false},
        {"stored party has blanks around it",
         {{"gstin", "08AAAAA0000A1Z5"}},
         "Mehta",
         "27ABCDE1234F1Z5",
         "",
         " Mehta ",
         false},
        {"neither GSTIN digits nor a known state",
         {{"gstin", "08AAAAA0000A1Z5"}},
         "Mehta",
         "URP",
         "Atlantis",
         "Mehta",
         true},
        {"state names, lower-case party state",
         {{"state", "Maharashtra"}},
         "Mehta",
         "",
         "maharashtra",
         "Mehta",
         true},
        {"firm state absent counts as Rajasthan", {}, "Mehta", "", "Gujarat", "Mehta", false},
        {"firm state absent, party in Rajasthan", {}, "Mehta", "", "Rajasthan", "Mehta", true},
        {"Andhra Pradesh is the later code",
         {{"gstin", "37AAAAA0000A1Z5"}},
         "Mehta",
         "",
         "Andhra Pradesh",
         "Mehta",
         true},
    };
    for (const auto& c : cases) {
        zubo::Books& b = books(c.session);
        if (c.ledger)
            addParty(b, QLatin1String(c.ledger), QLatin1String(c.gstin), QLatin1String(c.state));
        // The context is built after the party ledger is added, so its lookups see that ledger.
        ReportContext ctx(b);
        EXPECT_EQ(ctx.is_intrastate_with_party(QLatin1String(c.party)), c.intra) << c.what;
        const ReportGst g = ctx.split(QLatin1String(c.party), QVariant(), 0.05);
        // These are exact double comparisons: the split's parts must add back to exactly 0.05,
        // with none lost to rounding.
        EXPECT_EQ(c.intra ? g.cgst + g.sgst : g.igst, 0.05) << c.what;
        EXPECT_EQ(c.intra ? g.cgst : g.igst, c.intra ? 0.03 : 0.05) << c.what;
    }
}

// Of two ledgers of one name, the report splits by the one the posting finds (the later).
TEST_F(VoucherReportTest, TheLedgerThePostingFindsDecides) {
    // Two ledgers share the name Mehta. The later one carries a GSTIN starting with 08, the firm's
    // digits, so the party counts as intra-state.
    zubo::Books& b = books();
    addParty(b, QStringLiteral("Mehta"), QStringLiteral("27ABCDE1234F1Z5"));
    addParty(b, QStringLiteral("Mehta"), QStringLiteral("08ABCDE1234F1Z5"));
    ReportContext ctx(b);
    EXPECT_TRUE(ctx.is_intrastate_with_party(QStringLiteral("Mehta")));
}

// One voucher of each remaining kind is stored in June. The suppliers and customer here have no
// ledgers, so every tax splits intra-state: 18 becomes 9 and 9, and 1.8 becomes 0.90 and 0.90.
TEST_F(VoucherReportTest, EachDrilledListHasItsColumnsMoneyRowTypeAndTotalLine) {
    zubo::Books& b = books();
    addVoucher(b.conn(), "purchases", "BILL-7", "Supplier A", "2025-06-03", 100, 18, 118);
    addVoucher(b.conn(), "debit_notes", "DN-001", "Supplier A", "2025-06-04", 10, 1.8, 11.8);
    addVoucher(b.conn(), "credit_notes", "CN-001", "Cust B", "2025-06-05", 20, 3.6, 23.6);
    addReceipt(b.conn(), "receipts", "RCPT-001", "Cust B", "CASH", "2025-06-06", 1500, "advance");
    addReceipt(b.conn(), "payments", "PMT-001", "Supplier A", "CASH", "2025-06-07", 700);
    b.conn().commit();

    const struct {
        const char* report;
        QStringList headers;
        QStringList first;
        const char* row_type;
        const char* total;
    } cases[] = {
        {"Purchase Report",
         {"Bill No", "Supplier", "Date", "Taxable", "CGST In", "SGST In", "IGST In", "Net Total",
          "Actions"},
         {"BILL-7", "Supplier A", "03-06-2025", rs("100.00"), rs("9.00"), rs("9.00"), rs("0.00"),
          rs("118.00"), ""},
         "Purchase",
         "Total Purchases: Rs. 118.00 | CGST: Rs. 9.00 | SGST: Rs. 9.00 | IGST: Rs. 0.00"},
        {"Debit Note Report",
         {"Note No", "Supplier", "Date", "Taxable", "CGST Rev", "SGST Rev", "IGST Rev", "Net Total",
          "Actions"},
         {"DN-001", "Supplier A", "04-06-2025", "Rs. 10.00", "Rs. 0.90", "Rs. 0.90", "Rs. 0.00",
          "Rs. 11.80", ""},
         "Debit Note",
         "Total Debit Notes: Rs. 11.80 | CGST: Rs. 0.90 | SGST: Rs. 0.90 | IGST: Rs. 0.00"},
        {"Credit Note Report",
         {"Note No", "Customer", "Date", "Taxable", "CGST Rev", "SGST Rev", "IGST Rev", "Net Total",
          "Actions"},
         {"CN-001", "Cust B", "05-06-2025", "Rs. 20.00", "Rs. 1.80", "Rs. 1.80", "Rs. 0.00",
          "Rs. 23.60", ""},
         "Credit Note",
         "Total Credit Notes: Rs. 23.60 | CGST: Rs. 1.80 | SGST: Rs. 1.80 | IGST: Rs. 0.00"},
        {"Receipts",
         {"Voucher No", "From", "To", "Date", "Narration", "Amount", "Actions"},
         {"RCPT-001", "Cust B", "CASH", "06-06-2025", "advance", rs("1500.00"), ""},
         "Receipt",
         "Total Receipts: Rs. 1500.00"},
        {"Payments",
         {"Voucher No", "Paid To", "From", "Date", "Narration", "Amount", "Actions"},
         {"PMT-001", "Supplier A", "CASH", "07-06-2025", "", rs("700.00"), ""},
         "Payment",
         "Total Payments: Rs. 700.00"},
    };
    // Row 0 is the back row, so each voucher sits at row 1. Its payload's row_type names the
    // voucher kind that opening it would show. The note rows' expected cells use "Rs. " while the
    // purchase, receipt and payment rows use the rupee character.
    for (const auto& c : cases) {
        const ReportTable t = build(QLatin1String(c.report), QStringLiteral("2025-06"));
        EXPECT_EQ(t.headers, c.headers) << c.report;
        ASSERT_EQ(t.rows.size(), 2u) << c.report;
        EXPECT_EQ(rowTexts(t, 1), c.first) << c.report;
        EXPECT_EQ(t.rows[1].payload.value("row_type").toString(), QLatin1String(c.row_type));
        EXPECT_EQ(t.total_text, QLatin1String(c.total));
    }
    // In the drilled Receipts list the third column (To) has a fixed width of 130.
    EXPECT_EQ(build(QStringLiteral("Receipts"), QStringLiteral("2025-06")).sizing.width_of(2), 130);
}

// The three debit lines share voucher number JV-001 yet count as three entries, 3 × 100 = 300. The
// month row's last column holds the hint text "Press Enter".
TEST_F(VoucherReportTest, EachJournalPairCountsAndShowsOnItsOwnRow) {
    zubo::Books& b = books();
    for (const char* pair : {"Rent", "Salary", "Power"})
        addJournal(b.conn(), "JV-001", QLatin1String(pair), "CASH", "2025-07-10", 100);
    b.conn().commit();

    const ReportTable list = build(QStringLiteral("Journal Report"));
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(rowTexts(list, 0), (QStringList{"July 2025", "3", "Rs. 300.00", "Press Enter"}));
    EXPECT_EQ(list.total_text, QStringLiteral("Total Journal Entries by Month: Rs. 300.00"));

    const ReportTable month = build(QStringLiteral("Journal Report"), QStringLiteral("2025-07"));
    ASSERT_EQ(month.rows.size(), 4u);
    // Drilled, each pair shows on its own row in insertion order, with the debit ledger in the
    // third column. The sixth column (Narration) stretches.
    EXPECT_EQ(column(month, 0).mid(1), (QStringList{"JV-001", "JV-001", "JV-001"}));
    EXPECT_EQ(column(month, 2).mid(1), (QStringList{"Rent", "Salary", "Power"}));
    EXPECT_EQ(month.total_text, QStringLiteral("Total Journal Amount: Rs. 300.00"));
    EXPECT_TRUE(month.sizing.stretches(5));
}

// A stock journal's value is its consumed side: Bolt 2 × 50 = 100. The produced Frame at 200 adds
// nothing.
TEST_F(VoucherReportTest, StockJournalValueIsItsConsumption) {
    zubo::Books& b = books();
    addStockJournal(b.conn(), "SJ-001", "2025-08-01",
                    R"([{"name": "Bolt", "qty": 2.0, "rate": 50.0}])",
                    R"([{"name": "Frame", "qty": 1.0, "rate": 200.0}])", "assembly");
    // SJ-002's consumed text is not JSON. It still counts as a transaction but adds 0, and its
    // item cells stay empty.
    addStockJournal(b.conn(), "SJ-002", "2025-08-02", "not json", "");
    b.conn().commit();

    const ReportTable list = build(QStringLiteral("Stock Journal Report"));
    EXPECT_EQ(rowTexts(list, 0), (QStringList{"August 2025", "2", "Rs. 100.00", "Press Enter"}));
    EXPECT_EQ(list.total_text, QStringLiteral("Total Value: Rs. 100.00"));

    const ReportTable month =
        build(QStringLiteral("Stock Journal Report"), QStringLiteral("2025-08"));
    ASSERT_EQ(month.rows.size(), 3u);
    // Item cells show the name and the quantity with one decimal. The total line names the drilled
    // month's value.
    EXPECT_EQ(rowTexts(month, 1), (QStringList{"SJ-001", "01-08-2025", "Bolt (x2.0)",
                                               "Frame (x1.0)", rs("100.00"), "assembly", ""}));
    EXPECT_EQ(rowTexts(month, 2).mid(2, 3), (QStringList{"", "", rs("0.00")}));
    EXPECT_EQ(month.total_text, QStringLiteral("Total Stock Journal Value: Rs. 100.00"));
}

// Outward for April: INV-001 (1000, tax 180, cash, so 90 and 90) plus INV-002 (500, tax 90,
// inter-state, so IGST 90). That makes taxable 1500 and total 1500 + 270 = 1770. Inward: the 400
// bill from Far Away with IGST 72, less the debit note (100, tax 18, no ledger, so 9 and 9). That
// gives taxable 300, CGST and SGST -9, and total 472 - 118 = 354.
TEST_F(VoucherReportTest, GstReportNetsOutwardAgainstInwardPerMonth) {
    zubo::Books& b = books();
    addParty(b, QStringLiteral("Far Away"), QStringLiteral("27ABCDE1234F1Z5"));
    addSale(b.conn(), "INV-001", "CASH SALE", "2025-04-10", 1000, 180, 1180);
    addSale(b.conn(), "INV-002", "Far Away", "2025-04-11", 500, 90, 590);
    addVoucher(b.conn(), "purchases", "B-1", "Far Away", "2025-04-12", 400, 72, 472);
    addVoucher(b.conn(), "debit_notes", "DN-1", "Local", "2025-04-13", 100, 18, 118);
    // A month with a credit note and no sales.
    addVoucher(b.conn(), "credit_notes", "CN-1", "CASH SALE", "2025-05-03", 100, 18, 118);
    // Outside the period.
    addSale(b.conn(), "INV-003", "CASH SALE", "2025-06-01", 1, 1, 2);
    b.conn().commit();
    loadVouchers(b);

    ReportContext ctx(b);
    const ReportTable t = gst_report(ctx, period(2025, 4, 1, 2025, 5, 31));
    EXPECT_EQ(t.headers, (QStringList{"Month", "Description", "Taxable", "CGST", "SGST", "IGST",
                                      "Total Amount"}));
    // Each month takes four rows (outward, inward, net payable, blank), so two months give 8. The
    // June sale lies outside the period.
    ASSERT_EQ(t.rows.size(), 8u);
    EXPECT_EQ(rowTexts(t, 0), (QStringList{"2025-04", "Outward Supplies (Sales)", rs("1500.00"),
                                           rs("90.00"), rs("90.00"), rs("90.00"), rs("1770.00")}));
    // The outward row's label cells carry a background and its figures none; the inward row's
    // label cells carry a different background.
    EXPECT_EQ(t.rows[0].cells[0].background, QStringLiteral("#e6f4ea"));
    EXPECT_EQ(t.rows[0].cells[2].background, QString());
    EXPECT_EQ(rowTexts(t, 1), (QStringList{"", "Inward Supplies (Purchases)", rs("300.00"),
                                           rs("-9.00"), rs("-9.00"), rs("72.00"), rs("354.00")}));
    EXPECT_EQ(t.rows[1].cells[1].background, QStringLiteral("#feefee"));
    // Net payable is outward tax 270 less inward tax 54 (-9 - 9 + 72) = 216, shown bold in the
    // last column only.
    EXPECT_EQ(rowTexts(t, 2), (QStringList{"", "Net GST Payable", "", "", "", "", rs("216.00")}));
    EXPECT_TRUE(t.rows[2].cells[6].bold);
    EXPECT_EQ(rowTexts(t, 3), (QStringList{"", "", "", "", "", "", ""}));
    // May has only a credit note, which counts as negative outward supply: -100, -9, -9 and -118.
    // Its net payable row reads -18.
    EXPECT_EQ(rowTexts(t, 4), (QStringList{"2025-05", "Outward Supplies (Sales)", rs("-100.00"),
                                           rs("-9.00"), rs("-9.00"), rs("0.00"), rs("-118.00")}));
    EXPECT_EQ(t.text(6, 6), rs("-18.00"));
    // Rows carry no payload, so nothing in the GST Report can be opened.
    for (const ReportRow& row : t.rows) EXPECT_TRUE(row.payload.isEmpty());
    // Outward GST is 270 for April plus -18 for May = 252. Net payable is 252 - 54 = 198.
    EXPECT_EQ(t.total_text,
              QStringLiteral("Total Outward GST: Rs. 252.00 | Total Inward GST (ITC): Rs. 54.00 | "
                             "Net Payable: Rs. 198.00"));
}

// The sales month list and the GST Report sum the books' lists, which hold each stored value as
// its table gave it: amounts stored as text must sum as the table reads them, and a date that is
// no text never falls inside a period.
TEST_F(VoucherReportTest, ListsSumStoredTextAmountsAsTheTableReadsThem) {
    zubo::Books& b = books();
    // Every money column of each sale gets the same text, so taxable, GST and total sum alike.
    const char* amounts[] = {"12.5 kg", "abc", " 7", "1e2", ".5", "5.", "-3", "", "2e", "+4.25x"};
    int n = 0;
    for (const char* amount : amounts) {
        b.conn().execute(QStringLiteral("INSERT INTO sales (invoice_no, customer, date, "
                                        "taxable_amount, gst_amount, total_amount) VALUES (?, "
                                        "'CASH SALE', '2025-04-10', ?, ?, ?)"),
                         {QStringLiteral("INV-%1").arg(++n), QLatin1String(amount),
                          QLatin1String(amount), QLatin1String(amount)});
    }
    b.conn().execute(QStringLiteral(
        "INSERT INTO sales (invoice_no, customer, date, taxable_amount, gst_amount, total_amount) "
        "VALUES ('INV-N', 'CASH SALE', '2025-04-11', NULL, NULL, NULL)"));
    // Numbers in the date column: no month, and outside every period.
    b.conn().execute(QStringLiteral(
        "INSERT INTO sales (invoice_no, customer, date, taxable_amount, gst_amount, total_amount) "
        "VALUES ('INV-D', 'CASH SALE', 20250412, 1000, 0, 1000)"));
    // Too large for a double: infinite, as the table reads it (in May, apart from April's sums).
    b.conn().execute(QStringLiteral(
        "INSERT INTO sales (invoice_no, customer, date, taxable_amount, gst_amount, total_amount) "
        "VALUES ('INV-B', 'CASH SALE', '2025-05-02', '1e400 kg', 0, 0)"));
    b.conn().commit();
    loadVouchers(b);

    // The table's own real() conversion is the reference: it reads each text's leading number, or
    // 0 where there is none. "12.5 kg" gives 12.5, "abc" and "" give 0, "1e2" gives 100, "2e"
    // gives 2 and "+4.25x" gives 4.25.
    double taxable = 0.0;
    zubo::Statement st = b.conn().prepare(
        QStringLiteral("SELECT taxable_amount FROM sales WHERE date BETWEEN '2025-04-01' AND "
                       "'2025-04-30'"));
    while (st.step()) taxable += st.real(0);
    ASSERT_DOUBLE_EQ(taxable, 12.5 + 7 + 100 + 0.5 + 5 - 3 + 2 + 4.25);

    // April counts 11 sales: the ten text rows plus INV-N, whose NULL amounts add nothing. INV-D's
    // numeric date falls in no month, and May shows INV-B's overflow as inf.
    const ReportTable months = build(QStringLiteral("Sales Report"));
    ASSERT_EQ(months.rows.size(), 2u);
    EXPECT_EQ(rowTexts(months, 0)[1], QStringLiteral("11"));
    EXPECT_EQ(rowTexts(months, 0)[2], QStringLiteral("Rs. 128.25"));
    EXPECT_EQ(rowTexts(months, 0)[6], QStringLiteral("Rs. 128.25"));
    EXPECT_EQ(rowTexts(months, 1)[2], QStringLiteral("Rs. inf"));

    // With April alone the report has one block of four rows. The Total Amount, 256.50, is twice
    // 128.25 because the taxable and GST columns hold the same texts.
    const ReportTable gst =
        build(QStringLiteral("GST Report"), std::nullopt, period(2025, 4, 1, 2025, 4, 30));
    ASSERT_EQ(gst.rows.size(), 4u);
    EXPECT_EQ(gst.text(0, 2), rs("128.25"));
    EXPECT_EQ(gst.text(0, 6), rs("256.50"));
}

// The GST Report adds a period's vouchers by date, then in storage order, as the table's date
// index gives them; a credit note's net is summed as stored, though the loader puts an older
// note's total into an empty one.
TEST_F(VoucherReportTest, GstReportAddsByDateAndCreditNotesByTheirStoredNet) {
    zubo::Books& b = books();
    // Stored in the order INV-1, INV-2, INV-3, but dated so that INV-3 comes first.
    addSale(b.conn(), "INV-1", "CASH SALE", "2025-04-20", 74.748, 0, 74.748);
    addSale(b.conn(), "INV-2", "CASH SALE", "2025-04-25", 60.405, 0, 60.405);
    addSale(b.conn(), "INV-3", "CASH SALE", "2025-04-10", 22.482, 0, 22.482);
    // The net is stored as an empty text, to check that the reports read the stored value and not
    // the loader's filled one.
    b.conn().execute(QStringLiteral(
        "INSERT INTO credit_notes (note_no, customer, date, taxable_amount, gst_amount, "
        "net_amount) VALUES ('CN-1', 'CASH SALE', '2025-05-03', 100, 18, '')"));
    b.conn().commit();
    loadVouchers(b);
    ASSERT_EQ(b.credit_notes.size(), 1u);
    ASSERT_EQ(zubo::textOf(b.credit_notes[0]->net_amount), QStringLiteral("118"))
        << "the loader fills an empty net";

    const ReportTable t =
        build(QStringLiteral("GST Report"), std::nullopt, period(2025, 4, 1, 2025, 5, 31));
    ASSERT_EQ(t.rows.size(), 8u);
    // 22.482 + 74.748 + 60.405 by date; in storage order the sum rounds to 157.64.
    EXPECT_EQ(t.text(0, 2), rs("157.63"));
    // Row 4 is May's outward row. Its total reads the credit note's stored empty net as 0, though
    // the loaded record holds 118.
    EXPECT_EQ(t.text(4, 6), rs("0.00"));
    // The Credit Note month list also sums the stored empty net and so totals 0.
    EXPECT_EQ(build(QStringLiteral("Credit Note Report")).total_text,
              QStringLiteral("Total Credit Notes by Month: Rs. 0.00"));
}

// A sale of 4,250 at 12% to an in-state customer posts CGST and SGST OUTPUT 255 each. After the
// customer moves to Maharashtra (the firm is in Rajasthan) the reports still show what was
// posted: the CGST OUTPUT statement closes at CR 255 and IGST OUTPUT lists nothing, and the month
// list, the drilled month and the GST Report split it as posted. So do a credit note to the same
// customer (read from its table) and a bill whose supplier's GSTIN was corrected the other way.
// Deleting the sale puts the three OUTPUT ledgers back where they were.
TEST_F(VoucherReportTest, ReportsSplitAVoucherAsItPostedAfterItsPartyMoves) {
    zubo::Books& b = books();
    const auto party = [&b](const char* name, const char* group, const char* gstin,
                            const char* state) {
        addParty(b, QLatin1String(name), QLatin1String(gstin), QLatin1String(state),
                 QLatin1String(group));
    };
    // Rana & Sons is in Rajasthan with no GSTIN, like the firm. Delhi Mills has a GSTIN starting
    // with 07, so it is inter-state.
    party("Rana & Sons", "Sundry Debtors", "", "Rajasthan");
    party("Delhi Mills", "Sundry Creditors", "07AAACD1234A1Z5", "");
    // The party ledgers are saved before any voucher posts against them.
    b.save_ledgers_to_file();
    // Pen carries 18% GST and opening stock, and the credit note's line below names it.
    auto pen = std::make_shared<zubo::InventoryItemRecord>();
    pen->name = QStringLiteral("Pen");
    pen->gst = QStringLiteral("18%");
    pen->opening_qty = QStringLiteral("10.00");
    b.inventory_items.push_back(pen);
    b.save_inventory_to_file();
    const QDate day(2025, 4, 10);

    zubo::SaleDraft sale;
    sale.invoice_no = QStringLiteral("INV-1");
    sale.customer_text = QStringLiteral("Rana & Sons");
    sale.date = day;
    // A 4250 line at 12% carries tax 510, posted 255 to each of CGST and SGST OUTPUT.
    sale.lines = {zubo::make_sale_ledger_line(QStringLiteral("SALES"), 4250.0, 12)};
    zubo::store_sale(b, sale);
    zubo::NoteDraft note;
    note.note_no = QStringLiteral("CN-1");
    note.mode = QStringLiteral("Credit");
    note.party_text = QStringLiteral("Rana & Sons");
    note.date = day;
    // One Pen at 100 and 18% is tax 18, which takes 9 off each output ledger.
    note.lines = {zubo::NoteLineRecord::make(QStringLiteral("Pen"), 1, 100, 18)};
    zubo::save_note(b, zubo::NoteKind::Credit, note);
    zubo::PurchaseDraft bill;
    bill.invoice_no = QStringLiteral("PB-1");
    bill.supplier_text = QStringLiteral("Delhi Mills");
    bill.date = day;
    // A 1000 line at 5.0 from the inter-state supplier posts 50 to IGST INPUT.
    bill.lines = {*zubo::make_purchase_ledger_line(b, QStringLiteral("PURCHASE"), nullptr,
                                                   QStringLiteral("1000"), QStringLiteral("5.0"))};
    zubo::save_purchase_voucher(b, bill);

    const auto balance = [&b](const char* name) {
        return zubo::format_ledger_balance(b.find_ledger_by_name(QLatin1String(name)));
    };
    ASSERT_EQ(balance("CGST OUTPUT"), QStringLiteral("246.00 CR"));  // 255 less the note's 9
    ASSERT_EQ(balance("IGST INPUT"), QStringLiteral("50.00 DR"));
    // Replaces every ledger of that name with a copy whose GSTIN and state differ, through
    // replace_ledger, leaving the stored vouchers untouched.
    const auto move = [&b](const char* name, const char* gstin, const char* state) {
        for (std::size_t i = 0; i < b.ledgers.size(); ++i) {
            if (b.ledgers[i]->name != QLatin1String(name)) continue;
            auto changed = std::make_shared<zubo::LedgerRecord>(*b.ledgers[i]);
            changed->gst_number = QLatin1String(gstin);
            changed->state = QLatin1String(state);
            masters::replace_ledger(b, static_cast<int>(i), changed);
        }
    };
    // Both parties now look the other way: Rana & Sons inter-state, and Delhi Mills with digits
    // 08, intra-state.
    move("Rana & Sons", "", "Maharashtra");
    move("Delhi Mills", "08AAACD1234A1Z5", "");

    const Period april = period(2025, 4, 1, 2025, 4, 30);
    // Builds the Ledger Report statement of one named ledger for April.
    const auto statement = [&](const char* ledger) {
        return build_report(b, ReportRequest{QStringLiteral("Ledger Report"), april, std::nullopt,
                                             QLatin1String(ledger)});
    };
    EXPECT_EQ(statement("CGST OUTPUT").total_text,
              QStringLiteral("Closing Balance: CR Rs. 246.00"));
    EXPECT_EQ(statement("SGST OUTPUT").total_text,
              QStringLiteral("Closing Balance: CR Rs. 246.00"));
    // No posting moved to IGST OUTPUT, so its statement holds only the opening row.
    EXPECT_EQ(statement("IGST OUTPUT").rows.size(), 1u) << "the opening row alone";
    EXPECT_EQ(statement("IGST INPUT").total_text, QStringLiteral("Closing Balance: DR Rs. 50.00"));
    EXPECT_EQ(statement("CGST INPUT").rows.size(), 1u);

    // Month lists: Taxable, CGST, SGST, IGST, Net.
    const struct {
        const char* report;
        QStringList cells;
    } months[] = {
        {"Sales Report", {"Rs. 4250.00", "Rs. 255.00", "Rs. 255.00", "Rs. 0.00", "Rs. 4760.00"}},
        {"Credit Note Report", {"Rs. 100.00", "Rs. 9.00", "Rs. 9.00", "Rs. 0.00", "Rs. 118.00"}},
        {"Purchase Report", {"Rs. 1000.00", "Rs. 0.00", "Rs. 0.00", "Rs. 50.00", "Rs. 1050.00"}},
    };
    // Each month list and its drilled April must show the split as it was posted. The drilled
    // cells are compared after stripping both the rupee character and "Rs. ", since drilled rows
    // may use either prefix.
    for (const auto& m : months) {
        SCOPED_TRACE(m.report);
        const ReportTable list = build(QLatin1String(m.report));
        ASSERT_EQ(list.rows.size(), 1u);
        EXPECT_EQ(rowTexts(list, 0).mid(2), m.cells);
        const ReportTable drilled =
            build(QLatin1String(m.report), QStringLiteral("2025-04"), april);
        ASSERT_EQ(drilled.rows.size(), 2u);
        QStringList cells = rowTexts(drilled, 1).mid(3, 5);
        for (QString& c : cells) c.remove(kRupee).remove(QStringLiteral("Rs. "));
        QStringList want = m.cells;
        for (QString& c : want) c.remove(QStringLiteral("Rs. "));
        EXPECT_EQ(cells, want);
    }
    const ReportTable gst = build(QStringLiteral("GST Report"), std::nullopt, april);
    ASSERT_GE(gst.rows.size(), 2u);
    // Outward taxable is 4250 - 100 for the credit note = 4150. CGST and SGST are each 255 - 9 =
    // 246, and IGST stays 0. Inward shows all 50 as IGST.
    EXPECT_EQ(rowTexts(gst, 0).mid(2, 3), (QStringList{rs("4150.00"), rs("246.00"), rs("246.00")}));
    EXPECT_EQ(gst.text(0, 5), rs("0.00"));
    EXPECT_EQ(rowTexts(gst, 1).mid(3, 3), (QStringList{rs("0.00"), rs("0.00"), rs("50.00")}));

    // Deleting the sale leaves only the note's 9 in debit on each of CGST and SGST OUTPUT, and
    // IGST OUTPUT at zero.
    ASSERT_TRUE(b.delete_transaction(QStringLiteral("Sales"), QStringLiteral("INV-1")).ok());
    EXPECT_EQ(balance("CGST OUTPUT"), QStringLiteral("9.00 DR"));
    EXPECT_EQ(balance("SGST OUTPUT"), QStringLiteral("9.00 DR"));
    EXPECT_EQ(balance("IGST OUTPUT"), QStringLiteral("0.00 CR"));
}

TEST_F(VoucherReportTest, AnUnreadableDateInsideThePeriodMakesTheFirstGroupWithAnEmptyMonth) {
    zubo::Books& b = books();
    addSale(b.conn(), "INV-001", "CASH SALE", "2025-04-10", 100, 18, 118);
    // 31 April is no real day, so this sale gets no month key. As text it still lies between the
    // period's bounds.
    addSale(b.conn(), "INV-002", "CASH SALE", "2025-04-31", 100, 18, 118);
    b.conn().commit();
    loadVouchers(b);
    // "2025-04-31" sorts inside April to May as text.
    const ReportTable t =
        build(QStringLiteral("GST Report"), std::nullopt, period(2025, 4, 1, 2025, 5, 31));
    // Two blocks of four rows: first the group with an empty month label, then April. There is no
    // May block.
    ASSERT_EQ(t.rows.size(), 8u);
    EXPECT_EQ(t.text(0, 0), QString());
    EXPECT_EQ(t.text(0, 1), QStringLiteral("Outward Supplies (Sales)"));
    EXPECT_EQ(t.text(4, 0), QStringLiteral("2025-04"));
    // The Total Amount column has a fixed width of 130, and the Description column stretches.
    EXPECT_EQ(t.sizing.width_of(6), 130);
    EXPECT_TRUE(t.sizing.stretches(1));
}

// Each catalogue name builds a table with headers and without a placeholder total line.
TEST_F(VoucherReportTest, EveryCatalogueReportHasItsBody) {
    books();
    for (const QString& name : report_names()) {
        const ReportTable t = build(name);
        EXPECT_FALSE(t.headers.isEmpty()) << name.toStdString();
        EXPECT_FALSE(t.total_text.contains(QStringLiteral("not built yet"))) << name.toStdString();
    }
}

TEST(ColumnSizing, ByColumnCount) {
    // column_sizing picks fixed widths and stretching from the report name and its column count.
    EXPECT_EQ(column_sizing(QStringLiteral("Journal Report"), 7).width_of(1), 130);
    EXPECT_EQ(column_sizing(QStringLiteral("Journal Report"), 7).width_of(5), 100);
    EXPECT_EQ(column_sizing(QStringLiteral("Ledger Report"), 8).width_of(7), 150);
    EXPECT_TRUE(column_sizing(QStringLiteral("Ledger Report"), 8).stretches(3));
    const ColumnSizing six = column_sizing(QStringLiteral("Receivables"), 6);
    EXPECT_TRUE(six.stretches(0));
    EXPECT_EQ(six.width_of(4), 100);
}

// ---------------------------------------------------------------------------------------------
// Period

TEST(ReportPeriod, PresetsOnFixedDays) {
    // The financial year runs from 1 April to 31 March. On 31 March "this_fy" still starts the
    // previous April. "last_month" on 31 March 2026 is February, ending on the 28th. "this_month"
    // in February 2024 ends on the 29th.
    const struct {
        QDate today;
        const char* key;
        Period expected;
    } cases[] = {
        {QDate(2026, 1, 15), "this_fy", period(2025, 4, 1, 2026, 3, 31)},
        {QDate(2026, 1, 15), "prev_fy", period(2024, 4, 1, 2025, 3, 31)},
        {QDate(2026, 1, 15), "last_month", period(2025, 12, 1, 2025, 12, 31)},
        {QDate(2026, 4, 10), "this_fy", period(2026, 4, 1, 2027, 3, 31)},
        {QDate(2026, 3, 31), "last_month", period(2026, 2, 1, 2026, 2, 28)},
        {QDate(2026, 3, 31), "this_fy", period(2025, 4, 1, 2026, 3, 31)},
        {QDate(2024, 3, 1), "this_month", period(2024, 3, 1, 2024, 3, 31)},
        {QDate(2024, 2, 10), "this_month", period(2024, 2, 1, 2024, 2, 29)},
        {QDate(2026, 1, 1), "yesterday", period(2025, 12, 31, 2025, 12, 31)},
        {QDate(2026, 1, 1), "today", period(2026, 1, 1, 2026, 1, 1)},
    };
    for (const auto& c : cases) {
        const std::optional<Period> p = preset_period(QLatin1String(c.key), c.today);
        ASSERT_TRUE(p) << c.key;
        // Each preset is compared by the text it shows in the period field.
        EXPECT_EQ(period_field_text(*p), period_field_text(c.expected))
            << c.key << " on " << c.today.toString(Qt::ISODate).toStdString();
    }
    EXPECT_FALSE(preset_period(QStringLiteral("next_year"), QDate(2026, 1, 1)));
    // On 31 March 2026 the opening period runs from 28 February, the last day of the month before,
    // to that day.
    EXPECT_EQ(initial_period(QDate(2026, 3, 31)), period(2026, 2, 28, 2026, 3, 31));
    // A key letter picks a preset: 'f' picks "this_fy", and a letter without a preset gives null.
    ASSERT_NE(preset_for_letter(QLatin1Char('f')), nullptr);
    EXPECT_STREQ(preset_for_letter(QLatin1Char('f'))->key, "this_fy");
    EXPECT_EQ(preset_for_letter(QLatin1Char('x')), nullptr);
}

// A typed period is two dd-mm-yyyy dates joined by a dash. Blanks and leading zeros are optional,
// and "1-4-2025-31-3-2026" still splits. Slashes or a missing dash are an invalid period, and a
// two-digit year is an invalid date. The custom form accepts only slashes.
TEST(ReportPeriod, TypedAndCustomTexts) {
    const struct {
        bool custom;
        const char* text;
        const char* title;  // empty: accepted
        const char* message;
        Period expected;
    } cases[] = {
        {false, "1-4-2025 - 31-3-2026", "", "", period(2025, 4, 1, 2026, 3, 31)},
        {false, "1-4-2025-31-3-2026", "", "", period(2025, 4, 1, 2026, 3, 31)},
        {false, "  01-04-2025   -   31-03-2026 ", "", "", period(2025, 4, 1, 2026, 3, 31)},
        {false,
         "01-04-2025 31-03-2026",
         "Invalid Period",
         "Use format: dd-mm-yyyy - dd-mm-yyyy",
         {}},
        {false,
         "01/04/2025 - 31/03/2026",
         "Invalid Period",
         "Use format: dd-mm-yyyy - dd-mm-yyyy",
         {}},
        {false,
         "31-02-2025 - 01-03-2025",
         "Invalid Date",
         "\"31-02-2025\" is not a valid date. Please enter date in DD-MM-YYYY format.",
         {}},
        {false, "1-4-26 - 30-4-26", "Invalid Date", nullptr, {}},
        {false,
         "01-05-2025 - 01-04-2025",
         "Invalid Period",
         "From date cannot be after To date.",
         {}},
        {true, "01/05/2026-31/05/2026", "", "", period(2026, 5, 1, 2026, 5, 31)},
        {true, "1/4/2026 - 30/4/2026", "", "", period(2026, 4, 1, 2026, 4, 30)},
        {true,
         "01-05-2026 - 31-05-2026",
         "Invalid Period",
         "Please enter in format: dd/mm/yyyy - dd/mm/yyyy",
         {}},
        {true,
         "1/4/26 - 30/4/26",
         "Invalid Date",
         "\"1/4/26\" is not a valid date. Please enter date in DD/MM/YYYY format.",
         {}},
        {true,
         "01/04/0026 - 30/04/0026",
         "Invalid Date",
         "\"01/04/0026\" is not a valid date. Please enter date in DD/MM/YYYY format.",
         {}},
        {true,
         "01/04/2026 - 31/04/2026",
         "Invalid Date",
         "\"31/04/2026\" is not a valid date. Please enter date in DD/MM/YYYY format.",
         {}},
        {true,
         "30/04/2026 - 01/04/2026",
         "Invalid Period",
         "From date cannot be after To date.",
         {}},
    };
    for (const auto& c : cases) {
        const QString text = QLatin1String(c.text);
        const PeriodReading r = c.custom ? read_custom_period(text) : read_typed_period(text);
        // An empty title marks a case that must be accepted with the expected period.
        if (!*c.title) {
            ASSERT_TRUE(r.ok()) << c.text;
            EXPECT_EQ(*r.period, c.expected) << c.text;
            continue;
        }
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.title, QLatin1String(c.title)) << c.text;
        if (c.message) {
            EXPECT_EQ(r.message, QLatin1String(c.message)) << c.text;
        } else {
            // A message given as null means that the reading names no date form at all.
            EXPECT_FALSE(r.message.contains(QStringLiteral("dd"))) << "names no date form";
        }
    }
    // The custom prompt starts with the period as its own form reads it back.
    const Period p = period(2025, 4, 1, 2026, 3, 31);
    // Writing a period in either form and reading it back yields the same period.
    EXPECT_EQ(custom_period_text(p), QStringLiteral("01/04/2025 - 31/03/2026"));
    EXPECT_EQ(*read_custom_period(custom_period_text(p)).period, p);
    EXPECT_EQ(*read_typed_period(period_field_text(p)).period, p);
}

// ---------------------------------------------------------------------------------------------
// Filters, cards and the selected sum

ReportTable table(const QStringList& headers, const std::vector<QStringList>& rows) {
    ReportTable t;
    t.headers = headers;
    for (const QStringList& r : rows) t.rows.push_back(textRow(r));
    return t;
}

TEST(ReportFilters, CardsByReportKind) {
    // Net texts carry thousands commas: 1,168 + 236 = 1,404. Sales and Debit Note money counts as
    // inflow; Purchase and Payments money counts as outflow.
    const ReportTable monthList =
        table({"Month", "Transactions", "Taxable", "CGST", "SGST", "IGST", "Net"},
              {{"April 2025", "2", "Rs. 150.00", "", "", "", "Rs. 1,168.00"},
               {"May 2025", "1", "Rs. 200.00", "", "", "", "Rs. 236.00"}});
    const ReportTable ledger =
        table({"Date", "Type", "Ref No", "Particulars", "Debit", "Credit", "Balance", "Actions"},
              {{"", "Opening", "", "Opening Balance", "₹1000.00", "", "DR 1000.00", ""},
               {"01-04-2025", "Sales", "INV-1", "x", "₹500.00", "", "DR 1500.00", ""},
               {"02-04-2025", "Receipt", "R-1", "x", "", "₹2000.00", "CR 500.00", ""}});
    // This back row has no back_to_months payload, so it counts: the journal shows 2 rows and no
    // money.
    const ReportTable journal = table(
        {"Voucher No", "Date", "Debit Ledger", "Credit Ledger", "Amount", "Narration", "Actions"},
        {{"Back to monthly summary - July 2025"}, {"JV-1", "", "Rent", "CASH", "₹100.00", "", ""}});
    const ReportTable stock =
        table({"Item Name", "Opening Qty", "Closing Qty"}, {{"Bolt", "1.00", "2.00"}});
    // All three GST rows count, the blank one included. The totals -118 and -18 add to -136, shown
    // as outflow 136 and net -136.
    const ReportTable gst =
        table({"Month", "Description", "Taxable", "CGST", "SGST", "IGST", "Total Amount"},
              {{"2025-05", "Outward", "", "", "", "", "₹-118.00"},
               {"", "Net GST Payable", "", "", "", "", "₹-18.00"},
               {"", "", "", "", "", "", ""}});
    const struct {
        const char* report;
        const ReportTable* t;
        int count;
        const char* inflow;
        const char* outflow;
        const char* net;
    } cases[] = {
        {"Sales Report", &monthList, 2, "Rs. 1,404.00", "Rs. 0.00", "Rs. 1,404.00"},
        {"Purchase Report", &monthList, 2, "Rs. 0.00", "Rs. 1,404.00", "Rs. -1,404.00"},
        {"Debit Note Report", &monthList, 2, "Rs. 1,404.00", "Rs. 0.00", "Rs. 1,404.00"},
        {"Payments", &monthList, 2, "Rs. 0.00", "Rs. 1,404.00", "Rs. -1,404.00"},
        {"Ledger Report", &ledger, 3, "Rs. 1,500.00", "Rs. 2,000.00", "Rs. -500.00"},
        {"Journal Report", &journal, 2, "Rs. 0.00", "Rs. 0.00", "Rs. 0.00"},
        {"Stock Summary", &stock, 1, "Rs. 0.00", "Rs. 0.00", "Rs. 0.00"},
        {"GST Report", &gst, 3, "Rs. 0.00", "Rs. 136.00", "Rs. -136.00"},
    };
    for (const auto& c : cases) {
        const KpiFigures k = kpi_figures(QLatin1String(c.report), *c.t);
        EXPECT_EQ(k.count, c.count) << c.report;
        EXPECT_EQ(kpi_money_text(k.inflow), QLatin1String(c.inflow)) << c.report;
        EXPECT_EQ(kpi_money_text(k.outflow), QLatin1String(c.outflow)) << c.report;
        EXPECT_EQ(kpi_money_text(k.net()), QLatin1String(c.net)) << c.report;
    }
}

TEST(ReportFilters, ADrilledMonthCountsItsVouchersNotItsBackRow) {
    ReportTable drilled = table({"Invoice", "Customer", "Net", "Actions"},
                                {{"Back to monthly summary - April 2025", "", "", ""},
                                 {"INV-001", "Mehta", "₹1180.00", ""}});
    // Only the back_to_months payload marks a back row, which the count leaves out. With the
    // voucher row removed, the count is 0.
    drilled.rows.front().payload = QVariantMap{{QStringLiteral("back_to_months"), true}};
    const KpiFigures k = kpi_figures(QStringLiteral("Sales Report"), drilled);
    EXPECT_EQ(k.count, 1);
    EXPECT_EQ(kpi_money_text(k.inflow), QStringLiteral("Rs. 1,180.00"));
    drilled.rows.pop_back();
    EXPECT_EQ(kpi_figures(QStringLiteral("Sales Report"), drilled).count, 0);
}

TEST(ReportFilters, SearchAndBoundsHideRowsButNeverTheSummaryRow) {
    // The Grand Total row is the summary row, which every filter keeps shown.
    const ReportTable t = table({"Invoice", "Customer", "Net", "Actions"},
                                {{"Back to monthly summary - April 2025", "", "", ""},
                                 {"INV-001", "Mehta", "₹1180.00", "inv-001 button"},
                                 {"INV-002", "Shah", "₹590.00", ""},
                                 {"X-9", "Shah", "abc", ""},
                                 {"Grand Total", "", "₹1770.00", ""}});
    const struct {
        const char* search;
        const char* min;
        const char* max;
        std::vector<bool> shown;
    } cases[] = {
        {"", "", "", {true, true, true, true, true}},
        {"inv-00", "", "", {false, true, true, false, true}},
        {"  SHAH ", "", "", {false, false, true, true, true}},
        {"button",
         "",
         "",
         {false, false, false, false, true}},  // the Actions column is not searched
        {"", "590", "", {false, true, true, false, true}},
        {"", "", "590", {false, false, true, false, true}},
        {"", "", "abc", {true, true, true, true, true}},  // unreadable bound: none
        {"", "2000", "", {false, false, false, false, true}},
    };
    for (const auto& c : cases) {
        const std::vector<bool> shown = visible_rows(
            t,
            make_row_filter(QLatin1String(c.search), QLatin1String(c.min), QLatin1String(c.max)));
        EXPECT_EQ(shown, c.shown) << c.search << "|" << c.min << "|" << c.max;
    }
    EXPECT_TRUE(has_summary_row(t));
    // The summary row is out of the cards; hidden rows count but add nothing.
    const std::vector<bool> shown =
        visible_rows(t, make_row_filter(QStringLiteral("mehta"), {}, {}));
    const KpiFigures k = kpi_figures(QStringLiteral("Sales Report"), t, shown);
    EXPECT_EQ(k.count, 4);
    EXPECT_EQ(kpi_money_text(k.inflow), QStringLiteral("Rs. 1,180.00"));
}

TEST(ReportFilters, SelectedSumAddsEveryAmountColumn) {
    const ReportTable sales =
        table({"Invoice", "Net"}, {{"INV-1", "₹1180.00"}, {"INV-2", "₹590.00"}, {"back", ""}});
    // Row 2's empty amount adds 0, and the text reports how many rows were selected and their sum.
    EXPECT_EQ(selected_sum_text(2, selected_rows_sum(sales, {0, 1})),
              QStringLiteral("Selected: 2 rows | Sum: Rs. 1,770.00"));
    EXPECT_DOUBLE_EQ(selected_rows_sum(sales, {2}), 0.0);
    // Parentheses read as negative: 100 + (250) = -150. "DR 5" is no readable number, so Balance
    // adds nothing.
    const ReportTable ledger = table({"Particulars", "Debit", "Credit", "Balance"},
                                     {{"x", "₹100.00", "(250.00)", "DR 5"}});
    EXPECT_DOUBLE_EQ(selected_rows_sum(ledger, {0}), -150.0);
    // cell_number trims blanks and reads past "Rs. " and the thousands comma.
    EXPECT_EQ(cell_number(QStringLiteral(" Rs. 1,234.50 ")), 1234.5);
    EXPECT_FALSE(cell_number(QStringLiteral("DR 5")));
}

TEST(ReportCatalogue, KindsAndNames) {
    // The catalogue holds 14 names. The lookup ignores case, "GST Report" is the last at index 13,
    // and an unknown name gives -1.
    EXPECT_EQ(report_names().size(), 14);
    EXPECT_EQ(catalogue_index_ignoring_case(QStringLiteral("gst report")), 13);
    EXPECT_EQ(catalogue_index_ignoring_case(QStringLiteral("Day Book")), -1);
    EXPECT_TRUE(is_date_range_report(QStringLiteral("GST Report")));
    EXPECT_TRUE(is_balance_report(QStringLiteral("Stock Summary")));
    EXPECT_TRUE(is_month_list_report(QStringLiteral("Stock Journal Report")));
    EXPECT_TRUE(is_tax_voucher_report(QStringLiteral("Credit Note Report")));
    EXPECT_FALSE(is_tax_voucher_report(QStringLiteral("Receipts")));
}

TEST(ReportPayload, NormalisedToTheFirstKindItFits) {
    // normalized_payload keeps the first payload kind that fits. A back_to_months flag wins and
    // drops ref_no. A month payload with an empty key becomes an empty map.
    EXPECT_EQ(normalized_payload(QVariant()), QVariantMap());
    EXPECT_EQ(normalized_payload(QVariantMap{{"back_to_months", true}, {"ref_no", "X"}}),
              backRowPayload());
    EXPECT_EQ(normalized_payload(QVariantMap{{"report_type", "Sales Report"}, {"month_key", ""}}),
              QVariantMap());
    // A blank ledger_name does not count as a ledger payload, so the voucher reference and type
    // are kept instead. A numeric ref_no comes back as a string, and a real ledger name is kept.
    EXPECT_EQ(normalized_payload(
                  QVariantMap{{"ledger_name", "  "}, {"ref_no", "7"}, {"row_type", "Sales"}}),
              voucherRowPayload(QStringLiteral("7"), QStringLiteral("Sales")));
    EXPECT_EQ(normalized_payload(QVariantMap{{"ref_no", 7}, {"row_type", "Sales"}})
                  .value("ref_no")
                  .type(),
              QVariant::String);
    EXPECT_EQ(normalized_payload(QVariantMap{{"ledger_name", "Mehta"}}).value("ledger_name"),
              QVariant("Mehta"));
}

}  // namespace
