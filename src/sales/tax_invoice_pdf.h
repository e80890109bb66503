// The A4 GST tax invoice of a sale: the firm and the customer, the lines with their HSN, tax
// label and amounts (continued over as many pages as they need), the amount in words and the
// tax summary, the GST analysis by HSN and rate, the terms, the bank details and the signature.
// The layout is a function of plain values drawn on a canvas; the file goes to the home
// folder's "Documents" as "<number>.pdf".
#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "common/records.h"
#include "pdf/pdf_canvas.h"
#include "sales/sale_line.h"
#include "store/books.h"

namespace zubo {

struct TaxInvoice {
    // The session record: "firm_name", "gstin", "address", "state", "mobile".
    QVariantMap firm;
    // No value for a cash sale or a party with no ledger.
    std::optional<LedgerRecord> customer;
    QString invoice_no;
    QDate date;
    std::vector<SaleLineRecord> lines;
    // The invoice's net (after round-off): the words and the Grand Total.
    double net = 0.0;
    // The CGST, SGST and IGST of the lines' tax as the books post it (Books::get_gst_split), so
    // the printed summary always equals the postings.
    GstSplit split;
    // The first "Bank Accounts" ledger, for the bank details; no value when there is none.
    std::optional<LedgerRecord> bank;
};

// Draws the whole invoice on the canvas, starting on its current (empty) page.
void draw_tax_invoice(pdf::PdfCanvas& canvas, const TaxInvoice& invoice);

// Where the invoice of that number is written: "Documents/<number>.pdf" in the home folder,
// with "/" and the other characters a Windows file name cannot hold as "_".
QString tax_invoice_path(const QString& invoice_no);

// Draws the invoice and writes it to tax_invoice_path, replacing an older file; returns the
// path. Throws ZuboError when the file cannot be written (no "Documents" folder, a file held by
// a viewer) or the library fails.
QString write_tax_invoice(const TaxInvoice& invoice);

// The invoice of the sales page's values: the firm from the books' session record, the bank
// from the first "Bank Accounts" ledger, the split of the lines' tax by get_gst_split for the
// customer. The customer may be null.
TaxInvoice tax_invoice_from_books(const Books& books, const QString& invoice_no,
                                  const LedgerPtr& customer, double net,
                                  const std::vector<SaleLineRecord>& lines, const QDate& date);

}  // namespace zubo
