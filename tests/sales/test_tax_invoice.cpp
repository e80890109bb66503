// The tax invoice: its layout on the recording canvas (page 1, page breaks, the summary and
// analysis pages, intra- and inter-state tax, cash sales, serial and ledger lines, the bank
// block), its values taken from the books, and the written file read back with poppler.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "common/amount_words.h"
#include "common/errors.h"
#include "pdf/base14_metrics.h"
#include "pdf/recording_canvas.h"
#include "pdf/text_wrap.h"
#include "sales/tax_invoice_pdf.h"
#include "store/books_fixture.h"
#include "store/voucher_entries.h"
#include "support/pdf_tools.h"

using namespace zubo;
using namespace zubo::pdf;

namespace {

// The firm's session map; tests remove or blank keys to reach the defaults the drawing falls back
// to.
QVariantMap firm() {
    return {{QStringLiteral("firm_name"), QStringLiteral("Shree Traders")},
            {QStringLiteral("gstin"), QStringLiteral("08ABCDE1234F1Z5")},
            {QStringLiteral("address"), QStringLiteral("12 Station Road, Jaipur")},
            {QStringLiteral("state"), QStringLiteral("Rajasthan")},
            {QStringLiteral("mobile"), QStringLiteral("9876543210")}};
}

// A ledger holding only the fields the invoice reads, with empty GSTIN, state and address by
// default.
LedgerRecord ledger(const QString& name, const QString& group, const QString& gstin = {},
                    const QString& state = {}, const QString& address = {}) {
    LedgerRecord l;
    l.name = name;
    l.group = group;
    l.gst_number = gstin;
    l.state = state;
    l.address = address;
    return l;
}

// The bank ledger shown on the invoice. Its name has blanks at both ends: the drawing prints it
// trimmed, while tax_invoice_from_books keeps the name as stored.
LedgerRecord bank() {
    LedgerRecord b = ledger(QStringLiteral(" HDFC Bank "), QStringLiteral("Bank Accounts"));
    b.bank_account = QStringLiteral("50100123456789");
    b.bank_branch = QStringLiteral("MI Road");
    b.bank_ifsc = QStringLiteral("HDFC0001234");
    return b;
}

// Two units at 500 and 18%: 1000 taxable, 180 GST and 1180 total per line, the figures that
// invoice() multiplies.
SaleLineRecord laptop() {
    return SaleLineRecord::item(QStringLiteral("Dell Laptop"), QStringLiteral("8471"), 2,
                                QStringLiteral("Pcs"), 500, 18);
}

// An intra-state credit sale of `lines` laptops to a customer in Rajasthan.
TaxInvoice invoice(int lines = 1) {
    // The totals are set by hand to 1000, 180 and 1180 per line, with CGST and SGST of 90 each.
    // The drawing prints these figures, not sums of the lines, so a test that changes the lines
    // sets them again.
    TaxInvoice in;
    in.firm = firm();
    in.customer = ledger(QStringLiteral("Ram & Co"), QStringLiteral("Sundry Debtors"),
                         QStringLiteral("08AAAAA0000A1Z5"), QStringLiteral("Rajasthan"),
                         QStringLiteral("5 MI Road"));
    in.invoice_no = QStringLiteral("INV-001");
    in.date = QDate(2026, 4, 5);
    for (int i = 0; i < lines; ++i) in.lines.push_back(laptop());
    in.taxable = 1000.0 * lines;
    in.gst = 180.0 * lines;
    in.net = 1180.0 * lines;
    in.split = {90.0 * lines, 90.0 * lines, 0.0};
    in.bank = bank();
    return in;
}

// Draws onto a canvas that only records each operation, so tests can read texts, lines and
// rectangles with their page, position in mm, font and size.
RecordingCanvas draw(const TaxInvoice& in) {
    RecordingCanvas canvas;
    draw_tax_invoice(canvas, in);
    return canvas;
}

// Coordinates are doubles built from sums such as 189 - 9 × n, so equality allows a difference of
// 1e-9.
bool near(double a, double b) { return std::fabs(a - b) < 1e-9; }

// The text drawn at exactly this place on the page, or null.
const PdfOp* textAt(const RecordingCanvas& c, int page, double x, double y) {
    for (const PdfOp& op : c.ops()) {
        if (op.kind == PdfOp::Kind::Text && op.page == page && near(op.x, x) && near(op.y, y) &&
            !op.text.isEmpty()) {
            return &op;
        }
    }
    return nullptr;
}

// One expected text: its position, font and size, left-aligned and on page 1 unless given
// otherwise.
struct Expected {
    const char* text;
    double x;
    double y;
    const QString& font;
    double size;
    TextAlign align = TextAlign::Left;
    int page = 1;
};

// An ASSERT here ends only this helper, so a missing text skips the remaining rows while the test
// goes on.
void expectTexts(const RecordingCanvas& c, const std::vector<Expected>& rows) {
    for (const Expected& e : rows) {
        const PdfOp* op = textAt(c, e.page, e.x, e.y);
        ASSERT_NE(op, nullptr) << "nothing at " << e.x << "," << e.y << " for " << e.text;
        EXPECT_EQ(op->text, QString::fromUtf8(e.text)) << e.x << "," << e.y;
        EXPECT_EQ(op->font, e.font) << e.text;
        EXPECT_EQ(op->size, e.size) << e.text;
        EXPECT_EQ(op->align, e.align) << e.text;
    }
}

// Nothing is drawn outside the border, 10 mm inside every edge, descenders included (Helvetica's
// reach 0.207 of the font size below the baseline).
void expectInsideBorder(const RecordingCanvas& c) {
    // Widths come from the base-14 metrics in points and are turned into mm. The left edge depends
    // on the alignment: x is the right edge of right-aligned text and the centre of centred text.
    // The bounds 10 to 200 and 10 to 287 agree with the border drawn from 10,10 with 190 and 277
    // as its other two values.
    for (const PdfOp& op : c.texts()) {
        const double w = base14StringWidth(op.text, op.font, op.size) / kPointsPerMm;
        const double left = op.align == TextAlign::Left    ? op.x
                            : op.align == TextAlign::Right ? op.x - w
                                                           : op.x - w / 2;
        EXPECT_GE(left, 10.0) << op.text.toStdString();
        EXPECT_LE(left + w, 200.0) << op.text.toStdString();
        EXPECT_GE(op.y - 0.207 * op.size / kPointsPerMm, 10.0) << op.text.toStdString();
        EXPECT_LE(op.y, 287.0) << op.text.toStdString();
    }
}

// The vertical column rules drawn on the page.
int columnRules(const RecordingCanvas& c, int page) {
    // Counts lines with one x and two different y values, which are the table's vertical rules.
    int n = 0;
    for (const PdfOp& l : c.lines(page)) {
        if (near(l.x, l.x2) && !near(l.y, l.y2)) ++n;
    }
    return n;
}

TEST(TaxInvoiceLayout, PageOneOfAnIntraStateSale) {
    // The positions of a one-line intra-state sale, in mm with y measured up from the bottom edge.
    // One line leaves room on page 1 for everything, footer included.
    const RecordingCanvas c = draw(invoice(1));
    EXPECT_EQ(c.pageCount(), 1);
    const QString& H = kHelvetica;
    const QString& B = kHelveticaBold;
    const TextAlign R = TextAlign::Right;
    const TextAlign C = TextAlign::Centre;
    // Names, addresses and states print in capitals, the date as day-month-year with dashes, and
    // the quantity to one place. 18% shows as two halves of 9.0% in a 7 pt note 4 mm under the
    // item name. Values start with ": " at a fixed x beside their bold labels, and the summary
    // lines step down 5 mm from 168 to 143, the last two in bold.
    expectTexts(c, {
                       {"GSTIN: 08ABCDE1234F1Z5", 12, 282, H, 8},
                       {"Original Copy", 198, 282, H, 8, R},
                       {"TAX INVOICE", 105, 277, B, 12, C},
                       {"SHREE TRADERS", 105, 267, B, 18, C},
                       {"12 STATION ROAD, JAIPUR", 105, 262, H, 9, C},
                       {"RAJASTHAN | Mob: 9876543210", 105, 257, H, 9, C},
                       {"Invoice No:", 12, 245, B, 9},
                       {": INV-001", 35, 245, H, 9},
                       {"Dated:", 12, 239, B, 9},
                       {": 05-04-2026", 35, 239, H, 9},
                       {"Place of Supply:", 110, 245, B, 9},
                       {": RAJASTHAN", 140, 245, H, 9},
                       {"Reverse Charge:", 110, 239, B, 9},
                       {": No", 140, 239, H, 9},
                       {"Supplier:", 12, 226, B, 10},
                       {"Recipient:", 110, 226, B, 10},
                       {"SHREE TRADERS", 12, 220, B, 9},
                       {"12 STATION ROAD, JAIPUR", 12, 215, H, 8},
                       {"GSTIN: 08ABCDE1234F1Z5", 12, 210, H, 8},
                       {"RAM & CO", 110, 220, B, 9},
                       {"5 MI ROAD", 110, 215, H, 8},
                       {"GSTIN/UIN: 08AAAAA0000A1Z5", 110, 210, H, 8},
                       // One-line party blocks: the table header at 197, the first row at 189.
                       {"S.N.", 12, 197, B, 9},
                       {"Description of Goods / Services", 22, 197, B, 9},
                       {"HSN/SAC", 82, 197, B, 9},
                       {"Qty", 113, 197, B, 9, R},
                       {"Unit", 117, 197, B, 9},
                       {"Rate", 148, 197, B, 9, R},
                       {"Taxable Value", 173, 197, B, 9, R},
                       {"Total", 199, 197, B, 9, R},
                       {"1", 12, 189, H, 9},
                       {"Dell Laptop", 22, 189, H, 9},
                       {"(GST: 9.0% + 9.0%)", 22, 185, H, 7},
                       {"8471", 82, 189, H, 9},
                       {"2.0", 113, 189, H, 9, R},
                       {"Pcs", 117, 189, H, 9},
                       {"500.00", 148, 189, H, 9, R},
                       {"1000.00", 173, 189, H, 9, R},
                       {"1180.00", 199, 189, H, 9, R},
                       // The table closes at 183; the amount block starts 10 lower.
                       {"Amount Chargeable (in words):", 12, 173, B, 9},
                       {"One Thousand One Hundred Eighty Rupees only", 12, 169, H, 8},
                       {"Summary", 115, 173, B, 9},
                       {"Taxable Value: 1000.00", 115, 168, H, 8},
                       {"CGST: 90.00", 115, 163, H, 8},
                       {"SGST: 90.00", 115, 158, H, 8},
                       {"IGST: 0.00", 115, 153, H, 8},
                       {"Total Tax: 180.00", 115, 148, B, 8},
                       {"Grand Total: INR 1180.00", 115, 143, B, 8},
                       {"Reverse Charge Applicable:", 12, 161, H, 8},
                       {"No", 55, 161, H, 8},
                       {"Place of Supply:", 12, 156, H, 8},
                       {"RAJASTHAN", 35, 156, H, 8},
                       {"GST Tax Analysis Summary:", 12, 137, B, 8},
                       {"HSN", 12, 128, B, 7},
                       {"Taxable Val", 35, 128, B, 7},
                       {"CGST", 60, 128, B, 7},
                       {"SGST", 85, 128, B, 7},
                       {"Total Tax", 110, 128, B, 7},
                       {"8471", 12, 124, H, 7},
                       {"1000.00", 35, 124, H, 7},
                       {"9.0%: 90.00", 60, 124, H, 7},
                       {"9.0%: 90.00", 85, 124, H, 7},
                       {"180.00", 110, 124, H, 7},
                       {"Terms & Conditions:", 12, 30, B, 8},
                       {"1. Goods once sold will not be taken back.", 12, 26, H, 7},
                       {"2. Subject to RAJASTHAN Jurisdiction.", 12, 22, H, 7},
                       {"Bank Details:", 95, 30, B, 8},
                       {"Acc Name: HDFC Bank", 95, 26, H, 7},
                       {"Acc No: 50100123456789", 95, 22, H, 7},
                       {"Branch: MI Road | IFSC: HDFC0001234", 95, 18, H, 7},
                       {"For SHREE TRADERS", 195, 15, B, 9, R},
                       {"Authorised Signatory", 195, 12, H, 8, R},
                   });

    // The border and the head's rules at 0.5 pt, the table's rules at 0.2 pt.
    ASSERT_EQ(c.rects().size(), 1u);
    // The only rectangle is the border, drawn at 0.5 pt.
    const PdfOp border = c.rects()[0];
    EXPECT_TRUE(near(border.x, 10) && near(border.y, 10) && near(border.x2, 190) &&
                near(border.y2, 277));
    EXPECT_EQ(border.lineWidth, 0.5);
    std::map<double, double> across;  // y of each full-width rule -> its width
    for (const PdfOp& l : c.lines()) {
        if (near(l.x, 10) && near(l.x2, 200) && near(l.y, l.y2)) across[l.y] = l.lineWidth;
    }
    // Four 0.5 pt rules divide the head and frame the table header. The table's end at 183 and the
    // top of the footer at 35 are 0.2 pt rules.
    EXPECT_EQ(across, (std::map<double, double>{
                          {252, 0.5}, {232, 0.5}, {202, 0.5}, {195, 0.5}, {183, 0.2}, {35, 0.2}}));
    std::set<double> columns;
    // Every vertical line on the page is a column rule running from 203 to 183 at 0.2 pt, one at
    // each of the seven column edges.
    for (const PdfOp& l : c.lines()) {
        if (near(l.x, l.x2)) {
            columns.insert(l.x);
            EXPECT_TRUE(near(l.y, 203) && near(l.y2, 183)) << l.x;
            EXPECT_EQ(l.lineWidth, 0.2);
        }
    }
    EXPECT_EQ(columns, (std::set<double>{20, 80, 105, 115, 130, 150, 175}));
    const std::vector<PdfOp> lines = c.lines();
    // The analysis rule spans 10 to 130 mm at 132, between the analysis title at 137 and its
    // column heads at 128.
    const auto analysisRule = std::find_if(lines.begin(), lines.end(), [](const PdfOp& l) {
        return near(l.x, 10) && near(l.x2, 130);
    });
    ASSERT_NE(analysisRule, lines.end());
    EXPECT_TRUE(near(analysisRule->y, 132));
    expectInsideBorder(c);
}

// Where the rows, the summary and the footer go as the lines grow: 14 one-line rows fit page 1;
// the amount block needs the room of six; a row that would end below 55 mm goes to the next
// page under the whole header again.
TEST(TaxInvoiceLayout, PageBreaks) {
    // Up to 6 lines leave room for the amount block on page 1, and 7 do not, so 7 to 14 lines get
    // a second page that holds only the summary. 15 lines put the last row on page 2 with the
    // summary after it. 29 lines are 14 + 14 + 1 rows on three pages.
    struct Row {
        int lines;
        int pages;
        int lastTablePage;
        int summaryPage;
        const char* summaryTitle;  // of the page the amount block starts, when it is a new one
    } rows[] = {
        {1, 1, 1, 1, nullptr},
        {6, 1, 1, 1, nullptr},
        {7, 2, 1, 2, "TAX INVOICE - SUMMARY"},
        {14, 2, 1, 2, "TAX INVOICE - SUMMARY"},
        {15, 2, 2, 2, nullptr},
        {29, 3, 3, 3, nullptr},
    };
    // Each row draws the invoice afresh and checks every serial number, every page's head, and the
    // pages where the amount block and the footer fall.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        const RecordingCanvas c = draw(invoice(row.lines));
        EXPECT_EQ(c.pageCount(), row.pages);
        for (int n = 1; n <= row.lines; ++n) {
            // Rows run 14 to a page at a 9 mm pitch from 189: row 15 is back at 189 on page 2, and
            // row 14 sits at 189 - 117 = 72.
            const int page = (n - 1) / 14 + 1;
            const double y = 189 - 9.0 * ((n - 1) % 14);
            const PdfOp* serial = textAt(c, page, 12, y);
            ASSERT_NE(serial, nullptr) << n;
            EXPECT_EQ(serial->text, QString::number(n));
        }
        for (int page = 1; page <= row.pages; ++page) {
            // Only pages that hold rows draw the table header.
            const bool table = page <= row.lastTablePage;
            EXPECT_EQ(c.findTexts(QStringLiteral("S.N."), page).size(), table ? 1u : 0u) << page;
            // Only the page where the table ends has the column rules.
            EXPECT_EQ(columnRules(c, page), page == row.lastTablePage ? 7 : 0) << page;
            // Every page carries the whole head; later pages number themselves.
            const PdfOp* corner = textAt(c, page, 198, 282);
            ASSERT_NE(corner, nullptr);
            EXPECT_EQ(corner->text, page == 1
                                        ? QStringLiteral("Original Copy")
                                        : QStringLiteral("Original Copy | Page %1").arg(page));
            const PdfOp* title = textAt(c, page, 105, 277);
            ASSERT_NE(title, nullptr);
            // A summary-only page replaces the title; every other page keeps TAX INVOICE.
            const bool summaryOnly = row.summaryTitle && page == row.summaryPage;
            EXPECT_EQ(title->text, summaryOnly ? QString::fromLatin1(row.summaryTitle)
                                               : QStringLiteral("TAX INVOICE"));
            const PdfOp* address = textAt(c, page, 105, 262);
            ASSERT_NE(address, nullptr);
            // Later pages draw the address at 8 pt instead of 9.
            EXPECT_EQ(address->size, page == 1 ? 9 : 8);
            EXPECT_NE(textAt(c, page, 110, 220), nullptr) << "recipient block on page " << page;
        }
        // The amount block starts on the page the row table gives, and at 193 when it opens a
        // summary-only page.
        const PdfOp* words = c.findText(QStringLiteral("Amount Chargeable (in words):"));
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->page, row.summaryPage);
        if (row.summaryTitle) {
            EXPECT_TRUE(near(words->y, 193)) << "6 below the head, then 10";
        }
        // The footer only on the last page.
        const auto signature = c.findTexts(QStringLiteral("Authorised Signatory"));
        ASSERT_EQ(signature.size(), 1u);
        EXPECT_EQ(signature[0].page, row.pages);
        expectInsideBorder(c);
    }
}

// Many HSN codes: the analysis goes on under a "GST SUMMARY" head, never below 41 mm, and the
// footer follows it on the last page.
TEST(TaxInvoiceLayout, AnalysisContinuesOnAGstSummaryPage) {
    // invoice(0) starts with no lines and zero totals, so the figures below are set for the 30
    // lines added here. Each line is 1 × 100 at 12% with its own HSN, giving 30 analysis rows of
    // 12.00 each.
    TaxInvoice in = invoice(0);
    for (int i = 0; i < 30; ++i) {
        in.lines.push_back(SaleLineRecord::item(QStringLiteral("Part %1").arg(i),
                                                QStringLiteral("%1").arg(8400 + i), 1,
                                                QStringLiteral("Nos"), 100, 12));
    }
    in.taxable = 3000;
    in.gst = 360;
    // 30 × (100 + 12) = 3360.
    in.net = 30 * 112.0;
    in.split = {180, 180, 0};
    const RecordingCanvas c = draw(in);
    // The table fills pages 1 to 3 (14 + 14 + 2 rows), the summary stands on page 4, and the
    // analysis runs on to page 5.
    EXPECT_EQ(c.pageCount(), 5);
    const PdfOp* more = c.findText(QStringLiteral("GST Tax Analysis Summary (continued):"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->page, 5);
    EXPECT_TRUE(near(more->y, 197));
    // The page where the analysis continues has its own title, distinct from the summary page
    // before it.
    EXPECT_EQ(textAt(c, 5, 105, 277)->text, QStringLiteral("TAX INVOICE - GST SUMMARY"));
    EXPECT_EQ(textAt(c, 4, 105, 277)->text, QStringLiteral("TAX INVOICE - SUMMARY"));
    std::vector<PdfOp> analysisRows;
    for (const PdfOp& op : c.texts()) {
        // Analysis rows are picked out as 7 pt regular text at x 110, the Total Tax column.
        if (near(op.x, 110) && op.font == kHelvetica && op.size == 7) analysisRows.push_back(op);
    }
    ASSERT_EQ(analysisRows.size(), 30u);
    for (const PdfOp& op : analysisRows) {
        EXPECT_EQ(op.text, QStringLiteral("12.00"));
        EXPECT_GE(op.y, 41.0);
    }
    // Rows 0 to 20 stand on page 4, the last of them at 44; row 21 starts page 5 at 189.
    EXPECT_EQ(analysisRows[20].page, 4);
    EXPECT_TRUE(near(analysisRows[20].y, 44));
    EXPECT_EQ(analysisRows[21].page, 5);
    EXPECT_TRUE(near(analysisRows[21].y, 189)) << "8 below the continued title";
    // The column heads are not repeated.
    EXPECT_EQ(c.findTexts(QStringLiteral("Taxable Val")).size(), 1u);
    EXPECT_EQ(c.findTexts(QStringLiteral("Authorised Signatory")).at(0).page, 5);
    expectInsideBorder(c);
}

// A cash sale without a customer, and a session without firm details.
TEST(TaxInvoiceLayout, CashSaleAndMissingDetails) {
    TaxInvoice in = invoice(1);
    in.customer.reset();
    RecordingCanvas c = draw(in);
    // Without a customer the recipient block reads CASH SALE, with N/A for address and GSTIN. The
    // tax is still split into halves and the place of supply is the firm's state.
    EXPECT_EQ(textAt(c, 1, 110, 220)->text, QStringLiteral("CASH SALE"));
    EXPECT_EQ(textAt(c, 1, 110, 215)->text, QStringLiteral("N/A"));
    EXPECT_EQ(textAt(c, 1, 110, 210)->text, QStringLiteral("GSTIN/UIN: N/A"));
    EXPECT_EQ(textAt(c, 1, 140, 245)->text, QStringLiteral(": RAJASTHAN"));
    EXPECT_EQ(textAt(c, 1, 35, 156)->text, QStringLiteral("RAJASTHAN"));
    EXPECT_EQ(textAt(c, 1, 22, 185)->text, QStringLiteral("(GST: 9.0% + 9.0%)"));

    // An empty session falls back to MY BUSINESS, an empty GSTIN after its label and RAJASTHAN as
    // the state. The supplier block shows N/A for the missing address and GSTIN.
    in.firm = {};
    in.customer = ledger(QStringLiteral("Walk-in"), QStringLiteral("Sundry Debtors"), QString(),
                         QStringLiteral("Gujarat"));
    in.bank.reset();
    c = draw(in);
    EXPECT_EQ(textAt(c, 1, 12, 282)->text, QStringLiteral("GSTIN: "));
    EXPECT_EQ(textAt(c, 1, 105, 267)->text, QStringLiteral("MY BUSINESS"));
    EXPECT_EQ(textAt(c, 1, 105, 257)->text, QStringLiteral("RAJASTHAN | Mob: "));
    EXPECT_EQ(textAt(c, 1, 12, 215)->text, QStringLiteral("N/A"));
    EXPECT_EQ(textAt(c, 1, 12, 210)->text, QStringLiteral("GSTIN: N/A"));
    EXPECT_EQ(textAt(c, 1, 110, 220)->text, QStringLiteral("WALK-IN"));
    // Taxed within the state, the sale names the firm's state whatever the customer keeps; taxed
    // across, the customer's.
    EXPECT_EQ(textAt(c, 1, 140, 245)->text, QStringLiteral(": RAJASTHAN"));
    // inter_state is set directly on the invoice here, and the place of supply then names the
    // customer's state.
    in.inter_state = true;
    const RecordingCanvas across = draw(in);
    EXPECT_EQ(textAt(across, 1, 140, 245)->text, QStringLiteral(": GUJARAT"));
    // Reset; the checks below read c, the earlier intra-state drawing.
    in.inter_state = false;
    EXPECT_EQ(textAt(c, 1, 12, 22)->text, QStringLiteral("2. Subject to RAJASTHAN Jurisdiction."));
    EXPECT_EQ(textAt(c, 1, 195, 15)->text, QStringLiteral("For MY BUSINESS"));
    // The firm's state is the one the tax is split by: an empty state names none, so Rajasthan
    // (no "N/A" beside CGST and SGST), and a GSTIN's state wins over the state named.
    in.firm = {{QStringLiteral("state"), QString()}};
    c = draw(in);
    EXPECT_EQ(textAt(c, 1, 105, 257)->text, QStringLiteral("RAJASTHAN | Mob: "));
    EXPECT_EQ(textAt(c, 1, 140, 245)->text, QStringLiteral(": RAJASTHAN"));
    // A GSTIN beginning with 27 makes every state text MAHARASHTRA, the jurisdiction line
    // included, even though the state key says Rajasthan.
    in.firm = {{QStringLiteral("gstin"), QStringLiteral("27ABCDE1234F1Z5")},
               {QStringLiteral("state"), QStringLiteral("Rajasthan")}};
    c = draw(in);
    EXPECT_EQ(textAt(c, 1, 105, 257)->text, QStringLiteral("MAHARASHTRA | Mob: "));
    EXPECT_EQ(textAt(c, 1, 140, 245)->text, QStringLiteral(": MAHARASHTRA"));
    EXPECT_EQ(textAt(c, 1, 12, 22)->text,
              QStringLiteral("2. Subject to MAHARASHTRA Jurisdiction."));
    expectInsideBorder(c);
}

// Serial lines grow the row by 4 mm a line and a long serial is cut to fit 56 mm; a ledger
// line prints SAC, no quantity and no unit, and joins the analysis under SAC.
TEST(TaxInvoiceLayout, SerialAndLedgerLines) {
    TaxInvoice in = invoice(0);
    // Three serials fit on one 7 pt line at 185, which pushes the GST note down to 181. The row is
    // 13 mm tall, so row 2 starts at 176.
    SaleLineRecord phones = SaleLineRecord::item(QStringLiteral("Phone"), QStringLiteral("8517"), 3,
                                                 QStringLiteral("Nos"), 10000, 18);
    phones.serials =
        QStringList{QStringLiteral("SN-001"), QStringLiteral("SN-002"), QStringLiteral("SN-003")};
    in.lines.push_back(phones);
    // 200 at 18%: rate 200.00 and total 236.00.
    in.lines.push_back(SaleLineRecord::ledger(QStringLiteral("Freight Charges"), 200, 18));
    SaleLineRecord router = SaleLineRecord::item(QStringLiteral("Router"), QStringLiteral("8517"),
                                                 1, QStringLiteral("Nos"), 1000, 18);
    const QString longSerial = QStringLiteral("WXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    router.serials = QStringList{longSerial};
    in.lines.push_back(router);
    // A ledger line with no name prints "Ledger Entry" as its description.
    SaleLineRecord noName = SaleLineRecord::ledger(QString(), 50, 0);
    in.lines.push_back(noName);
    const RecordingCanvas c = draw(in);

    EXPECT_EQ(textAt(c, 1, 22, 185)->text, QStringLiteral("Serial No: SN-001, SN-002, SN-003"));
    EXPECT_EQ(textAt(c, 1, 22, 185)->size, 7);
    EXPECT_EQ(textAt(c, 1, 22, 181)->text, QStringLiteral("(GST: 9.0% + 9.0%)"));
    EXPECT_EQ(textAt(c, 1, 113, 189)->text, QStringLiteral("3.0"));
    // Row 2, 13 mm lower: the ledger line.
    EXPECT_EQ(textAt(c, 1, 12, 176)->text, QStringLiteral("2"));
    EXPECT_EQ(textAt(c, 1, 22, 176)->text, QStringLiteral("Freight Charges"));
    EXPECT_EQ(textAt(c, 1, 82, 176)->text, QStringLiteral("SAC"));
    EXPECT_EQ(textAt(c, 1, 113, 176), nullptr);
    EXPECT_EQ(textAt(c, 1, 117, 176), nullptr);
    EXPECT_EQ(textAt(c, 1, 148, 176)->text, QStringLiteral("200.00"));
    EXPECT_EQ(textAt(c, 1, 199, 176)->text, QStringLiteral("236.00"));
    // Row 3 at 167: the serial cut into pieces, each within 56 mm.
    const QStringList pieces =
        wrap_pdf_text(QStringLiteral("Serial No: ") + longSerial, kHelvetica, 7, mm(56));
    ASSERT_GE(pieces.size(), 3);
    QString joined;
    for (int i = 0; i < pieces.size(); ++i) {
        const PdfOp* op = textAt(c, 1, 22, 163 - 4.0 * i);
        ASSERT_NE(op, nullptr) << i;
        EXPECT_EQ(op->text, pieces[i]);
        EXPECT_LE(base14StringWidth(op->text, kHelvetica, 7), mm(56));
        joined += op->text;
    }
    // The pieces join without the blank after "Serial No:", because the wrap drops it at the
    // break.
    EXPECT_EQ(joined, QStringLiteral("Serial No:") + longSerial);
    // One line for the name and one per serial piece, 4 mm each, plus 5: a single piece gives 13,
    // as row 1 did.
    const double rowHeight = (1 + pieces.size()) * 4.0 + 5;
    const PdfOp* fourth = textAt(c, 1, 22, 167 - rowHeight);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->text, QStringLiteral("Ledger Entry"));

    // The analysis: 8517 at 18% for both items, SAC at 18% and SAC at 0% apart. The four rows
    // leave too little room on page 1, so it stands on the summary page.
    EXPECT_EQ(c.pageCount(), 2);
    const PdfOp* head = c.findText(QStringLiteral("HSN"));
    ASSERT_NE(head, nullptr);
    std::vector<QString> keys;
    std::vector<QString> taxable;
    for (const PdfOp& op : c.texts(head->page)) {
        // Only 7 pt regular texts between the analysis head and the footer at 35 are analysis
        // rows. x 12 holds the group's key and x 35 its taxable value.
        if (op.size == 7 && op.font == kHelvetica && op.y < head->y && op.y > 35) {
            if (near(op.x, 12)) keys.push_back(op.text);
            if (near(op.x, 35)) taxable.push_back(op.text);
        }
    }
    // The two 8517 lines at 18% merge into one group of 30000 + 1000 = 31000. The two SAC lines
    // stay apart because their rates differ.
    EXPECT_EQ(keys, (std::vector<QString>{QStringLiteral("8517"), QStringLiteral("SAC"),
                                          QStringLiteral("SAC")}));
    EXPECT_EQ(taxable, (std::vector<QString>{QStringLiteral("31000.00"), QStringLiteral("200.00"),
                                             QStringLiteral("50.00")}));
    expectInsideBorder(c);
}

// The three bank lines are drawn at x 95. Without a bank ledger, or with a blank name, the account
// name is the firm's, and a missing account number prints N/A. Branch and IFSC share a line,
// joined by " | " when both exist, and the IFSC is trimmed. A missing branch is left out, and
// "IFSC: N/A" appears only when both are missing.
TEST(TaxInvoiceLayout, BankDetails) {
    struct Row {
        const char* what;
        bool hasBank;
        const char* name;
        const char* account;
        const char* branch;
        const char* ifsc;
        const char* accName;
        const char* accNo;
        const char* branchLine;
    } rows[] = {
        {"no bank ledger", false, "", "", "", "", "Acc Name: SHREE TRADERS", "Acc No: N/A",
         "IFSC: N/A"},
        {"all details", true, "SBI", "123", "Tonk Road", "SBIN0001", "Acc Name: SBI", "Acc No: 123",
         "Branch: Tonk Road | IFSC: SBIN0001"},
        {"only the IFSC", true, "SBI", "", "", " SBIN0001 ", "Acc Name: SBI", "Acc No: N/A",
         "IFSC: SBIN0001"},
        {"only the branch", true, "SBI", "", "Tonk Road", "", "Acc Name: SBI", "Acc No: N/A",
         "Branch: Tonk Road"},
        {"a blank name is the firm's", true, "  ", "9", "", "", "Acc Name: SHREE TRADERS",
         "Acc No: 9", "IFSC: N/A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TaxInvoice in = invoice(1);
        // The default bank is dropped first, so a row without one draws the invoice with no bank
        // ledger.
        in.bank.reset();
        if (row.hasBank) {
            LedgerRecord b = ledger(QString::fromLatin1(row.name), QStringLiteral("Bank Accounts"));
            b.bank_account = QString::fromLatin1(row.account);
            b.bank_branch = QString::fromLatin1(row.branch);
            b.bank_ifsc = QString::fromLatin1(row.ifsc);
            in.bank = b;
        }
        const RecordingCanvas c = draw(in);
        EXPECT_EQ(textAt(c, 1, 95, 26)->text, QString::fromLatin1(row.accName));
        EXPECT_EQ(textAt(c, 1, 95, 22)->text, QString::fromLatin1(row.accNo));
        EXPECT_EQ(textAt(c, 1, 95, 18)->text, QString::fromLatin1(row.branchLine));
    }
}

// Long party details wrap inside their blocks and push the table down.
TEST(TaxInvoiceLayout, WrappedPartyBlocksMoveTheTable) {
    // The address wraps at 88 mm in 8 pt into three lines, 4 mm apart from 215. The GSTIN follows
    // at 202, the table header moves from 197 to 189, and its first row moves from 189 to 181.
    TaxInvoice in = invoice(1);
    in.customer->address = QStringLiteral(
        "Plot 17, Second Floor, Near Government Hospital, Opposite Bus Stand, Mansarovar "
        "Industrial Area, Jaipur 302020");
    const QStringList address =
        wrap_pdf_text(in.customer->address.toString().toUpper(), kHelvetica, 8, mm(88));
    ASSERT_EQ(address.size(), 3);
    const RecordingCanvas c = draw(in);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(textAt(c, 1, 110, 215 - 4.0 * i)->text, address[i]);
    EXPECT_EQ(textAt(c, 1, 110, 202)->text, QStringLiteral("GSTIN/UIN: 08AAAAA0000A1Z5"));
    EXPECT_EQ(textAt(c, 1, 12, 189)->text, QStringLiteral("S.N.")) << "the lower block ends 202";
    EXPECT_EQ(textAt(c, 1, 12, 181)->text, QStringLiteral("1"));
    expectInsideBorder(c);
}

// The words wrap within 100 mm and the analysis starts below the lower of them and the summary.
TEST(TaxInvoiceLayout, AmountInWords) {
    // Paise are spelled out, and large amounts are grouped in crore and lakh; a net of zero reads
    // "Zero Rupees only".
    struct Row {
        double net;
        const char* first;
    } rows[] = {
        {0, "Zero Rupees only"},
        {1180.50, "One Thousand One Hundred Eighty Rupees and Fifty Paise only"},
        {12500000, "One Crore Twenty Five Lakh Rupees only"},
    };
    for (const Row& row : rows) {
        TaxInvoice in = invoice(1);
        in.net = row.net;
        const RecordingCanvas c = draw(in);
        EXPECT_EQ(textAt(c, 1, 12, 169)->text, QString::fromLatin1(row.first));
    }
    // Near a hundred crore the words take two lines, the second above the "Reverse Charge
    // Applicable:" line.
    TaxInvoice in = invoice(1);
    in.net = 977777777.77;
    const RecordingCanvas c = draw(in);
    // The words are wrapped at 100 mm in 8 pt, as the drawing wraps them, into two lines, the
    // second at 165.
    const QStringList words =
        wrap_pdf_text(amountInWords(in.net) + QStringLiteral(" only"), kHelvetica, 8, mm(100));
    ASSERT_EQ(words.size(), 2);
    EXPECT_TRUE(words[0].startsWith(QStringLiteral("Ninety Seven Crore Seventy Seven Lakh")));
    EXPECT_EQ(textAt(c, 1, 12, 169)->text, words[0]);
    EXPECT_EQ(textAt(c, 1, 12, 165)->text, words[1]);
    // The Grand Total stands at 138 and prints every paisa.
    ASSERT_NE(textAt(c, 1, 115, 138), nullptr);
    EXPECT_EQ(textAt(c, 1, 115, 138)->text, QStringLiteral("Grand Total: INR 977777777.77"));
}

// A rounded net shows its round-off between the tax and the Grand Total, so the summary's
// figures add up as printed; the Grand Total and the analysis move one line down for it.
TEST(TaxInvoiceLayout, ARoundOffLineStandsInTheSummaryWhenTheNetIsRounded) {
    struct Row {
        const char* what;
        double gst, net;
        const char* roundOff;  // null: no such line
        double grandTotalY, analysisY;
    };
    // 1000 + 179.60 = 1179.60 against a net of 1180.00 prints +0.40, 1180.45 prints -0.45, and
    // 1179.99 prints +0.01. The round-off line takes the Grand Total's place at 143, which moves
    // the Grand Total to 138 and the analysis title from 137 to 132.
    const Row rows[] = {
        {"nothing rounded", 180.00, 1180.00, nullptr, 143, 137},
        {"rounded up", 179.60, 1180.00, "Round Off: +0.40", 138, 132},
        {"rounded down", 180.45, 1180.00, "Round Off: -0.45", 138, 132},
        {"a paisa", 179.99, 1180.00, "Round Off: +0.01", 138, 132},
    };
    for (const Row& row : rows) {
        TaxInvoice in = invoice(1);
        in.gst = row.gst;
        in.net = row.net;
        // Half of the tax each way; the summary prints the split it is given.
        in.split = {row.gst / 2, row.gst / 2, 0.0};
        const RecordingCanvas c = draw(in);
        // The round-off text carries no currency sign, unlike the form's round-off text.
        const PdfOp* round = c.findTextStartingWith(QStringLiteral("Round Off: "));
        if (!row.roundOff) {
            EXPECT_EQ(round, nullptr) << row.what;
        } else {
            ASSERT_NE(round, nullptr) << row.what;
            EXPECT_EQ(round->text, QString::fromUtf8(row.roundOff)) << row.what;
            EXPECT_TRUE(near(round->x, 115) && near(round->y, 143)) << row.what;
            EXPECT_EQ(round->font, kHelvetica) << row.what;
            EXPECT_EQ(round->size, 8) << row.what;
        }
        const PdfOp* total = textAt(c, 1, 115, row.grandTotalY);
        ASSERT_NE(total, nullptr) << row.what;
        EXPECT_EQ(total->text, QStringLiteral("Grand Total: INR 1180.00")) << row.what;
        EXPECT_EQ(total->font, kHelveticaBold) << row.what;
        const PdfOp* analysis = c.findText(QStringLiteral("GST Tax Analysis Summary:"));
        ASSERT_NE(analysis, nullptr) << row.what;
        EXPECT_EQ(analysis->y, row.analysisY) << row.what;

        // Taxable Value + Total Tax + Round Off, as printed, is the Grand Total to the paisa.
        const auto figure = [&](const QString& prefix) {
            const PdfOp* op = c.findTextStartingWith(prefix);
            return op ? std::llround(op->text.mid(prefix.size()).toDouble() * 100) : 0LL;
        };
        EXPECT_EQ(figure(QStringLiteral("Taxable Value: ")) +
                      figure(QStringLiteral("Total Tax: ")) + figure(QStringLiteral("Round Off: ")),
                  figure(QStringLiteral("Grand Total: INR ")))
            << row.what;
        expectInsideBorder(c);
    }
}

// From the books: the firm of the session, the first bank ledger, and the split exactly as
// get_gst_split posts it, so a tax whose halves do not round alike still adds up.
class TaxInvoiceFromBooks : public zubo::testing::BooksTest {};

// Intra- or inter-state as the books decide it for the postings (is_inter_state): the GSTIN's
// two digits (trimmed) before the state name, "08" for a firm with neither, and a customer
// without a code is local.
TEST_F(TaxInvoiceFromBooks, TaxLabelsFollowTheStateCodes) {
    // Each row sets the firm's GSTIN and state in the session and the customer's in its ledger,
    // and says whether the sale is taxed within the state.
    struct Row {
        const char* what;
        const char* firmGstin;  // null: the session has no such key
        const char* firmState;
        const char* gstin;
        const char* state;
        bool intra;
    } rows[] = {
        {"same GSTIN state", "08ABCDE1234F1Z5", "Rajasthan", "08AAAAA0000A1Z5", "", true},
        {"other GSTIN state", "08ABCDE1234F1Z5", "Rajasthan", "27AAAPL1234C1Z5", "", false},
        {"the GSTIN wins over the state name", "08ABCDE1234F1Z5", "Rajasthan", "08AAAAA0000A1Z5",
         "Maharashtra", true},
        {"state name when no GSTIN", "08ABCDE1234F1Z5", "Rajasthan", "", "Maharashtra", false},
        {"state name in any case", "08ABCDE1234F1Z5", "Rajasthan", "", " rajasthan ", true},
        {"a GSTIN stored with blanks reads as the split reads it", "08ABCDE1234F1Z5", "Rajasthan",
         "  27AAAPL1234C1Z5", "", false},
        {"no code for the customer is local", "08ABCDE1234F1Z5", "Rajasthan", "", "", true},
        {"firm by state name", "", "Maharashtra", "27AAAPL1234C1Z5", "", true},
        {"firm with neither is 08", nullptr, nullptr, "08AAAAA0000A1Z5", "", true},
        {"firm with neither is 08, other state", nullptr, nullptr, "27AAAPL1234C1Z5", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A null firm field means the key is absent from the session, which differs from an empty
        // value.
        QVariantMap session = firm();
        session.remove(QStringLiteral("gstin"));
        session.remove(QStringLiteral("state"));
        if (row.firmGstin) session[QStringLiteral("gstin")] = QString::fromLatin1(row.firmGstin);
        if (row.firmState) session[QStringLiteral("state")] = QString::fromLatin1(row.firmState);
        Books& books = newBooks(session);
        const auto customer = std::make_shared<LedgerRecord>(
            ledger(QStringLiteral("Ram & Co"), QStringLiteral("Sundry Debtors"),
                   QString::fromLatin1(row.gstin), QString::fromLatin1(row.state)));
        books.ledgers.push_back(customer);
        // The indexes are rebuilt after the push so that lookups by name find the customer.
        books._rebuild_ledger_indexes();
        // This overload works out the taxable value and GST from the lines; one laptop line gives
        // 1000 and 180.
        const TaxInvoice in = tax_invoice_from_books(books, QStringLiteral("INV-001"), customer,
                                                     1180, {laptop()}, QDate(2026, 4, 5));
        EXPECT_EQ(in.inter_state, !row.intra);
        const RecordingCanvas c = draw(in);
        // Within the state the note prints the two halves; across states it prints one rate.
        EXPECT_EQ(textAt(c, 1, 22, 185)->text, row.intra ? QStringLiteral("(GST: 9.0% + 9.0%)")
                                                         : QStringLiteral("(GST: 18.0%)"));
        if (row.intra) {
            // Within the state the analysis has CGST at 60 and SGST at 85. Across states it has
            // one IGST column at 75, and the summary still prints all three tax lines, with zero
            // where no tax falls.
            EXPECT_EQ(textAt(c, 1, 60, 128)->text, QStringLiteral("CGST"));
            EXPECT_EQ(textAt(c, 1, 85, 128)->text, QStringLiteral("SGST"));
            EXPECT_EQ(textAt(c, 1, 85, 124)->text, QStringLiteral("9.0%: 90.00"));
            EXPECT_EQ(textAt(c, 1, 75, 128), nullptr);
        } else {
            EXPECT_EQ(textAt(c, 1, 75, 128)->text, QStringLiteral("IGST"));
            EXPECT_EQ(textAt(c, 1, 75, 124)->text, QStringLiteral("18.0%: 180.00"));
            EXPECT_EQ(textAt(c, 1, 60, 128), nullptr);
            EXPECT_EQ(textAt(c, 1, 115, 163)->text, QStringLiteral("CGST: 0.00"));
            EXPECT_EQ(textAt(c, 1, 115, 153)->text, QStringLiteral("IGST: 180.00"));
        }
    }
}

TEST_F(TaxInvoiceFromBooks, TakesTheSessionTheBankAndThePostedSplit) {
    Books& books = openBooks(firm());
    auto add = [&](const LedgerRecord& l) {
        auto p = std::make_shared<LedgerRecord>(l);
        books.ledgers.push_back(p);
        return p;
    };
    // Two Bank Accounts ledgers: the invoice takes the first one added and keeps its name as
    // stored, blanks included.
    add(bank());
    add(ledger(QStringLiteral("SBI"), QStringLiteral("Bank Accounts")));
    const LedgerPtr local = add(ledger(QStringLiteral("Ram & Co"), QStringLiteral("Sundry Debtors"),
                                       QStringLiteral("08AAAAA0000A1Z5")));
    const LedgerPtr away =
        add(ledger(QStringLiteral("Mumbai Traders"), QStringLiteral("Sundry Debtors"),
                   QStringLiteral("27AAAPL1234C1Z5")));
    books._rebuild_ledger_indexes();

    // 0.05 of tax: CGST is half rounded to paise (0.03), SGST the rest (0.02).
    const std::vector<SaleLineRecord> lines{SaleLineRecord::item(
        QStringLiteral("Pen"), QStringLiteral("9608"), 1, QStringLiteral("Pcs"), 0.25, 20)};
    // One unit at 0.25 and 20% gives a tax of 0.05.
    TaxInvoice in = tax_invoice_from_books(books, QStringLiteral("INV-7"), local, 0.30, lines,
                                           QDate(2026, 4, 1));
    // The firm is the books' session map, unchanged.
    EXPECT_EQ(in.firm, books.user);
    ASSERT_TRUE(in.bank.has_value());
    EXPECT_EQ(in.bank->name, QStringLiteral(" HDFC Bank "));
    EXPECT_EQ(in.customer->name, QStringLiteral("Ram & Co"));
    // The invoice's split equals get_gst_split for the same ledger name and tax.
    const GstSplit posted = books.get_gst_split(local->name, 0.05);
    EXPECT_EQ(in.split.cgst, posted.cgst);
    EXPECT_EQ(in.split.sgst, posted.sgst);
    EXPECT_EQ(in.taxable, 0.25);
    EXPECT_EQ(in.gst, 0.05);
    EXPECT_FALSE(in.inter_state);
    RecordingCanvas c = draw(in);
    EXPECT_EQ(textAt(c, 1, 115, 163)->text, QStringLiteral("CGST: 0.03"));
    EXPECT_EQ(textAt(c, 1, 115, 158)->text, QStringLiteral("SGST: 0.02"));
    EXPECT_EQ(textAt(c, 1, 115, 148)->text, QStringLiteral("Total Tax: 0.05"));
    EXPECT_EQ(textAt(c, 1, 95, 26)->text, QStringLiteral("Acc Name: HDFC Bank"));

    in = tax_invoice_from_books(books, QStringLiteral("INV-8"), away, 0.30, lines,
                                QDate(2026, 4, 1));
    EXPECT_TRUE(in.inter_state);
    c = draw(in);
    EXPECT_EQ(textAt(c, 1, 115, 153)->text, QStringLiteral("IGST: 0.05"));
    EXPECT_EQ(textAt(c, 1, 22, 185)->text, QStringLiteral("(GST: 20.0%)"));

    in = tax_invoice_from_books(books, QStringLiteral("INV-9"), nullptr, 0.30, lines,
                                QDate(2026, 4, 1));
    EXPECT_FALSE(in.customer.has_value());
    EXPECT_EQ(in.split.cgst, 0.03);
    EXPECT_EQ(in.split.sgst, 0.02);
}

// The summary's line that far below its "Summary" head; empty text when there is none.
QString summaryLine(const RecordingCanvas& c, double below) {
    // The summary lines sit 5 mm apart under its head: 5 below is Taxable Value, then CGST at 10,
    // SGST at 15, IGST at 20, Total Tax at 25 and, with no round-off, the Grand Total at 30.
    const PdfOp* head = c.findText(QStringLiteral("Summary"));
    if (!head) return QString();
    const PdfOp* op = textAt(c, head->page, 115, head->y - below);
    return op ? op->text : QString();
}

// Each group of the analysis has its tax rounded once and split by the books' rule, so its
// CGST and SGST are the halves the postings would make and add up to its total tax (180.09
// gives 90.05 and 90.04, 0.15 gives 0.07 and 0.08), while the summary splits the whole GST.
TEST_F(TaxInvoiceFromBooks, EachAnalysisGroupIsSplitByTheBooksRule) {
    Books& books = newBooks(firm());
    const auto local = std::make_shared<LedgerRecord>(ledger(QStringLiteral("Ram & Co"),
                                                             QStringLiteral("Sundry Debtors"),
                                                             QStringLiteral("08AAAAA0000A1Z5")));
    const auto away = std::make_shared<LedgerRecord>(ledger(QStringLiteral("Mumbai Traders"),
                                                            QStringLiteral("Sundry Debtors"),
                                                            QStringLiteral("27AAAPL1234C1Z5")));
    books.ledgers = {local, away};
    books._rebuild_ledger_indexes();
    // 1000.5 at 18% is 180.09 and 1.25 at 12% is 0.15. The summary splits the whole 180.24 into
    // 90.12 and 90.12, while each group splits its own tax.
    const std::vector<SaleLineRecord> lines{
        SaleLineRecord::item(QStringLiteral("Dell Laptop"), QStringLiteral("8471"), 1,
                             QStringLiteral("Pcs"), 1000.5, 18),
        SaleLineRecord::item(QStringLiteral("Pen"), QStringLiteral("9608"), 1,
                             QStringLiteral("Pcs"), 1.25, 12)};
    const struct {
        const char* what;
        LedgerPtr customer;
        std::vector<std::pair<double, std::vector<QString>>> columns;  // x, the rows' texts
        std::vector<QString> summary;                                  // CGST, SGST, IGST
    } cases[] = {
        {"within the state",
         local,
         {{60, {QStringLiteral("9.0%: 90.05"), QStringLiteral("6.0%: 0.07")}},
          {85, {QStringLiteral("9.0%: 90.04"), QStringLiteral("6.0%: 0.08")}},
          {110, {QStringLiteral("180.09"), QStringLiteral("0.15")}}},
         {QStringLiteral("CGST: 90.12"), QStringLiteral("SGST: 90.12"),
          QStringLiteral("IGST: 0.00")}},
        {"across states",
         away,
         {{75, {QStringLiteral("18.0%: 180.09"), QStringLiteral("12.0%: 0.15")}},
          {110, {QStringLiteral("180.09"), QStringLiteral("0.15")}}},
         {QStringLiteral("CGST: 0.00"), QStringLiteral("SGST: 0.00"),
          QStringLiteral("IGST: 180.24")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordingCanvas canvas = draw(tax_invoice_from_books(
            books, QStringLiteral("INV-1"), c.customer, 1182, lines, QDate(2026, 4, 1)));
        // The "Taxable Val" head locates the analysis page. Rows below it in 7 pt regular at a
        // column's x are that column's entries, in drawing order.
        const PdfOp* head = canvas.findText(QStringLiteral("Taxable Val"));
        ASSERT_NE(head, nullptr);
        for (const auto& [x, texts] : c.columns) {
            std::vector<QString> got;
            for (const PdfOp& op : canvas.texts(head->page)) {
                if (near(op.x, x) && op.y < head->y && op.size == 7 && op.font == kHelvetica)
                    got.push_back(op.text);
            }
            // Joined into strings so that a failure prints the whole column.
            EXPECT_EQ(
                QStringList(got.begin(), got.end()).join(QStringLiteral(" | ")).toStdString(),
                QStringList(texts.begin(), texts.end()).join(QStringLiteral(" | ")).toStdString())
                << x;
        }
        EXPECT_EQ(summaryLine(canvas, 5), QStringLiteral("Taxable Value: 1001.75"));
        EXPECT_EQ(summaryLine(canvas, 10), c.summary[0]);
        EXPECT_EQ(summaryLine(canvas, 15), c.summary[1]);
        EXPECT_EQ(summaryLine(canvas, 20), c.summary[2]);
        EXPECT_EQ(summaryLine(canvas, 25), QStringLiteral("Total Tax: 180.24"));
    }
}

// A stored voucher's tax is printed split as the postings split the tax as stored: an older
// voucher's unrounded 841.7718 posted CGST 420.89 and SGST 420.88, where the halves of today's
// whole-paise 841.77 are 420.88 and 420.89.
TEST_F(TaxInvoiceFromBooks, AStoredTaxIsPrintedSplitAsItWasPosted) {
    Books& books = newBooks(firm());
    const auto local = std::make_shared<LedgerRecord>(ledger(QStringLiteral("Ram & Co"),
                                                             QStringLiteral("Sundry Debtors"),
                                                             QStringLiteral("08AAAAA0000A1Z5")));
    books.ledgers = {local};
    books._rebuild_ledger_indexes();
    const struct {
        double gst;
        const char* cgst;
        const char* sgst;
    } rows[] = {{841.7718, "420.89", "420.88"}, {841.77, "420.88", "420.89"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.gst);
        SaleLineRecord line =
            SaleLineRecord::item(QStringLiteral("Dell Laptop"), QStringLiteral("8471"), 1,
                                 QStringLiteral("Pcs"), 4676.51, 18);
        line.gst_amt = row.gst;
        // The sale as stored: taxable value, GST, total, and the mark of a CGST-and-SGST split.
        SaleRecord sale;
        sale.taxable_amount = 4676.51;
        sale.gst_amount = row.gst;
        sale.total_amount = 5518.28;
        sale.gst_split = kGstSplitCgstSgst;
        // This overload takes the stored sale record, so the split comes from its stored GST
        // rather than from the lines.
        const TaxInvoice in = tax_invoice_from_books(books, QStringLiteral("INV-1"), local, sale,
                                                     {line}, QDate(2026, 4, 1));
        // split_stored_gst gives paise, and the invoice's halves, turned to paise, must match it.
        const GstParts posted = split_stored_gst(row.gst, false);
        EXPECT_EQ(to_paise(in.split.cgst), posted.cgst);
        EXPECT_EQ(to_paise(in.split.sgst), posted.sgst);
        const RecordingCanvas canvas = draw(in);
        EXPECT_EQ(summaryLine(canvas, 10), QStringLiteral("CGST: ") + QLatin1String(row.cgst));
        EXPECT_EQ(summaryLine(canvas, 15), QStringLiteral("SGST: ") + QLatin1String(row.sgst));
        // Both rows print 841.77 of total tax; only the halves differ.
        EXPECT_EQ(summaryLine(canvas, 25), QStringLiteral("Total Tax: 841.77"));
    }
}

// A reprint prints the stored sale's figures: a sale taken from Tally has no lines to sum, and
// its summary still shows what was posted.
TEST_F(TaxInvoiceFromBooks, AReprintPrintsTheStoredFigures) {
    Books& books = newBooks(firm());
    const auto local = std::make_shared<LedgerRecord>(ledger(QStringLiteral("Ram & Co"),
                                                             QStringLiteral("Sundry Debtors"),
                                                             QStringLiteral("08AAAAA0000A1Z5")));
    books.ledgers = {local};
    books._rebuild_ledger_indexes();
    // This overload takes taxable value, GST and net directly, with no lines. 180.05 still splits
    // into 90.03 and 90.02.
    const TaxInvoice in =
        tax_invoice_from_books(books, QStringLiteral("T-9"), local, 1000.0, 180.05, 1180.05,
                               QVariant(), {}, QDate(2026, 4, 1));
    const RecordingCanvas c = draw(in);
    EXPECT_EQ(summaryLine(c, 5), QStringLiteral("Taxable Value: 1000.00"));
    EXPECT_EQ(summaryLine(c, 10), QStringLiteral("CGST: 90.03"));
    EXPECT_EQ(summaryLine(c, 15), QStringLiteral("SGST: 90.02"));
    EXPECT_EQ(summaryLine(c, 25), QStringLiteral("Total Tax: 180.05"));
    EXPECT_EQ(summaryLine(c, 30), QStringLiteral("Grand Total: INR 1180.05"));
}

// The written file, read back as a person's viewer would: texts, fonts, the file name.
TEST(TaxInvoiceFile, WritesDocumentsNumberPdfWithStandardFonts) {
    // The file checks need poppler's tools to read the PDF back.
    if (!zubo::testing::havePdfTools()) GTEST_SKIP() << "poppler-utils not installed";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // HOME points at an empty temporary folder for the length of the test, so the invoice is
    // written under its Documents folder.
    zubo::testing::ScopedEnv homeEnv("HOME", home.path().toUtf8());
    TaxInvoice in = invoice(2);
    // The slashes in the number become underscores in the file name.
    in.invoice_no = QStringLiteral("INV/24/001");
    in.lines[1] = SaleLineRecord::ledger(QStringLiteral("Freight Charges"), 100, 18);
    in.taxable = 1100.0;
    in.gst = 198.0;
    in.net = 1298.0;
    in.split = {99, 99, 0};

    // No Documents folder: the write fails and says where.
    try {
        write_tax_invoice(in);
        ADD_FAILURE() << "wrote without a Documents folder";
    } catch (const ZuboError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("INV_24_001.pdf"))) << e.what();
    }

    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    const QString path = write_tax_invoice(in);
    // The path is HOME/Documents/ followed by the cleaned number and .pdf.
    EXPECT_EQ(path, home.path() + QStringLiteral("/Documents/INV_24_001.pdf"));
    ASSERT_TRUE(QFileInfo::exists(path));

    const QString text = zubo::testing::pdfText(path);
    // The expected texts cover the head, both parties, an item and a ledger line, the words for
    // 1298 and the footer.
    for (const char* expected :
         {"TAX INVOICE", "Original Copy", "SHREE TRADERS", "Invoice No:", ": INV/24/001",
          ": 05-04-2026", "Recipient:", "RAM & CO", "GSTIN/UIN: 08AAAAA0000A1Z5", "Dell Laptop",
          "(GST: 9.0% + 9.0%)", "Freight Charges", "SAC", "1180.00",
          "One Thousand Two Hundred Ninety Eight Rupees only", "Grand Total: INR 1298.00",
          "GST Tax Analysis Summary:", "Acc Name: HDFC Bank", "Authorised Signatory"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    const auto fonts = zubo::testing::pdfFonts(path);
    std::set<QString> names;
    // Every font is an unembedded Type 1 font, and the only names used are Helvetica and
    // Helvetica-Bold.
    for (const auto& f : fonts) {
        names.insert(f.name);
        EXPECT_EQ(f.type, QStringLiteral("Type 1"));
        EXPECT_EQ(f.embedded, QStringLiteral("no"));
    }
    EXPECT_EQ(names,
              (std::set<QString>{QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold")}));

    // Where the words stand: "Total" of the head ends at 199 mm, the firm name is centred.
    const double ptPerMm = 72.0 / 25.4;
    bool sawTotal = false;
    for (const auto& box : zubo::testing::pdfWordBoxes(path)) {
        // Word boxes are in points measured from the top, so the header row at 197 mm from the
        // bottom is 297 - 197 = 100 mm down. Within 3 pt of that row, "Total" must end at 199 mm,
        // its right-aligned x.
        if (box.word == QLatin1String("Total") && std::fabs(box.yMax - (297 - 197) * ptPerMm) < 3) {
            EXPECT_NEAR(box.xMax, 199 * ptPerMm, 0.5);
            sawTotal = true;
        }
    }
    EXPECT_TRUE(sawTotal);

    // Printing again replaces the file.
    in.net = 1300.0;
    // A second write to the same path replaces the file instead of failing.
    write_tax_invoice(in);
    EXPECT_TRUE(zubo::testing::pdfText(path).contains(QStringLiteral("Grand Total: INR 1300.00")));
}

}  // namespace
