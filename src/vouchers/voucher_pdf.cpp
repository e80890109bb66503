/*
 * Lays out the receipt or payment voucher on a PDF canvas and writes it to disk. The two
 * cash_voucher_document_from_books overloads copy a record's fields into a CashVoucherDocument,
 * pairing the party and side fields by kind and looking up the party's ledger.
 * write_cash_voucher_document then draws that document on a new HaruCanvas and saves it under the
 * number's path. write_existing_cash_voucher_by_no finds a stored voucher by number and sends it
 * down the same path. Placement goes through the text and box helpers, which take distances from
 * the top edge and turn them into the canvas's bottom-up coordinates.
 */
#include "vouchers/voucher_pdf.h"

#include "common/dates.h"
#include "common/numbers.h"
#include "pdf/document_files.h"
#include "pdf/gst_document.h"
#include "pdf/haru_canvas.h"

namespace zubo {
namespace {

using pdf::kHelvetica;
using pdf::kHelveticaBold;
using pdf::kHelveticaOblique;
using pdf::PdfCanvas;

// Heights below are given from the top edge, as the voucher is designed.
constexpr double top(double fromTop) { return pdf::kPageHeightMm - fromTop; }

// The font is set on every call, so no text inherits the font of the previous one. x is the anchor
// for the chosen alignment: the page middle for the centred heading, 195 for the right-aligned
// date.
void text(PdfCanvas& c, const QString& font, double size, double x, double fromTop,
          const QString& s, pdf::TextAlign align = pdf::TextAlign::Left) {
    c.setFont(font, size);
    c.drawText(x, top(fromTop), s, align);
}

// The box from `fromTop` to `toTop` below the top edge.
void box(PdfCanvas& c, double x1, double fromTop, double x2, double toTop, bool fill = false) {
    // The lower edge top(toTop) is passed as the origin and toTop - fromTop as a positive height,
    // so toTop must exceed fromTop. For box(c, 15, 60, 195, 105) that gives a 180 by 45 box whose
    // top sits 60 below the page top.
    c.rect(x1, top(toTop), x2 - x1, toTop - fromTop, true, fill);
}

// Walks the ledgers in stored order and compares the exact text, so case and surrounding blanks
// matter; it returns a copy of the first match. Without a match the page prints N/A for the
// address and GSTIN.
std::optional<LedgerRecord> exactLedger(const Books& books, const QVariant& name) {
    const QString wanted = textOf(name);
    for (const LedgerPtr& ledger : books.ledgers) {
        if (textOf(ledger->name) == wanted) return *ledger;
    }
    return std::nullopt;
}

// One template serves both receipts and payments: *v picks the matching write_voucher_pdf
// overload. The first exact number match wins, so a later voucher stored under the same number is
// never printed from here.
template <typename List>
std::optional<QString> writeExisting(const Books& books, const List& vouchers,
                                     const QString& voucher_no) {
    for (const auto& v : vouchers) {
        if (textOf(v->voucher_no) == voucher_no) return write_voucher_pdf(books, *v);
    }
    return std::nullopt;
}

}  // namespace

void draw_cash_voucher(PdfCanvas& c, const CashVoucherDocument& v) {
    const bool receipt = v.kind == CashVoucherKind::Receipt;
    const QString firmName =
        pdf::sessionText(v.firm, "firm_name", QStringLiteral("ZUBO TOQ Powered by ZUBO HARVELO"));
    const QString address = pdf::sessionText(v.firm, "address", QStringLiteral("Business Address"));
    const QString gstin = pdf::sessionText(v.firm, "gstin", QStringLiteral("N/A"));
    const pdf::TextAlign centre = pdf::TextAlign::Centre;
    const pdf::TextAlign right = pdf::TextAlign::Right;
    const double middle = pdf::kPageWidthMm / 2;

    c.setStrokeColor({});
    c.setLineWidth(0.5);
    c.rect(10, 10, 190, 277);
    // The firm name is upper-cased only in the heading; the signature line at the bottom keeps it
    // as stored.
    text(c, kHelveticaBold, 18, middle, 20, firmName.toUpper(), centre);
    text(c, kHelvetica, 9, middle, 26, address + QStringLiteral(" | GSTIN: ") + gstin, centre);
    c.line(10, top(30), 200, top(30));

    // The light fill is set only for the title box and reset right after, so the text drawn next
    // does not take it.
    c.setFillColor(pdf::PdfColor::fromHex(QStringLiteral("#f8fafc")));
    box(c, 70, 32, 140, 42, true);
    c.setFillColor({});
    text(c, kHelveticaBold, 13, middle, 36.5,
         QString::fromLatin1(traitsOf(v.kind).pdfKind) + QStringLiteral(" VOUCHER"), centre);

    text(c, kHelveticaBold, 10, 15, 52, QStringLiteral("Voucher No: ") + textOf(v.voucher_no));
    text(c, kHelveticaBold, 10, 195, 52, QStringLiteral("Date: ") + displayDateText(textOf(v.date)),
         right);
    c.setLineWidth(0.3);
    c.line(10, top(57), 200, top(57));
    box(c, 15, 60, 195, 105);

    // The receipt flag picks both side labels, and the trailing spaces pad them toward the values
    // drawn at x=55.
    text(c, kHelvetica, 12, 20, 68,
         receipt ? QStringLiteral("Received From :") : QStringLiteral("Paid To              :"));
    text(c, kHelveticaBold, 12, 55, 68, textOf(v.party));
    // With a matched ledger its stored address and GSTIN print even when they are empty; N/A
    // appears only when no ledger matched.
    const QString partyAddress =
        v.party_ledger ? textOf(v.party_ledger->address) : QStringLiteral("N/A");
    const QString partyGstin =
        v.party_ledger ? textOf(v.party_ledger->gst_number) : QStringLiteral("N/A");
    text(c, kHelvetica, 9, 55, 74, QStringLiteral("Address: ") + partyAddress);
    text(c, kHelvetica, 9, 55, 79, QStringLiteral("GSTIN: ") + partyGstin);
    text(c, kHelvetica, 12, 20, 95,
         receipt ? QStringLiteral("Deposit To        :") : QStringLiteral("Payment From   :"));
    text(c, kHelveticaBold, 12, 55, 95, textOf(v.side));

    c.setLineWidth(1);
    box(c, 15, 111, 100, 123);
    // printedAmount prepares the stored amount for printing, and fixedGrouped writes it with a
    // comma between each group of three whole digits.
    text(c, kHelveticaBold, 14, 20, 115.5,
         QStringLiteral("Amount: Rs. ") + fixedGrouped(pdf::printedAmount(v.amount)) +
             QStringLiteral(" /-"));
    text(c, kHelveticaOblique, 10, 15, 138, QStringLiteral("Narration: ") + textOf(v.narration));

    // Unlike text(), drawRightString takes y as a plain canvas coordinate, not a distance from the
    // top. That puts 45 and 25 near the bottom of the page, inside the frame that starts at 10.
    c.setFont(kHelvetica, 10);
    c.drawRightString(190, 45, QStringLiteral("For ") + firmName);
    c.drawRightString(190, 25, QStringLiteral("Authorised Signatory"));
}

QString cash_voucher_pdf_path(const QVariant& voucher_no) {
    return pdf::documentPath(textOf(voucher_no));
}

// The path depends only on the voucher number, so writing the same number again replaces the
// earlier file. The path is returned only once save has gone through.
QString write_cash_voucher_document(const CashVoucherDocument& voucher) {
    pdf::HaruCanvas canvas;
    draw_cash_voucher(canvas, voucher);
    const QString path = cash_voucher_pdf_path(voucher.voucher_no);
    canvas.save(path);
    return path;
}

// The ledger is looked up by received_from, the same name that is printed as the party.
CashVoucherDocument cash_voucher_document_from_books(const Books& books,
                                                     const ReceiptRecord& receipt) {
    CashVoucherDocument v;
    v.kind = CashVoucherKind::Receipt;
    v.firm = books.user;
    v.voucher_no = receipt.voucher_no;
    v.party = receipt.received_from;
    v.side = receipt.deposit_to;
    v.amount = receipt.amount;
    v.date = receipt.date;
    v.narration = receipt.narration;
    v.party_ledger = exactLedger(books, receipt.received_from);
    return v;
}

// Payments map pay_to to the party and payment_from to the side, mirroring the receipt overload.
CashVoucherDocument cash_voucher_document_from_books(const Books& books,
                                                     const PaymentRecord& payment) {
    CashVoucherDocument v;
    v.kind = CashVoucherKind::Payment;
    v.firm = books.user;
    v.voucher_no = payment.voucher_no;
    v.party = payment.pay_to;
    v.side = payment.payment_from;
    v.amount = payment.amount;
    v.date = payment.date;
    v.narration = payment.narration;
    v.party_ledger = exactLedger(books, payment.pay_to);
    return v;
}

QString write_voucher_pdf(const Books& books, const ReceiptRecord& receipt) {
    return write_cash_voucher_document(cash_voucher_document_from_books(books, receipt));
}

QString write_voucher_pdf(const Books& books, const PaymentRecord& payment) {
    return write_cash_voucher_document(cash_voucher_document_from_books(books, payment));
}

// Only the list of the requested kind is searched, so a receipt number requested as a payment
// yields no value.
std::optional<QString> write_existing_cash_voucher_by_no(const Books& books, CashVoucherKind kind,
                                                         const QString& voucher_no) {
    return kind == CashVoucherKind::Receipt ? writeExisting(books, books.receipts, voucher_no)
                                            : writeExisting(books, books.payments, voucher_no);
}

}  // namespace zubo
