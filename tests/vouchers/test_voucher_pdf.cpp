// The receipt and payment voucher PDF: the 21 elements of both kinds on the recording canvas,
// the amount's thousands grouping, the session defaults, the party ledger matched exactly, the
// reprint by number and the written file read back with poppler.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <set>

#include "common/errors.h"
#include "pdf/recording_canvas.h"
#include "store/books_fixture.h"
#include "support/canvas_checks.h"
#include "support/pdf_tools.h"
#include "vouchers/voucher_pdf.h"

using namespace zubo;
using namespace zubo::pdf;
using zubo::testing::expectInsideBorder;
using zubo::testing::expectTexts;
using zubo::testing::near;
using zubo::testing::textAtOrNothing;

namespace {

// Firm map with the three keys the header reads; the books fixture is opened with the same map, so
// the voucher built from the books sees the same firm.
QVariantMap firm() {
    return {{QStringLiteral("firm_name"), QStringLiteral("Shree Traders")},
            {QStringLiteral("gstin"), QStringLiteral("08ABCDE1234F1Z5")},
            {QStringLiteral("address"), QStringLiteral("12 Station Road, Jaipur")}};
}

// Ledger named exactly like the voucher's party; its address and GSTIN appear under the party name
// only when it is attached to the voucher.
LedgerRecord party() {
    LedgerRecord l;
    l.name = QStringLiteral("Gupta Stores");
    l.group = QStringLiteral("Sundry Debtors");
    l.address = QStringLiteral("5 MI Road");
    l.gst_number = QStringLiteral("08AAAAA0000A1Z5");
    return l;
}

// Fills every field, and only the voucher number depends on the kind, so both kinds can share one
// expected table; 1500.0 is expected as "1,500.00".
CashVoucherDocument voucher(CashVoucherKind kind) {
    CashVoucherDocument v;
    v.kind = kind;
    v.firm = firm();
    v.voucher_no =
        kind == CashVoucherKind::Receipt ? QStringLiteral("RCPT-001") : QStringLiteral("PMT-001");
    v.party = QStringLiteral("Gupta Stores");
    v.side = QStringLiteral("CASH");
    v.amount = 1500.0;
    v.date = QStringLiteral("2024-04-01");
    v.narration = QStringLiteral("Advance");
    v.party_ledger = party();
    return v;
}

// Draws onto a recording canvas, which keeps each text, rectangle and line it is given with
// position and style, so the layout can be checked by coordinate without writing a file.
RecordingCanvas draw(const CashVoucherDocument& v) {
    RecordingCanvas canvas;
    draw_cash_voucher(canvas, v);
    return canvas;
}

TEST(CashVoucherLayout, TheElementsOfBothKinds) {
    // Both kinds share every position; only the title, number and the two labels change.
    for (const CashVoucherKind kind : {CashVoucherKind::Receipt, CashVoucherKind::Payment}) {
        const bool receipt = kind == CashVoucherKind::Receipt;
        SCOPED_TRACE(receipt ? "receipt" : "payment");
        const RecordingCanvas c = draw(voucher(kind));
        EXPECT_EQ(c.pageCount(), 1);
        // Short aliases keep the expected table readable.
        const QString& H = kHelvetica;
        const QString& B = kHelveticaBold;
        const TextAlign R = TextAlign::Right;
        const TextAlign C = TextAlign::Centre;
        expectTexts(c,
                    {
                        {"SHREE TRADERS", 105, 277, B, 18, C},
                        {"12 Station Road, Jaipur | GSTIN: 08ABCDE1234F1Z5", 105, 271, H, 9, C},
                        {receipt ? "RECEIPT VOUCHER" : "PAYMENT VOUCHER", 105, 260.5, B, 13, C},
                        {receipt ? "Voucher No: RCPT-001" : "Voucher No: PMT-001", 15, 245, B, 10},
                        {"Date: 01-04-2024", 195, 245, B, 10, R},
                        {receipt ? "Received From :" : "Paid To              :", 20, 229, H, 12},
                        {"Gupta Stores", 55, 229, B, 12},
                        {"Address: 5 MI Road", 55, 223, H, 9},
                        {"GSTIN: 08AAAAA0000A1Z5", 55, 218, H, 9},
                        {receipt ? "Deposit To        :" : "Payment From   :", 20, 202, H, 12},
                        {"CASH", 55, 202, B, 12},
                        {"Amount: Rs. 1,500.00 /-", 20, 181.5, B, 14},
                        {"Narration: Advance", 15, 159, kHelveticaOblique, 10},
                        {"For Shree Traders", 190, 45, H, 10, R},
                        {"Authorised Signatory", 190, 25, H, 10, R},
                    });
        // The title in black on the light box.
        EXPECT_EQ(c.findText(receipt ? QStringLiteral("RECEIPT VOUCHER")
                                     : QStringLiteral("PAYMENT VOUCHER"))
                      ->fillColor,
                  PdfColor{});
        // Outlines: border, title box (filled), party box, amount box, each with its width.
        const std::vector<PdfOp> rects = c.rects();
        // Rectangles come back in draw order (border, title box, party box, amount box), so the
        // index picks the box.
        ASSERT_EQ(rects.size(), 4u);
        struct Box {
            double x, y, w, h, width;
            bool fill;
        } boxes[] = {{10, 10, 190, 277, 0.5, false},
                     {70, 255, 70, 10, 0.5, true},
                     {15, 192, 180, 45, 0.3, false},
                     {15, 174, 85, 12, 1.0, false}};
        for (std::size_t i = 0; i < 4; ++i) {
            // For a rectangle x2 and y2 hold width and height, not a far corner: the border at
            // 10,10 with 190 by 277 reaches 200,287.
            EXPECT_TRUE(near(rects[i].x, boxes[i].x) && near(rects[i].y, boxes[i].y) &&
                        near(rects[i].x2, boxes[i].w) && near(rects[i].y2, boxes[i].h))
                << i;
            EXPECT_EQ(rects[i].lineWidth, boxes[i].width) << i;
            EXPECT_EQ(rects[i].fill, boxes[i].fill) << i;
            EXPECT_TRUE(rects[i].stroke) << i;
        }
        // Only the title box is filled, with this light colour.
        EXPECT_EQ(rects[1].fillColor, PdfColor::fromHex(QStringLiteral("#f8fafc")));
        // Two horizontal rules: the one under the firm header spans the border from 10 to 200, and
        // the thinner one at 240 sits under the number and date row.
        const std::vector<PdfOp> lines = c.lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(near(lines[0].y, 267) && near(lines[0].x, 10) && near(lines[0].x2, 200));
        EXPECT_EQ(lines[0].lineWidth, 0.5);
        EXPECT_TRUE(near(lines[1].y, 240));
        EXPECT_EQ(lines[1].lineWidth, 0.3);
        // Each recorded element must lie within the 10 to 200 by 10 to 287 border.
        expectInsideBorder(c);
    }
}

TEST(CashVoucherLayout, AmountsDatesAndDefaults) {
    struct Row {
        QVariant amount;
        const char* text;
    } rows[] = {
        {100000.0, "Amount: Rs. 100,000.00 /-"},
        {-1500.0, "Amount: Rs. -1,500.00 /-"},
        {0.0, "Amount: Rs. 0.00 /-"},
        {1234567.891, "Amount: Rs. 1,234,567.89 /-"},
        {QStringLiteral("2500"), "Amount: Rs. 2,500.00 /-"},
    };
    for (const Row& row : rows) {
        CashVoucherDocument v = voucher(CashVoucherKind::Receipt);
        v.amount = row.amount;
        // Each row draws a fresh receipt and reads whatever text sits at the amount position.
        EXPECT_EQ(textAtOrNothing(draw(v), 1, 20, 181.5), QString::fromLatin1(row.text));
    }

    // Every optional input is emptied at once. The date is not in year-month-day form, the firm
    // map has no keys, there is no ledger and the narration is null.
    CashVoucherDocument v = voucher(CashVoucherKind::Payment);
    v.date = QStringLiteral("sometime");
    v.firm = {};
    v.party_ledger.reset();
    v.narration = QVariant();
    RecordingCanvas c = draw(v);
    // A date that is not year-month-day is printed unchanged instead of being reordered.
    EXPECT_EQ(textAtOrNothing(c, 1, 195, 245), QStringLiteral("Date: sometime"));
    // With no firm_name key, the header uses an upper-case default name while the signature line
    // uses the mixed-case form.
    EXPECT_EQ(textAtOrNothing(c, 1, 105, 277), QStringLiteral("ZUBO TOQ POWERED BY ZUBO HARVELO"));
    EXPECT_EQ(textAtOrNothing(c, 1, 105, 271), QStringLiteral("Business Address | GSTIN: N/A"));
    EXPECT_EQ(textAtOrNothing(c, 1, 190, 45),
              QStringLiteral("For ZUBO TOQ Powered by ZUBO HARVELO"));
    EXPECT_EQ(textAtOrNothing(c, 1, 55, 223), QStringLiteral("Address: N/A"));
    EXPECT_EQ(textAtOrNothing(c, 1, 55, 218), QStringLiteral("GSTIN: N/A"));
    // A null narration leaves the label with nothing after it rather than a placeholder.
    EXPECT_EQ(textAtOrNothing(c, 1, 15, 159), QStringLiteral("Narration: "));

    // Keys present but empty print empty; a ledger with an empty address prints nothing after
    // "Address: ".
    v.firm = {{QStringLiteral("firm_name"), QString()},
              {QStringLiteral("address"), QString()},
              {QStringLiteral("gstin"), QString()}};
    v.party_ledger = party();
    v.party_ledger->address = QString();
    c = draw(v);
    EXPECT_EQ(textAtOrNothing(c, 1, 105, 271), QStringLiteral(" | GSTIN: "));
    EXPECT_EQ(textAtOrNothing(c, 1, 190, 45), QStringLiteral("For "));
    // The address line is still drawn once, and the text is exactly the label.
    EXPECT_EQ(c.findTexts(QStringLiteral("Address: ")).size(), 1u);
}

// BooksTest supplies openBooks.
class CashVoucherFromBooks : public zubo::testing::BooksTest {};

// The party ledger is the one named exactly as stored: another case or a trailing blank is no
// match.
TEST_F(CashVoucherFromBooks, MatchesThePartyExactlyAndReprintsByNumber) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // HOME points at the temporary directory, so the Documents folder the writer looks for is
    // under a path the test controls.
    zubo::testing::ScopedEnv homeEnv("HOME", home.path().toUtf8());
    Books& books = openBooks(firm());
    books.ledgers.push_back(std::make_shared<LedgerRecord>(party()));
    // Ledgers are pushed directly into the list, so the indexes are rebuilt for the name lookup to
    // find the new entry.
    books._rebuild_ledger_indexes();

    struct Row {
        const char* stored;
        bool matches;
    } rows[] = {{"Gupta Stores", true}, {"gupta stores", false}, {"Gupta Stores ", false}};
    for (const Row& row : rows) {
        ReceiptRecord r;
        r.voucher_no = QStringLiteral("RCPT-001");
        r.received_from = QString::fromLatin1(row.stored);
        r.deposit_to = QStringLiteral("CASH");
        r.amount = 10.0;
        const CashVoucherDocument v = cash_voucher_document_from_books(books, r);
        EXPECT_EQ(v.party_ledger.has_value(), row.matches) << row.stored;
        // Without a match the address falls back to N/A, as in the defaults test.
        EXPECT_EQ(textAtOrNothing(draw(v), 1, 55, 223), row.matches
                                                            ? QStringLiteral("Address: 5 MI Road")
                                                            : QStringLiteral("Address: N/A"));
    }

    PaymentRecord p;
    p.voucher_no = QStringLiteral("PMT/07");
    p.pay_to = QStringLiteral("Gupta Stores");
    p.payment_from = QStringLiteral("CASH");
    p.amount = 700.0;
    p.date = QStringLiteral("2024-04-01");
    // The payment is placed in the books directly, so the reprint looks it up by number.
    books.payments.push_back(std::make_shared<PaymentRecord>(p));
    // With no Documents folder under HOME the writer throws instead of creating the folder.
    EXPECT_THROW(write_existing_cash_voucher_by_no(books, CashVoucherKind::Payment,
                                                   QStringLiteral("PMT/07")),
                 ZuboError)
        << "no Documents folder";
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    // A payment number asked for as a receipt finds no voucher and returns an empty result without
    // throwing.
    EXPECT_FALSE(write_existing_cash_voucher_by_no(books, CashVoucherKind::Receipt,
                                                   QStringLiteral("PMT/07")));
    const auto path = write_existing_cash_voucher_by_no(books, CashVoucherKind::Payment,
                                                        QStringLiteral("PMT/07"));
    ASSERT_TRUE(path.has_value());
    // The slash in "PMT/07" becomes an underscore in the file name, giving PMT_07.pdf.
    EXPECT_EQ(*path, home.path() + QStringLiteral("/Documents/PMT_07.pdf"));
    EXPECT_TRUE(QFileInfo::exists(*path));
}

TEST_F(CashVoucherFromBooks, WritesTheFileWithTheThreeHelveticaFaces) {
    // Reading the file back needs the poppler tools, so without them the test is skipped.
    if (!zubo::testing::havePdfTools()) GTEST_SKIP() << "poppler-utils not installed";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    zubo::testing::ScopedEnv homeEnv("HOME", home.path().toUtf8());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    Books& books = openBooks(firm());
    books.ledgers.push_back(std::make_shared<LedgerRecord>(party()));
    books._rebuild_ledger_indexes();
    ReceiptRecord r;
    r.voucher_no = QStringLiteral("RCPT-001");
    r.received_from = QStringLiteral("Gupta Stores");
    r.deposit_to = QStringLiteral("CASH");
    r.amount = 1500.0;
    r.date = QStringLiteral("2024-04-01");
    r.narration = QStringLiteral("Advance");
    // The receipt is written straight from its record, and the file is named after the voucher
    // number.
    const QString path = write_voucher_pdf(books, r);
    EXPECT_EQ(path, home.path() + QStringLiteral("/Documents/RCPT-001.pdf"));
    // The text extracted from the written file must contain each visible element.
    const QString text = zubo::testing::pdfText(path);
    for (const char* expected :
         {"SHREE TRADERS", "RECEIPT VOUCHER", "Voucher No: RCPT-001", "Date: 01-04-2024",
          "Gupta Stores", "Address: 5 MI Road", "CASH", "Amount: Rs. 1,500.00 /-",
          "Narration: Advance", "For Shree Traders", "Authorised Signatory"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    std::set<QString> names;
    for (const auto& f : zubo::testing::pdfFonts(path)) {
        names.insert(f.name);
        // No font is embedded. Each face is one of the standard Helvetica faces.
        EXPECT_EQ(f.embedded, QStringLiteral("no"));
    }
    // Regular, bold and oblique are the only faces used, matching the three on the canvas.
    EXPECT_EQ(names,
              (std::set<QString>{QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold"),
                                 QStringLiteral("Helvetica-Oblique")}));
    // Printing again replaces the file.
    r.amount = 2000.0;
    // A second print of the same number reuses the same path, and the new amount is read back from
    // it.
    write_voucher_pdf(books, r);
    EXPECT_TRUE(zubo::testing::pdfText(path).contains(QStringLiteral("Rs. 2,000.00 /-")));
}

}  // namespace
