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
#include "common/sale_line.h"
#include "pdf/pdf_canvas.h"
#include "store/books.h"

namespace zubo {

struct TaxInvoice {
    // The session record: "firm_name", "gstin", "address", "state", "mobile".
    QVariantMap firm;
    // No value for a cash sale or a party with no ledger. A stored sale's has the state and
    // GSTIN the sale keeps (party_as_kept).
    std::optional<LedgerRecord> customer;
    QString invoice_no;
    QDate date;
    std::vector<SaleLineRecord> lines;
    // The invoice's taxable value and GST as the books store them (each rounded to the paisa
    // once), its net after round-off (the words and the Grand Total), and the CGST, SGST and IGST
    // of that GST as the books post it (by the sale's split): the summary prints these, so it
    // always equals the stored sale and its postings.
    double taxable = 0.0;
    double gst = 0.0;
    double net = 0.0;
    GstSplit split;
    // Whether the sale's GST goes to IGST (voucher_inter_state: the stored sale's split, else the
    // customer's master): "18.0%" labels and an IGST analysis instead of "9.0% + 9.0%" and CGST
    // and SGST.
    bool inter_state = false;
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
// from the first "Bank Accounts" ledger, the taxable value and GST of the lines rounded as the
// sales save rounds them (voucher_figures), their split by get_gst_split and the state by
// is_inter_state, both for the customer. The customer may be null.
TaxInvoice tax_invoice_from_books(const Books& books, const QString& invoice_no,
                                  const LedgerPtr& customer, double net,
                                  const std::vector<SaleLineRecord>& lines, const QDate& date);
// The same with a stored sale's taxable value, GST and split (`gst_split`): what was posted is
// printed even where the lines rebuilt from the items text say less (a sale taken from Tally
// has none), and after the customer's state or GSTIN changed. A split of no value takes the
// customer's master. The customer's state and GSTIN are its master's now.
TaxInvoice tax_invoice_from_books(const Books& books, const QString& invoice_no,
                                  const LedgerPtr& customer, double taxable, double gst, double net,
                                  const QVariant& gst_split,
                                  const std::vector<SaleLineRecord>& lines, const QDate& date);
// The invoice of a stored sale, for its print at the save and for a reprint: its figures and
// split as above, and the customer's state and GSTIN as the sale keeps them (`party_state`,
// `party_gstin`), so that a reprint after the customer moved names the state its tax was split
// by; a sale that keeps neither takes the customer's master.
TaxInvoice tax_invoice_from_books(const Books& books, const QString& invoice_no,
                                  const LedgerPtr& customer, const SaleRecord& sale,
                                  const std::vector<SaleLineRecord>& lines, const QDate& date);

}  // namespace zubo
