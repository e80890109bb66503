// Exports of a shown report without a window: the CSV bytes (quoting, the GSTIN column after the
// party, rows the filters hide and rows never written, the rupee sign, the "Actions" column),
// the file names both exports propose, the statement's own line breaking, and the statement on
// the recording canvas: its header, page breaks with repeated headers, a two-line row and a row
// taller than a page.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/errors.h"
#include "pdf/base14_metrics.h"
#include "pdf/haru_canvas.h"
#include "pdf/recording_canvas.h"
#include "reports/report_export.h"
#include "reports/statement_pdf.h"
#include "support/canvas_checks.h"
#include "support/pdf_tools.h"

namespace {

using namespace zubo::reports;
using zubo::pdf::kHelvetica;
using zubo::pdf::kHelveticaBold;
using zubo::pdf::kHelveticaOblique;
using zubo::pdf::PdfColor;
using zubo::pdf::PdfOp;
using zubo::pdf::RecordingCanvas;
using zubo::pdf::TextAlign;
using zubo::testing::near;

// Tests for report export: CSV bytes, export file names, statement text wrapping, statement layout
// on a canvas that records drawing calls, and the written PDF file. The helpers ledger, table and
// csv build the inputs for report_csv_bytes. ledgerStatement turns a report table into a
// StatementDocument with statement_from_table, and draw_statement draws that document onto a
// RecordingCanvas. The layout tests then look up the recorded text, rectangle and line operations
// by page, in millimetres measured up from the bottom edge. rowTexts picks out one cell per body
// row so that row positions can be compared across pages.
zubo::LedgerPtr ledger(const QString& name, const QString& gstin) {
    auto l = std::make_shared<zubo::LedgerRecord>();
    l->name = name;
    l->gst_number = gstin;
    return l;
}

// Each row goes through textRow, and no other field of the table is set, so total_text stays empty
// for these CSV tables.
ReportTable table(const QStringList& headers, const std::vector<QStringList>& rows) {
    ReportTable t;
    t.headers = headers;
    for (const QStringList& r : rows) t.rows.push_back(textRow(r));
    return t;
}

// The tests pass an empty visible vector when nothing is filtered, and it writes every row,
// including the third sale that the sales test hides. An empty ledger list means no GSTIN can be
// found for any party.
QByteArray csv(const ReportTable& t, const std::vector<bool>& visible = {},
               const std::vector<zubo::LedgerPtr>& ledgers = {}) {
    return report_csv_bytes(t, visible, ledgers);
}

// The rupee sign, which every expected CSV line and drawn cell shows as "Rs. ".
const QString kRupee = QStringLiteral("\u20B9");

// A drilled month of the Sales Report as the page shows it, its row buttons' column last.
TEST(ReportCsv, DrilledSalesListWithGstinColumnQuotingAndSkippedRows) {
    // The first row has a single cell and the fifth is all empty, and neither appears in the
    // expected bytes. INV-002's Taxable cell starts with a three-character sequence that is also
    // written as "Rs. ".
    const ReportTable sales =
        table({"Invoice", "Customer", "Date", "Taxable", "CGST Out", "SGST Out", "IGST Out", "Net",
               "Actions"},
              {
                  {"Back to monthly summary - May 2026"},
                  {"INV-001", "Mehta, Traders", "03-05-2026", kRupee + "1000.00", kRupee + "90.00",
                   kRupee + "90.00", kRupee + "0.00", kRupee + "1180.00", ""},
                  {"INV-002", "CASH SALE", "04-05-2026",
                   "\u00E2\u201A\u00B9"
                   "200.00",
                   "", "", "", "x", ""},
                  {"INV-003", "Local Party", "05-05-2026", "", "", "", "", "", ""},  // hidden
                  {"", "", "", "", "", "", "", "", ""},
                  {"INV-\"4\"", " Local Party ", "06-05-2026", "two\nlines", "", "", "", "", ""},
                  {"INV-005", "mehta, traders", "07-05-2026", "", "", "", "", "", ""},
              });
    // The ledger name and GSTIN are matched and written trimmed, so " Mehta, Traders " supplies
    // 27ABCDE1234F1Z5 and the later "SECOND" entry is never used. "CASH" does not match "CASH
    // SALE", and the lower-case "mehta, traders" gets no GSTIN, so matching is neither by prefix
    // nor case-blind.
    const std::vector<zubo::LedgerPtr> ledgers = {
        ledger("CASH", ""), ledger(" Mehta, Traders ", " 27ABCDE1234F1Z5 "),
        ledger("Mehta, Traders", "SECOND"), ledger("Local Party", "08BBBBB1111B1Z5")};
    // There is one flag per table row, counting the back row and the blank row, so index 3 hides
    // INV-003.
    const std::vector<bool> visible = {true, true, true, false, true, true, true};

    // The expected bytes start with a UTF-8 byte order mark, and each record ends in CRLF. A field
    // with a comma, quote or line break is quoted, with inner quotes doubled and its LF kept as
    // is. " Local Party " is written with its blanks, although its GSTIN lookup trims them.
    const QByteArray expected =
        QByteArray("\xEF\xBB\xBF") +
        QString::fromUtf8(
            "Invoice,Customer,GSTIN,Date,Taxable,CGST Out,SGST Out,IGST Out,Net\r\n"
            "INV-001,\"Mehta, Traders\",27ABCDE1234F1Z5,03-05-2026,Rs. 1000.00,Rs. 90.00,"
            "Rs. 90.00,Rs. 0.00,Rs. 1180.00\r\n"
            "INV-002,CASH SALE,,04-05-2026,Rs. 200.00,,,,x\r\n"
            "\"INV-\"\"4\"\"\", Local Party ,08BBBBB1111B1Z5,06-05-2026,\"two\nlines\",,,,\r\n"
            "INV-005,\"mehta, traders\",,07-05-2026,,,,,\r\n")
            .toUtf8();
    // The "Actions" header and its empty cells are gone, and GSTIN sits right after Customer.
    EXPECT_EQ(csv(sales, visible, ledgers), expected);
    // With nothing hidden the third sale is written too.
    EXPECT_TRUE(csv(sales, {}, ledgers).contains("INV-003,Local Party,08BBBBB1111B1Z5,"));
}

// Each case is one header row and one data row, written with the two ledgers below and no filter.
TEST(ReportCsv, ColumnsWrittenByHeaders) {
    struct Case {
        const char* what;
        QStringList headers;
        QStringList row;
        const char* lines;
    };
    // The Supplier and Total cases show that the GSTIN column is added only when the party header
    // is second. Its value is left empty for a row whose party cell begins "Total", even though a
    // ledger of that name exists.
    const std::vector<Case> cases = {
        {"a trimmed, any-case Actions column is dropped",
         {"Voucher No", "From", " actions "},
         {"R-1", "Ramesh", "btn"},
         "Voucher No,From\r\nR-1,Ramesh\r\n"},
        {"the month list's Open column stays",
         {"Month", "Transactions", "Amount", "Open"},
         {"May 2026", "2", "Rs. 5.00", "Press Enter"},
         "Month,Transactions,Amount,Open\r\nMay 2026,2,Rs. 5.00,Press Enter\r\n"},
        {"a GSTIN header of its own keeps the party's GSTIN column out",
         {"Name", "Supplier", "gstin"},
         {"A", "Ramesh", "X"},
         "Name,Supplier,gstin\r\nA,Ramesh,X\r\n"},
        {"a Supplier second column gets the GSTIN",
         {"Bill No", "Supplier", "Actions"},
         {"B-1", "Ramesh", ""},
         "Bill No,Supplier,GSTIN\r\nB-1,Ramesh,09R\r\n"},
        {"a total row gets no GSTIN",
         {"Bill No", "Supplier"},
         {"", "Total Ramesh"},
         "Bill No,Supplier,GSTIN\r\n,Total Ramesh,\r\n"},
        {"a party that is not second gets none",
         {"Party", "Date"},
         {"Ramesh", "x"},
         "Party,Date\r\nRamesh,x\r\n"},
        {"a header with the rupee sign is cleaned",
         {QStringLiteral("Net \u20B9")},
         {"1"},
         "Net Rs. \r\n1\r\n"},
    };
    // "Total Ramesh" has a GSTIN on purpose, so an empty cell in the total case comes from the
    // row's text and not from a missing ledger.
    const std::vector<zubo::LedgerPtr> ledgers = {ledger("Ramesh", "09R"),
                                                  ledger("Total Ramesh", "NO")};
    for (const Case& c : cases) {
        const QByteArray bytes = csv(table(c.headers, {c.row}), {}, ledgers);
        EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF") + c.lines) << c.what;
    }
}

// The shorter second write leaves only "second", so the file is truncated, not overwritten in
// place. A folder that does not exist is not created here and raises ZuboError, whereas
// write_statement_pdf below creates "new/folder".
TEST(ReportCsv, WritingReplacesTheFileAndReportsAFolderThatIsNotThere) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.csv");
    write_export_file(path, "first, longer text");
    write_export_file(path, "second");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("second"));
    EXPECT_THROW(write_export_file(dir.filePath("missing/out.csv"), "x"), zubo::ZuboError);
}

TEST(ExportNames, CsvAndStatementFollowOneCharacterRule) {
    struct Case {
        const char* report;
        const char* ledger;
        const char* item;
        const char* csv;
        const char* pdf;
    };
    const std::vector<Case> cases = {
        {"Sales Report", "M/s Traders", "Bolt", "Sales_Report.csv",
         "Sales_Report_Statement_200526.pdf"},
        {"Ledger Report", "M/s Traders", "Bolt", "M_s_Traders.csv",
         "M_s_Traders_Statement_200526.pdf"},
        {"Item Ledger", "M/s Traders", "Bolt 5\" a:b*c?<d>|e\\f", "Bolt_5__a_b_c__d__e_f.csv",
         "Bolt_5__a_b_c__d__e_f_Statement_200526.pdf"},
    };
    for (const Case& c : cases) {
        const QString base = export_base_name(c.report, c.ledger, QString::fromUtf8(c.item));
        EXPECT_EQ(csv_file_name(base), QString::fromUtf8(c.csv)) << c.report;
        EXPECT_EQ(statement_file_name(base, QDate(2026, 5, 20)), QString::fromUtf8(c.pdf))
            << c.report;
    }
}

// The limit is the measured width of "aaa bbb" in 8-point Helvetica, so the first two cases
// bracket the exact point where the line breaks.
TEST(StatementWrap, WordsLaidWithinTheWidthAndLongWordsAlone) {
    const double ab = zubo::pdf::base14StringWidth("aaa bbb", kHelvetica, 8);
    struct Case {
        const char* what;
        QString text;
        double width;
        QStringList lines;
    };
    // The width check is inclusive: equal fits, and 0.01 less moves "bbb" down. A 20-wide limit
    // cannot hold "wwwwwwwwww", which then takes a line by itself, unbroken.
    const std::vector<Case> cases = {
        {"a line exactly as wide as the limit fits", "aaa bbb", ab, {"aaa bbb"}},
        {"a hair narrower breaks", "aaa bbb", ab - 0.01, {"aaa", "bbb"}},
        {"runs of blanks become one", "  aaa \t  bbb  ", ab, {"aaa bbb"}},
        {"line breaks start new lines", "aaa\nbbb\r\nccc", 1000, {"aaa", "bbb", "ccc"}},
        {"a word wider than the limit stands alone, not cut",
         "a wwwwwwwwww b",
         20,
         {"a", "wwwwwwwwww", "b"}},
        {"an empty text has no lines", "", 100, {}},
        {"blanks alone have none either", "   ", 100, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap_statement_text(c.text, kHelvetica, 8, c.width), c.lines) << c.what;
}

// A Ledger Report of a party named with "/", its last column the row buttons'.
StatementDocument ledgerStatement(int rows) {
    // Eight headers with "Actions" last, and every row carries the same amounts. Only the Ref No
    // cell differs, as INV-0, INV-1 and so on. The total text uses the rupee sign to show it is
    // spelt out in the drawing. The settings give no mobile number, which the header prints as
    // "Mob: N/A".
    ReportTable t;
    t.headers = QStringList{"Date",  "Type",   "Ref No",  "Particulars",
                            "Debit", "Credit", "Balance", "Actions"};
    for (int i = 0; i < rows; ++i)
        t.rows.push_back(textRow({"03-05-2026", "Sales", QStringLiteral("INV-%1").arg(i), "Sale",
                                  kRupee + "590.00", "", "DR Rs. 590.00", ""}));
    t.total_text = "Closing Balance: DR " + kRupee + "590.00";
    return statement_from_table(
        t, "Ledger Report", "M/s Traders", "Bolt", {QDate(2026, 4, 1), QDate(2026, 5, 20)},
        {{"firm_name", "Shree Traders"}, {"address", "Jaipur"}, {"gstin", "08AAAAA0000A1Z5"}});
}

// Only body cells are 8-point regular Helvetica, because headers are bold 8.5. The "INV-" prefix
// keeps just the Ref No cell, so the result holds one op per row in drawing order.
std::vector<PdfOp> rowTexts(const RecordingCanvas& c, int page) {
    std::vector<PdfOp> out;
    for (const PdfOp& op : c.texts(page))
        if (op.font == kHelvetica && op.size == 8.0 && op.text.startsWith("INV-"))
            out.push_back(op);
    return out;
}

// Positions on a 297 mm page: the firm name at 281 is 16 mm from the top, and cells start at 15 +
// 1.5 = 16.5 or end at 195 - 1.5 = 193.5. The row text at 235.8 is 240 - 4.2, the header band's
// bottom less the same 4.2 offset that the headers use. The total at 223 is 233 - 8 - 2.
TEST(StatementPdf, HeaderTableAndTotalOnTheFirstPage) {
    RecordingCanvas c;
    draw_statement(c, ledgerStatement(1));
    const QString ink = "#0F172A";
    using zubo::testing::expectTexts;
    expectTexts(
        c, {
               {"SHREE TRADERS", 15, 281, kHelveticaBold, 17},
               {"Jaipur | GSTIN: 08AAAAA0000A1Z5 | Mob: N/A", 15, 276, kHelvetica, 8},
               {"LEDGER REPORT", 15, 266, kHelveticaBold, 11},
               {"Account: M/s Traders", 15, 258, kHelveticaBold, 11},
               {"Period: 01-04-2026 to 20-05-2026", 195, 258, kHelvetica, 9, TextAlign::Right},
               // Headers 4.2 mm below the table's top edge, 48 mm from the top.
               {"Date", 16.5, 244.8, kHelveticaBold, 8.5},
               {"Particulars", 76.5, 244.8, kHelveticaBold, 8.5},
               {"Debit", 147.5, 244.8, kHelveticaBold, 8.5, TextAlign::Right},
               {"Balance", 193.5, 244.8, kHelveticaBold, 8.5, TextAlign::Right},
               // The row 57 mm from the top, its cells 1.5 mm inside.
               {"03-05-2026", 16.5, 235.8, kHelvetica, 8},
               {"Rs. 590.00", 147.5, 235.8, kHelvetica, 8, TextAlign::Right},
               // 8 mm below the 7 mm row, the total 2 mm below that point.
               {"Closing Balance: DR Rs. 590.00", 195, 223, kHelveticaBold, 10, TextAlign::Right},
               {"Computer Generated Statement | Generated by ZUBO ERP", 195, 10, kHelveticaOblique,
                7, TextAlign::Right},
           });
    // The Actions column is dropped from the drawing as well as from the CSV.
    EXPECT_EQ(c.findText("Actions"), nullptr);
    EXPECT_EQ(c.pageCount(), 1);
    EXPECT_EQ(c.findText("Computer Generated Statement | Generated by ZUBO ERP")->fillColor,
              PdfColor::fromHex("#64748B"));
    EXPECT_EQ(c.findText("Rs. 590.00")->fillColor, PdfColor::fromHex(ink));

    // The header band without outline, then the rules: width, colour, height.
    const std::vector<PdfOp> rects = c.rects();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(rects[0].fill && !rects[0].stroke);
    EXPECT_TRUE(near(rects[0].x, 15) && near(rects[0].y, 241) && near(rects[0].x2, 180) &&
                near(rects[0].y2, 9));
    EXPECT_EQ(rects[0].fillColor, PdfColor::fromHex("#F8FAFC"));
    struct Rule {
        double y, width;
        const char* colour;
    };
    // In drawing order: under the firm lines, under the account and period, under the header band,
    // under the one 7 mm row (240 - 7), and above the total.
    const std::vector<Rule> rules = {{274, 0.8, "#0F172A"},
                                     {254, 0.5, "#CBD5E1"},
                                     {240, 0.4, "#CBD5E1"},
                                     {233, 0.25, "#E2E8F0"},
                                     {227, 0.5, "#94A3B8"}};
    const std::vector<PdfOp> lines = c.lines();
    ASSERT_EQ(lines.size(), rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        EXPECT_TRUE(near(lines[i].x, 15) && near(lines[i].x2, 195)) << i;
        EXPECT_TRUE(near(lines[i].y, rules[i].y) && near(lines[i].y2, rules[i].y)) << i;
        EXPECT_EQ(lines[i].lineWidth, rules[i].width) << i;
        EXPECT_EQ(lines[i].strokeColor, PdfColor::fromHex(rules[i].colour)) << i;
    }
}

// Thirty-one rows end at 240 - 31 × 7 = 23 mm. A thirty-second would end at 16 mm, below the 20 mm
// floor the overflow test checks.
TEST(StatementPdf, ThirtyOneRowsFillPageOneAndTheThirtySecondStartsPageTwoUnderTheHeaders) {
    RecordingCanvas c;
    draw_statement(c, ledgerStatement(32));
    ASSERT_EQ(c.pageCount(), 2);
    const std::vector<PdfOp> first = rowTexts(c, 1);
    ASSERT_EQ(first.size(), 31u);
    EXPECT_TRUE(near(first.front().y, 235.8));
    // The 31st row ends 23 mm from the bottom.
    EXPECT_TRUE(near(first.back().y, 240 - 30 * 7 - 4.2));
    const std::vector<PdfOp> second = rowTexts(c, 2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, "INV-31");
    EXPECT_TRUE(near(second[0].y, 235.8));
    for (const char* repeated : {"SHREE TRADERS", "Account: M/s Traders", "Particulars"})
        EXPECT_NE(c.findText(repeated, 2), nullptr) << repeated;
    // The header band rectangle is drawn again on page two.
    EXPECT_EQ(c.rects(2).size(), 1u);
    // Total and footer only on the last page.
    EXPECT_EQ(c.findTextStartingWith("Closing Balance", 1), nullptr);
    EXPECT_EQ(c.findTextStartingWith("Computer Generated", 1), nullptr);
    EXPECT_NE(c.findTextStartingWith("Closing Balance", 2), nullptr);
}

TEST(StatementPdf, ATotalWithoutRoomGoesToAPageOfItsOwnWithoutHeader) {
    RecordingCanvas c;
    // 23 - 8 = 15 mm is below the 20 mm floor, so the total is moved.
    draw_statement(c, ledgerStatement(31));  // the last row ends 23 mm up: no 8 mm for the total
    ASSERT_EQ(c.pageCount(), 2);
    const PdfOp* total = c.findTextStartingWith("Closing Balance", 2);
    ASSERT_NE(total, nullptr);
    // 297 - 25 - 2 = 270: the total is placed 2 mm below a point 25 mm from the top, with no table
    // above it.
    EXPECT_TRUE(near(total->y, 297 - 25 - 2));
    EXPECT_EQ(c.findText("SHREE TRADERS", 2), nullptr);
    // Two texts only: no firm header, no table headers, just the total and the footer.
    EXPECT_EQ(c.texts(2).size(), 2u);  // the total and the footer
}

TEST(StatementPdf, ATwoLineCellMakesARowOfNinePointSixMillimetres) {
    StatementDocument s = ledgerStatement(2);
    // Wider than the 49 mm the Particulars column takes for text, narrower than twice that.
    const QString particulars = "Sales invoice to Mehta Traders of Jaipur for goods";
    // Guards the test's premise: the text must wrap into exactly two lines at the Particulars text
    // width.
    ASSERT_EQ(wrap_statement_text(particulars, kHelvetica, 8, zubo::pdf::mm(49)).size(), 2);
    s.rows[0][3] = particulars;
    // A header that wraps shows its first line only, and keeps the header band 9 mm high.
    s.headers[3] = particulars;
    RecordingCanvas c;
    draw_statement(c, s);
    const QStringList lines = wrap_statement_text(particulars, kHelvetica, 8, zubo::pdf::mm(49));
    // The second line sits 3.6 mm below the first, at 232.2.
    EXPECT_EQ(zubo::testing::textAtOrNothing(c, 1, 76.5, 235.8), lines[0]);
    EXPECT_EQ(zubo::testing::textAtOrNothing(c, 1, 76.5, 232.2), lines[1]);
    // The bold 8.5-point header may wrap differently from the 8-point cell, so its own wrap gives
    // the line expected in the header.
    const QStringList headerLines =
        wrap_statement_text(particulars, kHelveticaBold, 8.5, zubo::pdf::mm(49));
    ASSERT_GE(headerLines.size(), 2);
    EXPECT_EQ(zubo::testing::textAtOrNothing(c, 1, 76.5, 244.8), headerLines[0]);
    // Any text equal to the header's second line must be the cell's, in regular Helvetica, which
    // proves the header's second line is not drawn.
    for (const PdfOp& op : c.findTexts(headerLines[1]))
        EXPECT_EQ(op.font, kHelvetica);  // a cell's line, never the header's second
    // The rule under the first row, and the next row below it.
    int rulesAt = 0;
    // The first row is 9.6 mm high instead of 7, so its rule is at 230.4. The next row's text is
    // 4.2 below that, at 226.2.
    for (const PdfOp& l : c.lines(1))
        if (near(l.y, 240 - 9.6) && l.lineWidth == 0.25) ++rulesAt;
    EXPECT_EQ(rulesAt, 1);
    EXPECT_EQ(rowTexts(c, 1)[1].text, "INV-1");
    EXPECT_TRUE(near(rowTexts(c, 1)[1].y, 240 - 9.6 - 4.2));
}

TEST(StatementPdf, ARowTallerThanAPageContinuesOnTheNextUnderTheHeaders) {
    StatementDocument s = ledgerStatement(2);
    QStringList words;
    for (int i = 0; i < 70; ++i) words << QStringLiteral("line%1").arg(i);
    // Joined with line breaks, each word becomes a line of its own, giving a 70-line cell far
    // taller than a page.
    s.rows[1][3] = words.join('\n');
    RecordingCanvas c;
    draw_statement(c, s);
    ASSERT_EQ(c.pageCount(), 2);
    // Every line printed once, in order, none closer than 20 mm to the bottom.
    QStringList printed;
    for (const PdfOp& op : c.texts()) {
        if (!op.text.startsWith("line")) continue;
        printed << op.text;
        EXPECT_GE(op.y, 20.0) << op.text.toStdString();
    }
    EXPECT_EQ(printed, words);
    // Page one: the first row (7 mm), then as many lines as fit above 20 mm, the row's rule at
    // its end; page two: the headers again, the rest of the lines from the top of the table.
    const int fitted = static_cast<int>((233.0 - 20 - 2) / 3.8);
    EXPECT_NE(c.findText(QStringLiteral("line%1").arg(fitted - 1), 1), nullptr);
    const PdfOp* continued = c.findText(QStringLiteral("line%1").arg(fitted), 2);
    ASSERT_NE(continued, nullptr);
    // The continuation starts where a first row would, at 235.8, below the repeated headers.
    EXPECT_TRUE(near(continued->y, 235.8));
    EXPECT_NE(c.findText("Particulars", 2), nullptr);
    EXPECT_NE(c.findText("SHREE TRADERS", 2), nullptr);
    // The row's other cells print with its first band.
    EXPECT_NE(c.findText("INV-1", 1), nullptr);
    // The tolerance allows a rule drawn exactly at the 20 mm floor.
    for (const PdfOp& l : c.lines()) EXPECT_GE(l.y, 20.0 - 1e-9);
}

TEST(StatementPdf, ReportsWithoutTheirOwnWidthsShareTheWidthEqually) {
    struct Case {
        const char* report;
        int columns;
        std::vector<double> widths;
        std::vector<TextAlign> aligns;
    };
    const TextAlign L = TextAlign::Left, R = TextAlign::Right;
    // Journal Report, six-column Receipts and GST Report each sum to 180 mm with their own widths
    // and alignments. Four-column Receipts and Stock Summary get 180 / n each, all left-aligned:
    // 45 for four columns, 20 for nine. Own widths therefore depend on the column count, not only
    // on the report name.
    const std::vector<Case> cases = {
        {"Receipts", 4, {45, 45, 45, 45}, {L, L, L, L}},
        {"Stock Summary", 9, std::vector<double>(9, 20), std::vector<TextAlign>(9, L)},
        {"Journal Report", 6, {20, 22, 40, 40, 22, 36}, {L, L, L, L, R, L}},
        {"Receipts", 6, {22, 40, 38, 22, 36, 22}, {L, L, L, L, L, R}},
        {"GST Report", 7, {20, 50, 22, 22, 22, 22, 22}, {L, L, R, R, R, R, R}},
    };
    for (const Case& c : cases) {
        const std::vector<StatementColumn> cols = statement_columns(c.report, c.columns);
        ASSERT_EQ(cols.size(), c.widths.size()) << c.report;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            EXPECT_TRUE(near(cols[i].width, c.widths[i])) << c.report << " " << i;
            EXPECT_EQ(cols[i].align, c.aligns[i]) << c.report << " " << i;
        }
    }
}

// The file as a viewer reads it: the rupee sign spelt out, Helvetica only, nothing embedded.
TEST(StatementPdf, WrittenFileReadsBackWithHelveticaOnly) {
    // The check reads the file back with poppler's command-line tools, and the test is skipped
    // when they are not installed.
    if (!zubo::testing::havePdfTools()) GTEST_SKIP() << "poppler tools missing";
    QTemporaryDir dir;
    // The folders do not exist yet, so write_statement_pdf must create them.
    const QString path = dir.filePath("new/folder/M_s_Traders_Statement_200526.pdf");
    // Forty rows run past one page, and INV-39 shows that the last row is written.
    write_statement_pdf(ledgerStatement(40), path);
    const QString text = zubo::testing::pdfText(path);
    EXPECT_TRUE(text.contains("Account: M/s Traders"));
    EXPECT_TRUE(text.contains("Closing Balance: DR Rs. 590.00"));
    EXPECT_TRUE(text.contains("INV-39"));
    const auto fonts = zubo::testing::pdfFonts(path);
    ASSERT_FALSE(fonts.empty());
    for (const auto& f : fonts) {
        // Only unembedded base-14 Helvetica faces are expected, the same fonts whose metrics the
        // wrap tests measure.
        EXPECT_TRUE(f.name.startsWith("Helvetica")) << f.name.toStdString();
        EXPECT_EQ(f.embedded, "no");
    }
}

}  // namespace
