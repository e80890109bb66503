// The printed receipt or payment voucher: one A4 page with the firm's heading, the number and
// date, the party with its address and GSTIN, the cash or bank ledger, the amount in a box, the
// narration and the signature line. The file goes to the home folder's "Documents" as
// "<voucher number>.pdf".
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include "common/records.h"
#include "pdf/pdf_canvas.h"
#include "store/books.h"
#include "vouchers/cash_vouchers.h"

namespace zubo {

struct CashVoucherDocument {
    // "RECEIPT VOUCHER" or "PAYMENT VOUCHER", and the labels of the two sides.
    CashVoucherKind kind = CashVoucherKind::Receipt;
    // The session record: "firm_name", "address", "gstin".
    QVariantMap firm;
    // The record's fields: the party is `received_from` or `pay_to`, the side `deposit_to` or
    // `payment_from`, both printed as stored.
    QVariant voucher_no, party, side, amount, date, narration;
    // The first ledger named exactly as the party (case and blanks count): its address and
    // GSTIN are printed, "N/A" for both without one.
    std::optional<LedgerRecord> party_ledger;
};

// Draws the voucher on the canvas's current (empty) page.
void draw_cash_voucher(pdf::PdfCanvas& canvas, const CashVoucherDocument& voucher);

// "Documents/<number>.pdf" in the home folder, with "/" and the other characters a Windows file
// name cannot hold as "_" (RCPT/07 gives RCPT_07.pdf).
QString cash_voucher_pdf_path(const QVariant& voucher_no);

// Draws the voucher and writes it to cash_voucher_pdf_path, replacing an older file; returns the
// path. Throws ZuboError when the file cannot be written.
QString write_cash_voucher_document(const CashVoucherDocument& voucher);

CashVoucherDocument cash_voucher_document_from_books(const Books& books,
                                                     const ReceiptRecord& receipt);
CashVoucherDocument cash_voucher_document_from_books(const Books& books,
                                                     const PaymentRecord& payment);

// The document from the books, written: the file the page then opens.
QString write_voucher_pdf(const Books& books, const ReceiptRecord& receipt);
QString write_voucher_pdf(const Books& books, const PaymentRecord& payment);

// The reprint by number: the first stored voucher of the kind whose `voucher_no` equals the
// number exactly, written; its path, or no value (and no file) when none has it.
std::optional<QString> write_existing_cash_voucher_by_no(const Books& books, CashVoucherKind kind,
                                                         const QString& voucher_no);

}  // namespace zubo
