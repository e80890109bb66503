// The debit and credit note PDF: its layout on the recording canvas (page 1, 15 and 24 lines a
// page, where the analysis and the footer go, intra- and inter-state tax, the placeholder line,
// long names and labels), the values taken from the books, the reprint by number and the
// written file read back with poppler.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <set>

#include "common/errors.h"
#include "pdf/base14_metrics.h"
#include "pdf/recording_canvas.h"
#include "purchases/note_pdf.h"
#include "store/books_fixture.h"
#include "support/canvas_checks.h"
#include "support/pdf_tools.h"

using namespace zubo;
using namespace zubo::pdf;
using zubo::testing::columnRules;
using zubo::testing::expectInsideBorder;
using zubo::testing::expectNoOverprint;
using zubo::testing::expectTexts;
using zubo::testing::near;
using zubo::testing::textAt;
using zubo::testing::textAtOrNothing;

namespace {

// The firm as the session map that the note head reads. Its name, address and state print in upper
// case, and its GSTIN prints both above the title and in the firm's own party block.
QVariantMap firm() {
    return {{QStringLiteral("firm_name"), QStringLiteral("Shree Traders")},
            {QStringLiteral("gstin"), QStringLiteral("08ABCDE1234F1Z5")},
            {QStringLiteral("address"), QStringLiteral("12 Station Road, Jaipur")},
            {QStringLiteral("state"), QStringLiteral("Rajasthan")},
            {QStringLiteral("mobile"), QStringLiteral("9876543210")}};
}

// Builds a ledger holding only the fields the note reads for the party block and the tax side. Any
// argument left out stays an empty string, which the tests below expect to print as N/A where a
// value is missing.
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

// The stock item that each line is paired with. Its HSN fills the HSN column and keys the tax
// analysis group, and its unit fills the unit column.
InventoryItemRecord steelRod() {
    InventoryItemRecord item;
    item.name = QStringLiteral("Steel Rod");
    item.hsn_code = QStringLiteral("7214");
    item.unit = QStringLiteral("Kg");
    return item;
}

// A debit note of `lines` lines of one steel rod at 500, 18%, to a supplier in Rajasthan.
NoteDocument note(int lines = 1, NoteKind kind = NoteKind::Debit) {
    NoteDocument in;
    in.kind = kind;
    in.firm = firm();
    in.note_no = QStringLiteral("DN-001");
    in.date = QStringLiteral("2026-04-05");
    in.mode = QStringLiteral("Credit");
    in.party_name = QStringLiteral("Sharma Traders");
    in.taxable_amount = 500.0 * lines;
    in.gst_amount = 90.0 * lines;
    in.net_amount = 590.0 * lines;
    in.original_invoice_no = QStringLiteral("B/101");
    in.original_invoice_date = QStringLiteral("2026-04-01");
    in.party = ledger(QStringLiteral("Sharma Traders"), QStringLiteral("Sundry Creditors"),
                      QStringLiteral("08BBBBB1111B1Z5"), QStringLiteral("Rajasthan"),
                      QStringLiteral("7 Tonk Road"));
    // Every line is the same rod, 1 at 500 and 18%, so the lines differ only in their serial
    // number.
    for (int i = 0; i < lines; ++i) {
        in.lines.push_back(
            {NoteLineRecord::make(QStringLiteral("Steel Rod"), 1, 500, 18), steelRod()});
    }
    // The posted split, in the order CGST, SGST, IGST. The summary's tax lines read it, and here
    // it is half of the 90 on each side for an intra-state note.
    in.split = {45.0 * lines, 45.0 * lines, 0.0};
    return in;
}

// Runs draw_note on a fresh recording canvas so the tests can look up the texts, lines and rects
// it drew, by page and by position.
RecordingCanvas draw(const NoteDocument& in) {
    RecordingCanvas canvas;
    draw_note(canvas, in);
    return canvas;
}

TEST(NoteLayout, PageOneOfADebitNote) {
    const RecordingCanvas c = draw(note(1));
    EXPECT_EQ(c.pageCount(), 1);
    const QString& H = kHelvetica;
    const QString& B = kHelveticaBold;
    const TextAlign R = TextAlign::Right;
    const TextAlign C = TextAlign::Centre;
    // Each entry is text, x and y in mm measured up from the page foot, font, size and an optional
    // alignment. With R or C the x is the right edge or the centre, not the start.
    expectTexts(c, {
                       {"GSTIN: 08ABCDE1234F1Z5", 12, 282, H, 8},
                       {"Original Copy", 198, 282, H, 8, R},
                       {"DEBIT NOTE", 105, 277, B, 12, C},
                       {"SHREE TRADERS", 105, 267, B, 18, C},
                       {"12 STATION ROAD, JAIPUR", 105, 262, H, 9, C},
                       {"RAJASTHAN | Mob: 9876543210", 105, 257, H, 9, C},
                       {"Note No:", 12, 245, B, 9},
                       {": DN-001", 35, 245, H, 9},
                       {"Place of Supply:", 110, 245, B, 9},
                       {": RAJASTHAN", 140, 245, H, 9},
                       {"Dated:", 12, 239, B, 9},
                       {": 05-04-2026", 35, 239, H, 9},
                       {"Mode:", 110, 239, B, 9},
                       {": CREDIT", 140, 239, H, 9},
                       {"Orig Invoice No:", 12, 233, B, 9},
                       {"Orig Invoice Date:", 110, 233, B, 9},
                       {"Buyer:", 12, 221, B, 10},
                       {"SHREE TRADERS", 12, 215, B, 9},
                       {"12 STATION ROAD, JAIPUR", 12, 210, H, 8},
                       {"GSTIN: 08ABCDE1234F1Z5", 12, 205, H, 8},
                       {"Supplier:", 110, 221, B, 10},
                       {"SHARMA TRADERS", 110, 215, B, 9},
                       {"7 TONK ROAD", 110, 210, H, 8},
                       {"GSTIN/UIN: 08BBBBB1111B1Z5", 110, 205, H, 8},
                       {"S.N.", 12, 192, B, 9},
                       {"Description of Goods / Services", 22, 192, B, 9},
                       {"Total", 199, 192, B, 9, R},
                       {"1", 12, 184, H, 9},
                       {"Steel Rod", 22, 184, H, 9},
                       {"(GST: 9.0% + 9.0%)", 22, 180.5, H, 7},
                       {"7214", 82, 184, H, 9},
                       {"1.0", 113, 184, H, 9, R},
                       {"Kg", 117, 184, H, 9},
                       {"500.00", 148, 184, H, 9, R},
                       {"500.00", 173, 184, H, 9, R},
                       {"590.00", 199, 184, H, 9, R},
                       // The closing rule 6 under the last line (178), the words 10 under it.
                       {"Amount Chargeable (in words):", 12, 168, B, 9},
                       {"Five Hundred Ninety Rupees only", 12, 164, H, 8},
                       {"Summary", 125, 168, B, 9},
                       {"Taxable Value: 500.00", 125, 163, H, 8},
                       {"CGST: 45.00", 125, 158, H, 8},
                       {"SGST: 45.00", 125, 153, H, 8},
                       {"IGST: 0.00", 125, 148, H, 8},
                       {"Total Tax: 90.00", 125, 143, B, 8},
                       {"Grand Total: INR 590.00", 125, 138, B, 8},
                       {"Document Type:", 12, 156, H, 8},
                       {"DEBIT NOTE", 40, 156, H, 8},
                       {"Place of Supply:", 12, 151, H, 8},
                       {"RAJASTHAN", 35, 151, H, 8},
                       {"GST Tax Analysis Summary:", 12, 138, B, 8},
                       {"HSN", 12, 129, B, 7},
                       {"CGST", 60, 129, B, 7},
                       {"SGST", 85, 129, B, 7},
                       {"Total Tax", 110, 129, B, 7},
                       {"7214", 12, 125, H, 7},
                       {"500.00", 35, 125, H, 7},
                       {"9.0%: 45.00", 60, 125, H, 7},
                       {"9.0%: 45.00", 85, 125, H, 7},
                       {"90.00", 110, 125, H, 7},
                       {"Terms & Conditions:", 12, 30, B, 8},
                       {"1. This is a computer-generated adjustment note.", 12, 26, H, 7},
                       {"2. Subject to RAJASTHAN Jurisdiction.", 12, 22, H, 7},
                       {"Bank Details:", 95, 30, B, 8},
                       {"Acc Name: SHREE TRADERS", 95, 26, H, 7},
                       {"For SHREE TRADERS", 195, 15, B, 9, R},
                       {"Authorised Signatory", 195, 12, H, 8, R},
                   });
    // The long "Orig Invoice" labels push their values right instead of under them.
    const PdfOp* origNo = c.findText(QStringLiteral(": B/101"));
    ASSERT_NE(origNo, nullptr);
    EXPECT_TRUE(near(origNo->y, 233));
    // The value must start past the label's right end: 12 mm plus the label's bold 9 pt width,
    // converted from points to mm. A value placed in the usual 35 mm column would run into a label
    // this long.
    EXPECT_GT(origNo->x,
              12 + base14StringWidth(QStringLiteral("Orig Invoice No:"), kHelveticaBold, 9) /
                       kPointsPerMm);
    // The original invoice date is printed day-first, like the note date, after the same ": "
    // prefix.
    EXPECT_NE(c.findText(QStringLiteral(": 01-04-2026")), nullptr);

    // Rules: the head's at 0.5 pt, the table's and all after them at 0.2 pt.
    std::map<double, double> across;
    // Collects the horizontal rules that span the whole border width, 10 to 200 mm, keyed by
    // height. Two rules at one height would collapse into one map entry.
    for (const PdfOp& l : c.lines()) {
        if (near(l.x, 10) && near(l.x2, 200) && near(l.y, l.y2)) across[l.y] = l.lineWidth;
    }
    // There are six full-width rules. The three heavier ones sit at 252, 227 and 197, and the
    // lighter ones sit under the column heads (190), 6 under the only line (184 - 6 = 178) and
    // over the footer (35).
    EXPECT_EQ(across, (std::map<double, double>{
                          {252, 0.5}, {227, 0.5}, {197, 0.5}, {190, 0.2}, {178, 0.2}, {35, 0.2}}));
    // Every vertical line spans just the table, 198 to 178. Any border side drawn as a line would
    // fail this, so the border has to come from a rect.
    for (const PdfOp& l : c.lines()) {
        if (near(l.x, l.x2)) {
            EXPECT_TRUE(near(l.y, 198) && near(l.y2, 178)) << l.x;
        }
    }
    // Seven column rules on the page where the table ends. On a one-line note that page is page 1.
    EXPECT_EQ(columnRules(c, 1), 7);
    expectInsideBorder(c);
    expectNoOverprint(c);
}

// 15 lines on page 1, 24 on each further page, whose top carries only the border and the
// column heads; the column rules on the page where the table ends.
TEST(NoteLayout, FifteenLinesOnPageOneAndTwentyFourAfter) {
    // The line count, and the last page on which table rows appear.
    struct Row {
        int lines;
        int lastTablePage;
    } rows[] = {{15, 1}, {16, 2}, {39, 2}, {40, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        const RecordingCanvas c = draw(note(row.lines));
        for (int n = 1; n <= row.lines; ++n) {
            // Worked: n = 16 gives 2 + 0 = page 2, n = 39 gives 2 + 23/24 = 2, and n = 40 gives 2
            // + 24/24 = 3.
            const int page = n <= 15 ? 1 : 2 + (n - 16) / 24;
            // Rows step down 9 mm. On page 1 they start at 184, so n = 15 lands at 184 - 126 = 58.
            // Further pages start at 269, so n = 40 with (40 - 16) % 24 = 0 lands at 269.
            const double y = page == 1 ? 184 - 9.0 * (n - 1) : 269 - 9.0 * ((n - 16) % 24);
            // The S.N. column at x 12 holds the running row number, which carries on across pages
            // rather than restarting.
            EXPECT_EQ(textAtOrNothing(c, page, 12, y), QString::number(n));
        }
        for (int page = 2; page <= row.lastTablePage; ++page) {
            // A continued page carries the column heads at 277, higher than page 1's 192, because
            // no firm head or party blocks come before them.
            EXPECT_EQ(textAtOrNothing(c, page, 12, 277), QStringLiteral("S.N."));
            EXPECT_EQ(textAt(c, page, 105, 267), nullptr) << "no firm head on page " << page;
            // The only rect on a continued table page is the border.
            EXPECT_EQ(c.rects(page).size(), 1u);
        }
        for (int page = 1; page <= row.lastTablePage; ++page) {
            // Column rules appear only on the page where the table ends, and every earlier page
            // has none.
            EXPECT_EQ(columnRules(c, page), page == row.lastTablePage ? 7 : 0) << page;
        }
        if (row.lastTablePage > 1) {
            // On a later final page the table starts near the top, so every vertical rule there
            // begins at 283.
            for (const PdfOp& l : c.lines(row.lastTablePage)) {
                if (near(l.x, l.x2)) {
                    EXPECT_TRUE(near(l.y, 283)) << "top edge at top 14";
                }
            }
        }
        expectInsideBorder(c);
    }
}

// The words and summary follow the table on its page; the analysis and the footer stay when
// the rows fit above the footer rule, else move together to a page with only the border.
TEST(NoteLayout, WhereTheAnalysisAndFooterGo) {
    // The line count, the expected page count, and the page that carries the analysis and the
    // footer.
    struct Row {
        int lines;
        int pages;
        int analysisPage;
    } rows[] = {{1, 1, 1}, {10, 1, 1}, {11, 2, 2}, {12, 2, 2}, {15, 2, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        const RecordingCanvas c = draw(note(row.lines));
        EXPECT_EQ(c.pageCount(), row.pages);
        // With at most 15 lines the table ends on page 1, so the words and the summary always stay
        // there.
        EXPECT_EQ(c.findText(QStringLiteral("Summary"))->page, 1);
        const PdfOp* title = c.findText(QStringLiteral("GST Tax Analysis Summary:"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->page, row.analysisPage);
        if (row.analysisPage > 1) {
            // A moved analysis starts at the top of its page, 277, and no table head is drawn
            // there.
            EXPECT_TRUE(near(title->y, 277));
            EXPECT_EQ(textAt(c, 2, 12, 192), nullptr) << "no table head on the analysis page";
        }
        // The signatory goes with the analysis, so the footer is never split from it.
        EXPECT_EQ(c.findText(QStringLiteral("Authorised Signatory"))->page, row.analysisPage);
        for (const PdfOp& op : c.texts()) {
            // Helvetica 7 at x 110 picks out the analysis Total Tax cells. Each must sit at 41 or
            // higher, clear of the footer rule at 35 and the terms at 30.
            if (op.font == kHelvetica && op.size == 7 && near(op.x, 110)) {
                EXPECT_GE(op.y, 41);
            }
        }
        expectInsideBorder(c);
        expectNoOverprint(c);
    }
}

// Sixty groups: none reaches the footer rule; the block goes on over a further bordered page
// and the footer follows its end.
TEST(NoteLayout, ManyGroupsStayClearOfTheFooter) {
    // note(0) keeps the firm, party and split but has no lines. Sixty distinct HSNs, 7200 to 7259,
    // each at 12%, make sixty separate analysis groups.
    NoteDocument in = note(0);
    for (int i = 0; i < 60; ++i) {
        InventoryItemRecord item = steelRod();
        item.hsn_code = QStringLiteral("%1").arg(7200 + i);
        in.lines.push_back(
            {NoteLineRecord::make(QStringLiteral("Part %1").arg(i), 1, 100, 12), item});
    }
    const RecordingCanvas c = draw(in);
    std::vector<PdfOp> rows;
    // One Total Tax cell per group, on whichever page that group landed.
    for (const PdfOp& op : c.texts()) {
        if (op.font == kHelvetica && op.size == 7 && near(op.x, 110)) rows.push_back(op);
    }
    // Exactly sixty cells across the pages, so no group is dropped or repeated when the block
    // breaks.
    ASSERT_EQ(rows.size(), 60u);
    for (const PdfOp& op : rows) EXPECT_GE(op.y, 41.0) << op.page;
    // The continued title marks the carried-over part of the block, and the one found is on the
    // last page.
    const PdfOp* more = c.findText(QStringLiteral("GST Tax Analysis Summary (continued):"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->page, c.pageCount());
    // The footer is drawn once, after the block's end on the last page.
    EXPECT_EQ(c.findTexts(QStringLiteral("Authorised Signatory")).size(), 1u);
    EXPECT_EQ(c.findText(QStringLiteral("Authorised Signatory"))->page, c.pageCount());
    expectInsideBorder(c);
}

TEST(NoteLayout, InterStateSameGroupsAndPlaceholder) {
    // A party of another state (firm 08, party 27): the whole GST as IGST.
    NoteDocument in = note(0);
    // The GSTIN is changed to one of another state, the state is cleared, and inter_state is set
    // by hand, because this document is built directly rather than from the books.
    in.party->gst_number = QStringLiteral("27AAAPL1234C1Z5");
    in.party->state = QString();
    in.inter_state = true;
    // The three lines give tax of 90 (500 at 18%), 36 (2 x 100 at 18%) and 5 (100 at 5%). That is
    // 131 in all, all of it IGST.
    in.lines.push_back({NoteLineRecord::make(QStringLiteral("Steel Rod"), 1, 500, 18), steelRod()});
    in.lines.push_back({NoteLineRecord::make(QStringLiteral("Steel Rod"), 2, 100, 18), steelRod()});
    in.lines.push_back({NoteLineRecord::make(QStringLiteral("Steel Rod"), 1, 100, 5), steelRod()});
    in.split = {0, 0, 131};
    RecordingCanvas c = draw(in);
    // An inter-state line shows the whole rate instead of two halves.
    EXPECT_EQ(textAtOrNothing(c, 1, 22, 180.5), QStringLiteral("(GST: 18.0%)"));
    // The summary is 18 mm lower than on the one-line note, because two more lines at 9 mm each
    // push it down.
    EXPECT_EQ(textAtOrNothing(c, 1, 125, 148 - 18), QStringLiteral("IGST: 131.00"));
    const PdfOp* igst = c.findText(QStringLiteral("IGST"));
    ASSERT_NE(igst, nullptr);
    // A single IGST column at 75 takes the place of the CGST (60) and SGST (85) columns.
    EXPECT_TRUE(near(igst->x, 75));
    EXPECT_EQ(c.findText(QStringLiteral("CGST")), nullptr);
    // Two lines of 7214 at 18% are one group, 7214 at 5% another.
    std::vector<QString> groups;
    for (const PdfOp& op : c.texts()) {
        // Helvetica 7 at x 75 picks out the IGST cells, one per HSN and rate group: 90 + 36 = 126
        // at 18%, and 5 at 5%.
        if (op.font == kHelvetica && op.size == 7 && near(op.x, 75)) groups.push_back(op.text);
    }
    EXPECT_EQ(groups, (std::vector<QString>{QStringLiteral("18.0%: 126.00"),
                                            QStringLiteral("5.0%: 5.00")}));

    // No lines: one "N/A" line of zeros; no ledger: N/A and intra-state; empty original number.
    in = note(0);
    // The note has no party ledger, no original invoice number or date, and no mode.
    in.party.reset();
    in.original_invoice_no = QString();
    in.original_invoice_date = QString();
    in.mode = QString();
    c = draw(in);
    // With no lines, one placeholder line is drawn, with name and HSN N/A, quantity 0.0, unit Pcs
    // and total 0.00.
    EXPECT_EQ(textAtOrNothing(c, 1, 22, 184), QStringLiteral("N/A"));
    EXPECT_EQ(textAtOrNothing(c, 1, 82, 184), QStringLiteral("N/A"));
    EXPECT_EQ(textAtOrNothing(c, 1, 113, 184), QStringLiteral("0.0"));
    EXPECT_EQ(textAtOrNothing(c, 1, 117, 184), QStringLiteral("Pcs"));
    EXPECT_EQ(textAtOrNothing(c, 1, 199, 184), QStringLiteral("0.00"));
    // Without a party the note is intra-state, so the zero rate still shows as two halves.
    EXPECT_EQ(textAtOrNothing(c, 1, 22, 180.5), QStringLiteral("(GST: 0.0% + 0.0%)"));
    // The missing ledger leaves the address and GSTIN lines as N/A.
    EXPECT_EQ(textAtOrNothing(c, 1, 110, 210), QStringLiteral("N/A"));
    EXPECT_EQ(textAtOrNothing(c, 1, 110, 205), QStringLiteral("GSTIN/UIN: N/A"));
    EXPECT_EQ(textAtOrNothing(c, 1, 140, 239), QStringLiteral(": N/A"));
    EXPECT_NE(c.findText(QStringLiteral(": N/A")), nullptr);
    // Three empty fields each print ": N/A" rather than a bare colon.
    EXPECT_EQ(c.findTexts(QStringLiteral(": N/A")).size(), 3u) << "mode, original number and date";
}

TEST(NoteLayout, CreditNoteLabelsLongNamesAndWords) {
    // Only the kind changes. The note number and figures from note() stay as they are.
    NoteDocument in = note(1, NoteKind::Credit);
    in.party_name = QStringLiteral("Gupta Stores");
    in.lines[0].line.name =
        QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");  // 50 wide letters
    // A net this large takes two lines of words, and the second line ends at 160, 4 mm under the
    // first at 164.
    in.net_amount = 977777777.77;
    const RecordingCanvas c = draw(in);
    EXPECT_EQ(textAtOrNothing(c, 1, 105, 277), QStringLiteral("CREDIT NOTE"));
    // On a credit note the firm sits on the left as Supplier and the party on the right as
    // Customer. This is the reverse of the debit note's Buyer and Supplier.
    EXPECT_EQ(textAtOrNothing(c, 1, 12, 221), QStringLiteral("Supplier:"));
    EXPECT_EQ(textAtOrNothing(c, 1, 110, 221), QStringLiteral("Customer:"));
    EXPECT_EQ(textAtOrNothing(c, 1, 110, 215), QStringLiteral("GUPTA STORES"));
    // Two lines of words keep the lines under them in place.
    EXPECT_TRUE(textAtOrNothing(c, 1, 12, 160).endsWith(QStringLiteral(" only")));
    // The document type stays at 156 even though the words took a second line.
    EXPECT_EQ(textAtOrNothing(c, 1, 40, 156), QStringLiteral("CREDIT NOTE"));
    const PdfOp* name = textAt(c, 1, 22, 184);
    ASSERT_NE(name, nullptr);
    // A long name is cut to at most 40 characters and also to fit between x 22 and 78 mm. The HSN
    // column starts at 82.
    EXPECT_LE(name->text.size(), 40);
    EXPECT_LE(22 + base14StringWidth(name->text, kHelvetica, 9) / kPointsPerMm, 78.0);
    // A narrow name keeps its first 40 characters.
    in.lines[0].line.name = QString(45, QLatin1Char('i'));
    // 45 narrow letters fit the width, so only the 40-character cap cuts them.
    EXPECT_EQ(textAtOrNothing(draw(in), 1, 22, 184), QString(40, QLatin1Char('i')));
    expectNoOverprint(c);
    expectInsideBorder(c);
}

// Books holding a bank ledger with a branch, an in-state supplier with a GSTIN, and a customer in
// another state with no GSTIN.
class NoteFromBooks : public zubo::testing::BooksTest {
protected:
    Books& books() {
        Books& b = openBooks(firm());
        LedgerRecord bank = ledger(QStringLiteral("HDFC Bank"), QStringLiteral("Bank Accounts"));
        bank.bank_branch = QStringLiteral("MI Road");
        b.ledgers.push_back(std::make_shared<LedgerRecord>(bank));
        b.ledgers.push_back(std::make_shared<LedgerRecord>(
            ledger(QStringLiteral("Sharma Traders"), QStringLiteral("Sundry Creditors"),
                   QStringLiteral("08BBBBB1111B1Z5"))));
        b.ledgers.push_back(std::make_shared<LedgerRecord>(
            ledger(QStringLiteral("Gupta Stores"), QStringLiteral("Sundry Debtors"), QString(),
                   QStringLiteral("Maharashtra"))));
        // The ledgers were pushed straight into the list, so the indexes are rebuilt before
        // anything looks them up by name.
        b._rebuild_ledger_indexes();
        InventoryItemRecord rod = steelRod();
        // The item name is padded and in upper case, so it pairs with the line "Steel Rod" only if
        // the match trims and ignores case.
        rod.name = QStringLiteral(" STEEL ROD ");
        b.inventory_items.push_back(std::make_shared<InventoryItemRecord>(rod));
        return b;
    }

    // A stored debit note whose items text is in the saved form, which reads back as one line of 1
    // at 500 and 18%.
    static DebitNoteRecord debitNote() {
        DebitNoteRecord n;
        n.note_no = QStringLiteral("DN/001");
        n.supplier = QStringLiteral("Sharma Traders");
        n.mode = QStringLiteral("Credit");
        n.date = QStringLiteral("2026-04-05");
        n.taxable_amount = 500.0;
        n.gst_amount = 90.0;
        n.net_amount = 590.0;
        n.items = QStringLiteral("Steel Rod x1.00 @₹500.00 (GST 18.0%)");
        n.original_invoice_no = QStringLiteral("B/101");
        n.original_invoice_date = QStringLiteral("2026-04-01");
        return n;
    }
};

TEST_F(NoteFromBooks, TakesTheLedgersItemsAndPostedSplit) {
    Books& b = books();
    // The note is built from the books: the party from the ledger, the item by name, and the split
    // from the stored GST.
    NoteDocument in = note_document_from_books(b, debitNote());
    EXPECT_EQ(in.kind, NoteKind::Debit);
    ASSERT_TRUE(in.party.has_value());
    ASSERT_EQ(in.lines.size(), 1u);
    ASSERT_TRUE(in.lines[0].item.has_value()) << "item names match trimmed, in any case";
    // 45, half of the stored 90, because the supplier's GSTIN begins like the firm's and the note
    // is intra-state.
    EXPECT_EQ(in.split.cgst, 45.0);
    EXPECT_FALSE(in.inter_state);
    RecordingCanvas c = draw(in);
    // The HSN comes from the matched stock item, not from the items text.
    EXPECT_EQ(textAtOrNothing(c, 1, 82, 184), QStringLiteral("7214"));
    // The bank block takes the Bank Accounts ledger's name and branch, with the branch at 18.
    EXPECT_EQ(textAtOrNothing(c, 1, 95, 26), QStringLiteral("Acc Name: HDFC Bank"));
    EXPECT_EQ(textAtOrNothing(c, 1, 95, 18), QStringLiteral("Branch: MI Road"));

    // A credit note with no taxable amount, date or mode set. Only the GST, the net and the items
    // are given.
    CreditNoteRecord cn;
    cn.note_no = QStringLiteral("CN-001");
    cn.customer = QStringLiteral("Gupta Stores");
    cn.gst_amount = 90.0;
    cn.net_amount = 590.0;
    cn.items = QStringLiteral("Steel Rod x1.00 @₹500.00 (GST 18.0%)");
    const NoteDocument away = note_document_from_books(b, cn);
    // The customer ledger has no GSTIN, but its state differs from the firm's, and that alone
    // makes the note inter-state.
    EXPECT_TRUE(away.inter_state) << "a customer named in Maharashtra";
    c = draw(away);
    EXPECT_EQ(textAtOrNothing(c, 1, 105, 277), QStringLiteral("CREDIT NOTE"));
    // The whole stored 90 is printed as IGST.
    EXPECT_EQ(textAtOrNothing(c, 1, 125, 158 - 10), QStringLiteral("IGST: 90.00"));
    // The place of supply follows the customer's state.
    EXPECT_EQ(textAtOrNothing(c, 1, 140, 245), QStringLiteral(": MAHARASHTRA"));
}

TEST_F(NoteFromBooks, ReprintByNumberAndTheWrittenFile) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // HOME points at a fresh temporary directory, so the written file lands in its Documents
    // folder and the real one is left untouched.
    zubo::testing::ScopedEnv homeEnv("HOME", home.path().toUtf8());
    Books& b = books();
    DebitNoteRecord first = debitNote();
    DebitNoteRecord second = debitNote();
    // Two notes with the same number. The second differs only in its net, so the printed total
    // shows which one was taken.
    second.net_amount = 1.0;
    b.debit_notes.push_back(std::make_shared<DebitNoteRecord>(first));
    b.debit_notes.push_back(std::make_shared<DebitNoteRecord>(second));

    // Writing needs an existing Documents folder, and the call throws rather than creating one.
    EXPECT_THROW(write_existing_note_by_no(b, NoteKind::Debit, QStringLiteral("DN/001")), ZuboError)
        << "no Documents folder";
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    // The number match is case-sensitive, so "dn/001" finds nothing and the call returns no path.
    EXPECT_FALSE(write_existing_note_by_no(b, NoteKind::Debit, QStringLiteral("dn/001")));
    // The kind chooses the list to search: a debit number asked for as a credit note is not found.
    EXPECT_FALSE(write_existing_note_by_no(b, NoteKind::Credit, QStringLiteral("DN/001")));
    // A failed lookup writes no file.
    EXPECT_TRUE(QDir(home.path() + QStringLiteral("/Documents")).isEmpty());
    const std::optional<QString> path =
        write_existing_note_by_no(b, NoteKind::Debit, QStringLiteral("DN/001"));
    ASSERT_TRUE(path.has_value());
    // The slash in the number becomes an underscore in the file name.
    EXPECT_EQ(*path, home.path() + QStringLiteral("/Documents/DN_001.pdf"));
    ASSERT_TRUE(QFileInfo::exists(*path));
    // The skip comes after the write, so the path and the file are still checked when the PDF
    // tools are missing.
    if (!zubo::testing::havePdfTools()) GTEST_SKIP() << "poppler-utils not installed";
    // The expected text includes "Grand Total: INR 590.00", so the first of the two duplicate
    // notes is the one printed.
    const QString text = zubo::testing::pdfText(*path);
    for (const char* expected :
         {"DEBIT NOTE", "Note No:", ": DN/001", "B/101", ": 01-04-2026", "Buyer:", "SHARMA TRADERS",
          "Steel Rod", "(GST: 9.0% + 9.0%)", "Grand Total: INR 590.00",
          "Five Hundred Ninety Rupees only", "Document Type:", "GST Tax Analysis Summary:",
          "1. This is a computer-generated adjustment note.", "Authorised Signatory"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    std::set<QString> names;
    for (const auto& f : zubo::testing::pdfFonts(*path)) {
        names.insert(f.name);
        // Only the two standard fonts are used, and neither is embedded.
        EXPECT_EQ(f.embedded, QStringLiteral("no"));
    }
    EXPECT_EQ(names,
              (std::set<QString>{QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold")}));
    // A null number falls back to note.pdf in the same Documents folder.
    EXPECT_EQ(note_pdf_path(QVariant()), home.path() + QStringLiteral("/Documents/note.pdf"));
}

}  // namespace
