// The A4 purchase invoice of a stored supplier's bill: the firm as buyer and the supplier, the
// bill's lines read back from its items text, the stored totals with the amount in words, the
// GST analysis by HSN and rate, the terms, bank details and signature. Drawn in the invoice form
// the tax invoice uses; the file goes to the home folder's "Documents" as
// "<number>_Purchase.pdf".
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "common/records.h"
#include "pdf/pdf_canvas.h"
#include "purchases/purchase_voucher.h"
#include "store/books.h"

namespace zubo {

// The rows a stored items text prints, in order, as PurchaseLineRecord maps ("entry_type",
// "name", "qty", "rate", "gst_rate", "total" for the taxable value, "gst_amount", "serials"). A
// line is tested, trimmed and ignoring case, as a serial line ("Serial No: A, B", which gives the
// row before it its serials), a ledger entry ("Ledger: Freight @₹500.00 (GST 5.0%)"), an item
// entry ("Steel Rod x2.00 @₹150.00 = ₹300.00 (GST 18.0%)"); anything else, and a number that
// does not read, is skipped. Lenient where the editing reader is strict, because a bill must
// print whatever older versions or the Tally import wrote.
std::vector<PurchaseLineRecord> parse_purchase_lines(const QVariant& items);

// A printed row's stock item, found by exact trimmed name; no value when none has it.
struct PurchaseInvoiceRow {
    PurchaseLineRecord line;
    std::optional<InventoryItemRecord> item;
};

struct PurchaseInvoice {
    // The session record: "firm_name", "gstin", "address", "state", "mobile".
    QVariantMap firm;
    // invoice_no, supplier, payment_mode, date, the stored totals.
    PurchaseRecord record;
    // The supplier's ledger, with the state and GSTIN the bill keeps (party_as_kept); no value
    // for an empty name or one without a ledger.
    std::optional<LedgerRecord> supplier;
    // parse_purchase_lines of the record's items, each with its stock item; when they fall short
    // of the stored taxable value (a bill taken from Tally), one "unitemised" row more for the
    // rest of it and of the GST (pdf::unitemised_rest), printed with HSN "N/A" and no quantity.
    std::vector<PurchaseInvoiceRow> rows;
    // The record's GST as the books posted it (by the split the bill keeps), so the printed
    // CGST, SGST and IGST are the amounts in the INPUT ledgers.
    GstSplit split;
    // Whether the bill's GST went to IGST (voucher_inter_state: its stored split): "18.0%" labels
    // and an IGST analysis instead of "9.0% + 9.0%" and CGST and SGST.
    bool inter_state = false;
    // The first "Bank Accounts" ledger; no value when there is none.
    std::optional<LedgerRecord> bank;
};

// Draws the whole invoice on the canvas, starting on its current (empty) page.
void draw_purchase_invoice(pdf::PdfCanvas& canvas, const PurchaseInvoice& invoice);

// "Documents/<number>_Purchase.pdf" in the home folder, with "/" and the other characters a
// Windows file name cannot hold as "_".
QString purchase_invoice_path(const QVariant& invoice_no);

// Draws the invoice and writes it to purchase_invoice_path, replacing an older file; returns the
// path. Throws ZuboError when the file cannot be written.
QString write_purchase_invoice(const PurchaseInvoice& invoice);

// The invoice of a stored bill with the books' session record, ledgers and stock items.
PurchaseInvoice purchase_invoice_from_books(const Books& books, const PurchaseRecord& purchase);

// purchase_invoice_from_books then write_purchase_invoice: the file the page then opens.
QString write_purchase_pdf(const Books& books, const PurchaseRecord& purchase);

}  // namespace zubo
