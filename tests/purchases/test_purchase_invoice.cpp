// The purchase invoice: the rows read back from a stored items text, the layout on the
// recording canvas (page 1, page breaks, the supplier's state, ledger rows and missing items,
// long words), its values taken from the books, and the written file read back with poppler.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <set>

#include "common/errors.h"
#include "common/numbers.h"
#include "pdf/base14_metrics.h"
#include "pdf/recording_canvas.h"
#include "pdf/text_wrap.h"
#include "purchases/purchase_invoice_pdf.h"
#include "store/books_fixture.h"
#include "support/canvas_checks.h"
#include "support/pdf_tools.h"

using namespace zubo;
using namespace zubo::pdf;
using zubo::testing::columnRules;
using zubo::testing::expectInsideBorder;
using zubo::testing::expectNoOverprint;
using zubo::testing::expectTexts;
using zubo::testing::textAt;
using zubo::testing::textAtOrNothing;

namespace {

// The firm map that the invoice head and the buyer block read. Its state is the firm's side of the
// intra-state test.
QVariantMap firm() {
    return {{QStringLiteral("firm_name"), QStringLiteral("Shree Traders")},
            {QStringLiteral("gstin"), QStringLiteral("08ABCDE1234F1Z5")},
            {QStringLiteral("address"), QStringLiteral("12 Station Road, Jaipur")},
            {QStringLiteral("state"), QStringLiteral("Rajasthan")},
            {QStringLiteral("mobile"), QStringLiteral("9876543210")}};
}

// A ledger holding only the supplier fields the invoice reads. Any argument left out stays an
// empty string.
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

// A stock item with just the name, HSN and unit that the rows show.
InventoryItemRecord stockItem(const QString& name, const QString& hsn, const QString& unit) {
    InventoryItemRecord item;
    item.name = name;
    item.hsn_code = hsn;
    item.unit = unit;
    return item;
}

// One stored purchase line: 2 at 150, giving 300, at 18%.
const QString kSteel = QStringLiteral("Steel Rod x2.00 @₹150.00 = ₹300.00 (GST 18.0%)");

// A bill of `lines` steel-rod lines from a supplier in Rajasthan, intra-state.
PurchaseInvoice bill(int lines = 1) {
    // The record's figures scale with the line count, 300, 54 and 354 per line.
    PurchaseInvoice in;
    in.firm = firm();
    in.record.invoice_no = QStringLiteral("B/101");
    in.record.supplier = QStringLiteral("Sharma Traders");
    in.record.payment_mode = QStringLiteral("Credit");
    in.record.date = QStringLiteral("2026-04-05");
    in.record.taxable_amount = 300.0 * lines;
    in.record.gst_amount = 54.0 * lines;
    in.record.net_amount = 354.0 * lines;
    in.supplier = ledger(QStringLiteral("Sharma Traders"), QStringLiteral("Sundry Creditors"),
                         QStringLiteral("08BBBBB1111B1Z5"), QStringLiteral("Rajasthan"),
                         QStringLiteral("7 Tonk Road"));
    // The rows are parsed from the record's own items text, so the layout tests use exactly what
    // the parser gives. Each row is paired with the rod item to supply HSN 7214 and Kg.
    QStringList text;
    for (int i = 0; i < lines; ++i) text << kSteel;
    in.record.items = text.join(QLatin1Char('\n'));
    for (const PurchaseLineRecord& line : parse_purchase_lines(in.record.items)) {
        in.rows.push_back({line, stockItem(QStringLiteral("Steel Rod"), QStringLiteral("7214"),
                                           QStringLiteral("Kg"))});
    }
    // The posted split: 27 CGST and 27 SGST per line, and no IGST.
    in.split = {27.0 * lines, 27.0 * lines, 0.0};
    return in;
}

RecordingCanvas draw(const PurchaseInvoice& in) {
    RecordingCanvas canvas;
    draw_purchase_invoice(canvas, in);
    return canvas;
}

TEST(PurchaseLines, ReadsItemsLedgersAndSerialsIgnoringCase) {
    // Along with well-formed lines, the text holds serials with a blank entry, ledger lines in two
    // cases with no name and an "Rs" rate, an upper-case X with trailing text, a line with no
    // total, a line that cannot be read, a double-dotted quantity and a blank line.
    const QString text = QStringLiteral(
        "Steel Rod x2.00 @₹150.00 = ₹300.00 (GST 18.0%)\n"
        "  Serial No: SN1, , SN2 \n"
        "Ledger: Freight @₹500.00 (GST 5.0%)\n"
        "LEDGER:   @Rs 40 (gst 12%)\n"
        "Bolt X10 @ 2.5 (GST 12.0%) extra\n"
        "Old Item x1.5 @₹4 (GST 0%)\n"
        "garbage line\n"
        "Nut x1.2.3 @₹4.00 (GST 18.0%)\n"
        "\n"
        "Washer x3 @₹1.00 (GST 18.0%)");
    const std::vector<PurchaseLineRecord> rows = parse_purchase_lines(text);
    // taxable is checked against the "total" key. For items that is quantity x rate, and for
    // ledger lines it is the rate, with quantity 0.
    struct Row {
        const char* type;
        const char* name;
        double qty, rate, gstRate, taxable;
        QStringList serials;
    } expected[] = {
        {"item", "Steel Rod", 2, 150, 18, 300, {QStringLiteral("SN1"), QStringLiteral("SN2")}},
        {"ledger", "Freight", 0, 500, 5, 500, {}},
        {"ledger", "Ledger Entry", 0, 40, 12, 40, {}},
        {"item", "Bolt", 10, 2.5, 12, 25, {}},
        {"item", "Old Item", 1.5, 4, 0, 6, {}},
        {"item", "Washer", 3, 1, 18, 3, {}},
    };
    // Exactly six rows: the garbage line, the "x1.2.3" line and the blank line give nothing.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(rows[i].value(QStringLiteral("entry_type")).toString(), QLatin1String(e.type));
        EXPECT_EQ(rows[i].value(QStringLiteral("name")).toString(), QString::fromUtf8(e.name));
        EXPECT_EQ(rows[i].value(QStringLiteral("qty")).toDouble(), e.qty);
        EXPECT_EQ(rows[i].value(QStringLiteral("rate")).toDouble(), e.rate);
        EXPECT_EQ(rows[i].value(QStringLiteral("gst_rate")).toDouble(), e.gstRate);
        EXPECT_EQ(rows[i].value(QStringLiteral("total")).toDouble(), e.taxable);
        // The GST is worked from taxable x rate / 100. It is compared with DOUBLE_EQ because it is
        // computed, not read from the text.
        EXPECT_DOUBLE_EQ(rows[i].value(QStringLiteral("gst_amount")).toDouble(),
                         e.taxable * e.gstRate / 100);
        EXPECT_EQ(rows[i].value(QStringLiteral("serials")).toStringList(), e.serials);
    }
    // A serial line with no row before it gives nothing.
    EXPECT_TRUE(parse_purchase_lines(QStringLiteral("Serial No: A1")).empty());
    // A null items value reads as no rows.
    EXPECT_TRUE(parse_purchase_lines(QVariant()).empty());
}

TEST(PurchaseInvoiceLayout, PageOneOfAnIntraStateBill) {
    const RecordingCanvas c = draw(bill(1));
    EXPECT_EQ(c.pageCount(), 1);
    const QString& H = kHelvetica;
    const QString& B = kHelveticaBold;
    const TextAlign R = TextAlign::Right;
    const TextAlign C = TextAlign::Centre;
    // Unlike the note there is no original-invoice line, so the party blocks start at 226 and the
    // table head at 197. The quantity prints as "2", with no decimal.
    expectTexts(c, {
                       {"GSTIN: 08ABCDE1234F1Z5", 12, 282, H, 8},
                       {"Original Copy", 198, 282, H, 8, R},
                       {"PURCHASE INVOICE", 105, 277, B, 12, C},
                       {"SHREE TRADERS", 105, 267, B, 18, C},
                       {"12 STATION ROAD, JAIPUR", 105, 262, H, 9, C},
                       {"RAJASTHAN | Mob: 9876543210", 105, 257, H, 9, C},
                       {"Invoice No:", 12, 245, B, 9},
                       {": B/101", 35, 245, H, 9},
                       {"Dated:", 12, 239, B, 9},
                       {": 05-04-2026", 35, 239, H, 9},
                       {"Place of Supply:", 110, 245, B, 9},
                       {": RAJASTHAN", 140, 245, H, 9},
                       {"Payment Mode:", 110, 239, B, 9},
                       {": CREDIT", 140, 239, H, 9},
                       {"Buyer:", 12, 226, B, 10},
                       {"Supplier:", 110, 226, B, 10},
                       {"SHREE TRADERS", 12, 220, B, 9},
                       {"12 STATION ROAD, JAIPUR", 12, 215, H, 8},
                       {"GSTIN: 08ABCDE1234F1Z5", 12, 210, H, 8},
                       {"SHARMA TRADERS", 110, 220, B, 9},
                       {"7 TONK ROAD", 110, 215, H, 8},
                       {"GSTIN/UIN: 08BBBBB1111B1Z5", 110, 210, H, 8},
                       // One-line blocks: the table header at 197, the first row at 189.
                       {"S.N.", 12, 197, B, 9},
                       {"Total", 199, 197, B, 9, R},
                       {"1", 12, 189, H, 9},
                       {"Steel Rod", 22, 189, H, 9},
                       {"(GST: 9.0% + 9.0%)", 22, 185, H, 7},
                       {"7214", 82, 189, H, 9},
                       {"2", 113, 189, H, 9, R},
                       {"Kg", 117, 189, H, 9},
                       {"150.00", 148, 189, H, 9, R},
                       {"300.00", 173, 189, H, 9, R},
                       {"354.00", 199, 189, H, 9, R},
                       {"Amount Chargeable (in words):", 12, 173, B, 9},
                       {"Three Hundred Fifty Four Rupees only", 12, 169, H, 8},
                       {"Summary", 125, 173, B, 9},
                       {"Taxable Value: 300.00", 125, 168, H, 8},
                       {"CGST: 27.00", 125, 163, H, 8},
                       {"SGST: 27.00", 125, 158, H, 8},
                       {"IGST: 0.00", 125, 153, H, 8},
                       {"Total Tax: 54.00", 125, 148, B, 8},
                       {"Grand Total: INR 354.00", 125, 143, B, 8},
                       {"Supplier Bill No:", 12, 161, H, 8},
                       {"N/A", 40, 161, H, 8},
                       {"Place of Supply:", 12, 156, H, 8},
                       {"RAJASTHAN", 35, 156, H, 8},
                       {"GST Tax Analysis Summary:", 12, 137, B, 8},
                       {"CGST", 60, 128, B, 7},
                       {"7214", 12, 124, H, 7},
                       {"9.0%: 27.00", 60, 124, H, 7},
                       {"54.00", 110, 124, H, 7},
                       {"Terms & Conditions:", 12, 30, B, 8},
                       {"1. Goods once purchased will be verified at the time of receipt only.", 12,
                        26, H, 7},
                       {"2. Subject to RAJASTHAN Jurisdiction.", 12, 22, H, 7},
                       {"Acc Name: SHREE TRADERS", 95, 26, H, 7},
                       {"Acc No: N/A", 95, 22, H, 7},
                       {"IFSC: N/A", 95, 18, H, 7},
                       {"For SHREE TRADERS", 195, 15, B, 9, R},
                       {"Authorised Signatory", 195, 12, H, 8, R},
                   });
    // The border and no-overprint checks shared with the note tests.
    expectInsideBorder(c);
    expectNoOverprint(c);
}

// 20 one-line rows: 14 on page 1, 6 on page 2 under the whole head again; only page 2 gets the
// column rules.
TEST(PurchaseInvoiceLayout, TwentyRowsGoFourteenAndSix) {
    // Twenty one-line rows, which need a second page.
    const RecordingCanvas c = draw(bill(20));
    ASSERT_GE(c.pageCount(), 2);
    for (int n = 1; n <= 20; ++n) {
        // Row 15 goes to page 2 at 189, the same height as row 1, because the full head is drawn
        // again on page 2. For example, n = 20 gives 189 - 9 x 5 = 144.
        const int page = n <= 14 ? 1 : 2;
        const double y = 189 - 9.0 * ((n - 1) % 14);
        EXPECT_EQ(textAtOrNothing(c, page, 12, y), QString::number(n));
    }
    // The copy label on later pages carries the page number.
    EXPECT_EQ(textAtOrNothing(c, 2, 198, 282), QStringLiteral("Original Copy | Page 2"));
    EXPECT_EQ(textAtOrNothing(c, 2, 105, 277), QStringLiteral("PURCHASE INVOICE"));
    // On page 2 the firm address prints at 8 pt, against 9 pt on page 1.
    EXPECT_EQ(textAt(c, 2, 105, 262)->size, 8);
    // As on the note, only the page where the table ends gets column rules.
    EXPECT_EQ(columnRules(c, 1), 0);
    EXPECT_EQ(columnRules(c, 2), 7);
    EXPECT_EQ(c.findTexts(QStringLiteral("Authorised Signatory")).size(), 1u);
    expectInsideBorder(c);
}

// A ledger row prints SAC and no quantity or unit; an item that no longer exists prints N/A
// and Pcs; a word wider than 56 mm is cut into pieces that fit; serials grow the row.
TEST(PurchaseInvoiceLayout, LedgerRowsMissingItemsAndLongWords) {
    // bill(0) leaves no rows, and these four are set by hand. Only the phone is paired with a
    // stock item.
    PurchaseInvoice in = bill(0);
    const QString longWord = QStringLiteral("SUPERCALIFRAGILISTICEXPIALIDOCIOUSWIDGETASSEMBLY");
    in.record.items = QStringLiteral(
                          "Ledger: Freight Charges @₹500.00 (GST 5.0%)\n"
                          "Gone Item x2.5 @₹10.00 = ₹25.00 (GST 12.0%)\n"
                          "Phone x2.00 @₹100.00 = ₹200.00 (GST 18.0%)\n"
                          "  Serial No: IMEI-1, IMEI-2\n") +
                      longWord + QStringLiteral(" x1.00 @₹1.00 = ₹1.00 (GST 18.0%)");
    // Four rows, because the serial line belongs to the phone.
    const std::vector<PurchaseLineRecord> lines = parse_purchase_lines(in.record.items);
    ASSERT_EQ(lines.size(), 4u);
    in.rows = {{lines[0], std::nullopt},
               {lines[1], std::nullopt},
               {lines[2],
                stockItem(QStringLiteral("Phone"), QStringLiteral("8517"), QStringLiteral("Nos"))},
               {lines[3], std::nullopt}};
    const RecordingCanvas c = draw(in);
    // A ledger row shows SAC in the HSN column and no quantity or unit. Its total adds the 5%: 500
    // + 25 = 525.
    EXPECT_EQ(textAtOrNothing(c, 1, 22, 189), QStringLiteral("Freight Charges"));
    EXPECT_EQ(textAtOrNothing(c, 1, 82, 189), QStringLiteral("SAC"));
    EXPECT_EQ(textAt(c, 1, 113, 189), nullptr);
    EXPECT_EQ(textAt(c, 1, 117, 189), nullptr);
    EXPECT_EQ(textAtOrNothing(c, 1, 173, 189), QStringLiteral("500.00"));
    EXPECT_EQ(textAtOrNothing(c, 1, 199, 189), QStringLiteral("525.00"));
    // An item without a stock record sits 9 mm lower at 180, with HSN N/A, its quantity from the
    // text and the unit Pcs.
    EXPECT_EQ(textAtOrNothing(c, 1, 82, 180), QStringLiteral("N/A"));
    EXPECT_EQ(textAtOrNothing(c, 1, 113, 180), QStringLiteral("2.5"));
    EXPECT_EQ(textAtOrNothing(c, 1, 117, 180), QStringLiteral("Pcs"));
    // The phone: a serial line under the name, the GST label under that, a 13 mm row.
    EXPECT_EQ(textAtOrNothing(c, 1, 22, 167), QStringLiteral("Serial No: IMEI-1, IMEI-2"));
    EXPECT_EQ(textAtOrNothing(c, 1, 22, 163), QStringLiteral("(GST: 9.0% + 9.0%)"));
    EXPECT_EQ(textAtOrNothing(c, 1, 117, 171), QStringLiteral("Nos"));
    // The long word at 158, in pieces of at most 56 mm.
    const QStringList pieces = wrap_pdf_text(longWord, kHelvetica, 9, mm(56));
    ASSERT_GE(pieces.size(), 2);
    QString joined;
    for (int i = 0; i < pieces.size(); ++i) {
        const PdfOp* op = textAt(c, 1, 22, 158 - 4.0 * i);
        ASSERT_NE(op, nullptr) << i;
        EXPECT_LE(base14StringWidth(op->text, kHelvetica, 9), mm(56));
        joined += op->text;
    }
    // Joined back together, the pieces give the whole word, so the cut loses no letters.
    EXPECT_EQ(joined, longWord);
    expectInsideBorder(c);
    expectNoOverprint(c);
}

TEST(PurchaseInvoiceLayout, NoRowsAndDefaults) {
    PurchaseInvoice in = bill(0);
    // With an empty firm the head falls back to fixed placeholder texts.
    in.firm = {};
    in.record.payment_mode = QString();
    // A blank supplier name with no ledger prints N/A, and the empty firm leaves the buyer GSTIN
    // as N/A.
    in.record.supplier = QStringLiteral("  ");
    in.supplier.reset();
    in.record.net_amount = 0.0;
    // A taxable amount that is not a number prints as 0.00 in the summary.
    in.record.taxable_amount = QStringLiteral("not a number");
    const RecordingCanvas c = draw(in);
    EXPECT_EQ(textAtOrNothing(c, 1, 105, 267), QStringLiteral("ZUBO TOQ POWERED BY ZUBO HARVELO"));
    EXPECT_EQ(textAtOrNothing(c, 1, 105, 262), QStringLiteral("BUSINESS ADDRESS"));
    EXPECT_EQ(textAtOrNothing(c, 1, 140, 239), QStringLiteral(": N/A"));
    EXPECT_EQ(textAtOrNothing(c, 1, 110, 220), QStringLiteral("N/A"));
    EXPECT_EQ(textAtOrNothing(c, 1, 12, 210), QStringLiteral("GSTIN: N/A"));
    // The single placeholder row.
    EXPECT_EQ(textAtOrNothing(c, 1, 22, 189), QStringLiteral("N/A"));
    EXPECT_EQ(textAtOrNothing(c, 1, 82, 189), QStringLiteral("N/A"));
    EXPECT_EQ(textAtOrNothing(c, 1, 113, 189), QStringLiteral("0"));
    EXPECT_EQ(textAtOrNothing(c, 1, 117, 189), QStringLiteral("Pcs"));
    EXPECT_EQ(textAtOrNothing(c, 1, 199, 189), QStringLiteral("0.00"));
    EXPECT_EQ(textAtOrNothing(c, 1, 12, 169), QStringLiteral("Zero Rupees only"));
    EXPECT_EQ(textAtOrNothing(c, 1, 125, 168), QStringLiteral("Taxable Value: 0.00"));
    // "1" appears only once, as the placeholder's serial number.
    EXPECT_EQ(c.findTexts(QStringLiteral("1")).size(), 1u);

    // The words use Indian grouping, so ten million is one crore. A fractional net adds paise
    // after "Rupees and".
    in.record.net_amount = 10000000.0;
    EXPECT_EQ(textAtOrNothing(draw(in), 1, 12, 169), QStringLiteral("One Crore Rupees only"));
    in.record.net_amount = 1705.5;
    EXPECT_EQ(textAtOrNothing(draw(in), 1, 12, 169),
              QStringLiteral("One Thousand Seven Hundred Five Rupees and Fifty Paise only"));
}

// From the books: the session firm, the supplier's ledger, the posted split of the stored GST,
// stock items by exact trimmed name and the first bank ledger.
class PurchaseInvoiceFromBooks : public zubo::testing::BooksTest {};

// The supplier's state decides the tax as it decides the postings (is_inter_state, with the
// split of get_gst_split), and prints the supplier's details.
TEST_F(PurchaseInvoiceFromBooks, TheSuppliersStateDecidesTheTax) {
    // What the supplier ledger holds, whether the bill should be intra-state, and the address,
    // GSTIN line and place of supply expected.
    struct Row {
        const char* what;
        bool hasLedger;
        const char* gstin;
        const char* state;
        bool intra;
        const char* address;
        const char* gstinLine;
        const char* place;
    } rows[] = {
        {"no ledger is local", false, "", "", true, "N/A", "GSTIN/UIN: N/A", ": RAJASTHAN"},
        {"another state's GSTIN", true, "27AAAPL1234C1Z5", "", false, "7 TONK ROAD",
         "GSTIN/UIN: 27AAAPL1234C1Z5", ": MAHARASHTRA"},
        {"state name without GSTIN", true, "", "Gujarat", false, "7 TONK ROAD", "GSTIN/UIN: N/A",
         ": GUJARAT"},
        {"a GSTIN in lower case prints upper", true, "08bbbbb1111b1z5", "", true, "7 TONK ROAD",
         "GSTIN/UIN: 08BBBBB1111B1Z5", ": RAJASTHAN"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Fresh books for each case, so one case's ledger cannot satisfy the next.
        Books& books = newBooks(firm());
        if (row.hasLedger) {
            books.ledgers.push_back(std::make_shared<LedgerRecord>(
                ledger(QStringLiteral("Sharma Traders"), QStringLiteral("Sundry Creditors"),
                       QString::fromLatin1(row.gstin), QString::fromLatin1(row.state),
                       QStringLiteral("7 Tonk Road"))));
        }
        books._rebuild_ledger_indexes();
        books.inventory_items.push_back(std::make_shared<InventoryItemRecord>(
            stockItem(QStringLiteral("Steel Rod"), QStringLiteral("7214"), QStringLiteral("Kg"))));
        // The bill's own record is used, so only the books differ between cases.
        const PurchaseInvoice in = purchase_invoice_from_books(books, bill(1).record);
        EXPECT_EQ(in.inter_state, !row.intra);
        const RecordingCanvas c = draw(in);
        EXPECT_EQ(textAtOrNothing(c, 1, 110, 215), QString::fromLatin1(row.address));
        EXPECT_EQ(textAtOrNothing(c, 1, 110, 210), QString::fromLatin1(row.gstinLine));
        // With no state on the ledger the place of supply comes from the GSTIN. A lower-case GSTIN
        // of the firm's state keeps the bill intra-state and prints in upper case.
        EXPECT_EQ(textAtOrNothing(c, 1, 140, 245), QString::fromLatin1(row.place));
        EXPECT_EQ(textAtOrNothing(c, 1, 22, 185), row.intra ? QStringLiteral("(GST: 9.0% + 9.0%)")
                                                            : QStringLiteral("(GST: 18.0%)"));
        EXPECT_EQ(textAtOrNothing(c, 1, 125, 163),
                  row.intra ? QStringLiteral("CGST: 27.00") : QStringLiteral("CGST: 0.00"));
        EXPECT_EQ(textAtOrNothing(c, 1, 125, 153),
                  row.intra ? QStringLiteral("IGST: 0.00") : QStringLiteral("IGST: 54.00"));
        // Intra-state analysis has CGST at 60 and SGST at 85, while inter-state has a single IGST
        // column at 75 and nothing at 60.
        if (row.intra) {
            EXPECT_EQ(textAtOrNothing(c, 1, 85, 124), QStringLiteral("9.0%: 27.00"));
        } else {
            EXPECT_EQ(textAtOrNothing(c, 1, 75, 128), QStringLiteral("IGST"));
            EXPECT_EQ(textAtOrNothing(c, 1, 75, 124), QStringLiteral("18.0%: 54.00"));
            EXPECT_EQ(textAt(c, 1, 60, 128), nullptr);
        }
    }
}

TEST_F(PurchaseInvoiceFromBooks, TakesThePostedSplitAndTheStockItems) {
    Books& books = openBooks(firm());
    auto addLedger = [&](const LedgerRecord& l) {
        books.ledgers.push_back(std::make_shared<LedgerRecord>(l));
    };
    // The bank ledger gives the account number and IFSC lines of the footer.
    LedgerRecord bank = ledger(QStringLiteral("HDFC Bank"), QStringLiteral("Bank Accounts"));
    bank.bank_account = QStringLiteral("5010");
    bank.bank_ifsc = QStringLiteral("HDFC0001");
    addLedger(bank);
    addLedger(ledger(QStringLiteral("Sharma Traders"), QStringLiteral("Sundry Creditors"),
                     QStringLiteral("08BBBBB1111B1Z5")));
    // A creditor whose GSTIN is of another state, used at the end of the test.
    addLedger(ledger(QStringLiteral("Mumbai Steel"), QStringLiteral("Sundry Creditors"),
                     QStringLiteral("27AAAPL1234C1Z5")));
    books._rebuild_ledger_indexes();
    // Two items with the same letters. The padded one matches the line by trimmed exact name, and
    // the lower-case one with HSN 9999 must not be taken.
    books.inventory_items.push_back(std::make_shared<InventoryItemRecord>(
        stockItem(QStringLiteral(" Steel Rod "), QStringLiteral("7214"), QStringLiteral("Kg"))));
    books.inventory_items.push_back(std::make_shared<InventoryItemRecord>(
        stockItem(QStringLiteral("steel rod"), QStringLiteral("9999"), QStringLiteral("Box"))));

    PurchaseRecord r;
    r.invoice_no = QStringLiteral("B/7");
    // A lower-case supplier text with a trailing space still finds the ledger.
    r.supplier = QStringLiteral("sharma traders ");
    r.payment_mode = QStringLiteral("Credit");
    r.date = QStringLiteral("2026-04-01");
    // A tax of 0.05 at 20% cannot be halved into two-decimal amounts, so it shows how the split
    // rounds.
    r.items = QStringLiteral("Steel Rod x1.00 @₹0.25 = ₹0.25 (GST 20.0%)");
    r.taxable_amount = 0.25;
    r.gst_amount = 0.05;
    r.net_amount = 0.30;
    PurchaseInvoice in = purchase_invoice_from_books(books, r);
    // The firm comes from the books' session user map.
    EXPECT_EQ(in.firm, books.user);
    ASSERT_TRUE(in.supplier.has_value());
    EXPECT_EQ(in.supplier->name, QStringLiteral("Sharma Traders"));
    ASSERT_EQ(in.rows.size(), 1u);
    ASSERT_TRUE(in.rows[0].item.has_value());
    EXPECT_EQ(in.rows[0].item->hsn_code, QStringLiteral("7214")) << "exact name, trimmed";
    RecordingCanvas c = draw(in);
    // 0.05 of tax: CGST 0.03 and SGST 0.02 as posted, not two halves of 0.03.
    EXPECT_EQ(textAtOrNothing(c, 1, 125, 163), QStringLiteral("CGST: 0.03"));
    EXPECT_EQ(textAtOrNothing(c, 1, 125, 158), QStringLiteral("SGST: 0.02"));
    // The analysis splits its group by the same rule, not into two halves of 0.025 each.
    EXPECT_EQ(textAtOrNothing(c, 1, 60, 124), QStringLiteral("10.0%: 0.03"));
    EXPECT_EQ(textAtOrNothing(c, 1, 85, 124), QStringLiteral("10.0%: 0.02"));
    EXPECT_EQ(textAtOrNothing(c, 1, 95, 26), QStringLiteral("Acc Name: HDFC Bank"));
    // The IFSC sits at 18, under the account name and number.
    EXPECT_EQ(textAtOrNothing(c, 1, 95, 18), QStringLiteral("IFSC: HDFC0001"));
    // The unit comes from the matched item.
    EXPECT_EQ(textAtOrNothing(c, 1, 117, 189), QStringLiteral("Kg"));

    r.supplier = QStringLiteral("Mumbai Steel");
    // The other-state creditor turns the whole 0.05 into IGST and shows the full rate.
    c = draw(purchase_invoice_from_books(books, r));
    EXPECT_EQ(textAtOrNothing(c, 1, 125, 153), QStringLiteral("IGST: 0.05"));
    EXPECT_EQ(textAtOrNothing(c, 1, 22, 185), QStringLiteral("(GST: 20.0%)"));
}

// A bill taken from Tally keeps "Imported from Tally" and its ledger lines as its items text:
// the rest of its stored taxable value and GST prints as one row named by that text, so that
// the rows and the analysis add up to the summary. A bill whose rows already add up, or go past
// a stored figure, prints its rows alone.
TEST_F(PurchaseInvoiceFromBooks, TheValueTheRowsDoNotShowPrintsAsOneRow) {
    // The imported marker text, and one ledger line of 100 at 18%.
    const QString tally = QStringLiteral("Imported from Tally");
    const QString freight = QStringLiteral("Ledger: Freight @₹100.00 (GST 18.0%)");
    const struct {
        const char* what;
        QString items;
        // The stored taxable value and GST. The net is their sum.
        double taxable, gst;
        // The expected row count after any row for the leftover value is added.
        std::size_t rows;
        std::vector<const char*> lines;  // whole baselines of page 1
    } cases[] = {
        {"imported",
         tally,
         1000,
         180,
         1,
         {"1 Imported from Tally N/A 1000.00 1000.00 1180.00", "(GST: 9.0% + 9.0%)",
          "N/A 1000.00 9.0%: 90.00 9.0%: 90.00 180.00"}},
        {"imported with a ledger line",
         tally + QLatin1Char('\n') + freight,
         1100.50,
         198.09,
         2,
         {"1 Freight SAC 100.00 100.00 118.00", "2 Imported from Tally N/A 1000.50 1000.50 1180.59",
          "SAC 100.00 9.0%: 9.00 9.0%: 9.00 18.00", "N/A 1000.50 9.0%: 90.05 9.0%: 90.04 180.09"}},
        // Two rates in one sum: the rate shown is worked out from it (13.67%), the tax is the
        // stored one.
        {"several lines without figures, mixed rates",
         QStringLiteral("  Imported from Tally \nPer bill"),
         300,
         41,
         1,
         {"1 Imported from Tally, Per bill N/A 300.00 300.00 341.00",
          "N/A 300.00 6.8%: 20.50 6.8%: 20.50 41.00"}},
        {"rows that add up", kSteel, 300, 54, 1, {"7214 300.00 9.0%: 27.00 9.0%: 27.00 54.00"}},
        {"stored taxable value below the rows'", kSteel, 200, 36, 1, {}},
        {"stored GST below the rows'", kSteel, 400, 50, 1, {}},
    };
    Books& books = newBooks(firm());
    books.ledgers.push_back(std::make_shared<LedgerRecord>(
        ledger(QStringLiteral("Sharma Traders"), QStringLiteral("Sundry Creditors"),
               QStringLiteral("08BBBBB1111B1Z5"))));
    books._rebuild_ledger_indexes();
    books.inventory_items.push_back(std::make_shared<InventoryItemRecord>(
        stockItem(QStringLiteral("Steel Rod"), QStringLiteral("7214"), QStringLiteral("Kg"))));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the one-line bill, so it has the rod's HSN and the supplier
        // ledger.
        PurchaseRecord r = bill(1).record;
        r.items = c.items;
        r.taxable_amount = c.taxable;
        r.gst_amount = c.gst;
        r.net_amount = c.taxable + c.gst;
        const PurchaseInvoice in = purchase_invoice_from_books(books, r);
        EXPECT_EQ(in.rows.size(), c.rows);
        // The page-1 texts grouped by baseline, each line joined with spaces.
        const QStringList lines = zubo::testing::textLines(draw(in), 1);
        for (const char* line : c.lines)
            EXPECT_TRUE(lines.contains(QString::fromUtf8(line)))
                << line << "\n"
                << lines.join(QLatin1Char('\n')).toStdString();
        // The summary's taxable value is always the stored figure, in every case.
        EXPECT_TRUE(lines.contains(QStringLiteral("Taxable Value: ") + fixed(c.taxable)));
        // No second rod row is ever added. A row numbered 2 with the rod's name would show up
        // here.
        EXPECT_TRUE(lines.filter(QStringLiteral("2 Steel Rod")).isEmpty());
    }
}

// The written file as a viewer reads it: "Documents/B_101_Purchase.pdf", standard fonts only.
TEST_F(PurchaseInvoiceFromBooks, WritesDocumentsNumberPurchasePdf) {
    // This test skips before writing anything when the PDF tools are missing.
    if (!zubo::testing::havePdfTools()) GTEST_SKIP() << "poppler-utils not installed";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // HOME points at a temporary directory, so the file goes to its Documents folder.
    zubo::testing::ScopedEnv homeEnv("HOME", home.path().toUtf8());
    Books& books = openBooks(firm());
    books.ledgers.push_back(std::make_shared<LedgerRecord>(
        ledger(QStringLiteral("Sharma Traders"), QStringLiteral("Sundry Creditors"),
               QStringLiteral("08BBBBB1111B1Z5"), QStringLiteral("Rajasthan"),
               QStringLiteral("7 Tonk Road"))));
    books._rebuild_ledger_indexes();
    PurchaseRecord r = bill(1).record;
    // A rod line and a freight line: 300 + 100 = 400 taxable and 54 + 18 = 72 GST, so CGST is 36.
    r.items = kSteel + QStringLiteral("\nLedger: Freight @₹100.00 (GST 18.0%)");
    r.taxable_amount = 400.0;
    r.gst_amount = 72.0;
    r.net_amount = 472.0;

    // As with the note, writing throws while Documents does not exist.
    EXPECT_THROW(write_purchase_pdf(books, r), ZuboError) << "no Documents folder";
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    const QString path = write_purchase_pdf(books, r);
    // The invoice number's slash becomes an underscore, followed by "_Purchase".
    EXPECT_EQ(path, home.path() + QStringLiteral("/Documents/B_101_Purchase.pdf"));
    ASSERT_TRUE(QFileInfo::exists(path));
    const QString text = zubo::testing::pdfText(path);
    for (const char* expected :
         {"PURCHASE INVOICE",
          "Original Copy",
          "SHREE TRADERS",
          ": B/101",
          ": 05-04-2026",
          "Payment Mode:",
          ": CREDIT",
          "Buyer:",
          "SHARMA TRADERS",
          "Steel Rod",
          "Freight",
          "SAC",
          "(GST: 9.0% + 9.0%)",
          "Four Hundred Seventy Two Rupees only",
          "CGST: 36.00",
          "Grand Total: INR 472.00",
          "Supplier Bill No:",
          "GST Tax Analysis Summary:",
          "1. Goods once purchased will be verified at the time of receipt only.",
          "Authorised Signatory"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    std::set<QString> names;
    // Only the two standard fonts are used, and neither is embedded.
    for (const auto& f : zubo::testing::pdfFonts(path)) {
        names.insert(f.name);
        EXPECT_EQ(f.embedded, QStringLiteral("no"));
    }
    EXPECT_EQ(names,
              (std::set<QString>{QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold")}));
}

}  // namespace
