/*
 * Turns a sale into a TaxInvoice of plain values and draws it as a GST tax invoice PDF. The three
 * tax_invoice_from_books overloads all lead to the one taking an explicit taxable value, GST and
 * split. The lines-only form first sums and rounds its lines through voucher_figures. The
 * stored-sale form afterwards replaces the customer with the party as the sale keeps it.
 * write_tax_invoice draws on a fresh Haru canvas through draw_tax_invoice, which turns the invoice
 * into a GstDocument of printed texts for the shared GST invoice drawing, then saves to the path
 * of the invoice number.
 */
#include "sales/tax_invoice_pdf.h"

#include "common/dates.h"
#include "common/numbers.h"
#include "pdf/document_files.h"
#include "pdf/gst_document.h"
#include "pdf/haru_canvas.h"
#include "store/voucher_entries.h"

namespace zubo {
namespace {

using pdf::sessionText;

// Every text the invoice prints, worked out once.
pdf::GstDocument document(const TaxInvoice& in) {
    pdf::GstDocument d;
    d.title = QStringLiteral("TAX INVOICE");
    d.firmName = sessionText(in.firm, "firm_name", QStringLiteral("MY BUSINESS")).toUpper();
    d.firmGstin = sessionText(in.firm, "gstin", QString());
    d.firmAddress = sessionText(in.firm, "address", QString()).toUpper();
    d.firmState = pdf::printedFirmState(in.firm);
    d.mobile = sessionText(in.firm, "mobile", QString());
    // With no customer the party prints as a cash sale, and its GSTIN and address boxes read "N/A"
    // rather than staying blank.
    if (in.customer) {
        const LedgerRecord& c = *in.customer;
        d.partyName = textOf(c.name).toUpper();
        // Only the GSTIN is trimmed before orNA sees it; the name and address are only
        // upper-cased.
        d.partyGstin = pdf::orNA(textOf(c.gst_number).trimmed());
        d.partyAddress = pdf::orNA(textOf(c.address).toUpper());
    } else {
        d.partyName = QStringLiteral("CASH SALE");
        d.partyGstin = QStringLiteral("N/A");
        d.partyAddress = QStringLiteral("N/A");
    }
    // A cash sale passes a null customer, so the place of supply rests on the inter-state flag,
    // the firm record and its printed state alone.
    d.placeOfSupply = pdf::printedPlaceOfSupply(in.customer ? &*in.customer : nullptr,
                                                in.inter_state, in.firm, d.firmState);
    // Two rows of two label and value pairs; reverse charge is always printed as "No".
    d.details = {
        {{QStringLiteral("Invoice No:"), in.invoice_no},
         {QStringLiteral("Place of Supply:"), d.placeOfSupply}},
        {{QStringLiteral("Dated:"), displayDate(in.date)},
         {QStringLiteral("Reverse Charge:"), QStringLiteral("No")}},
    };
    d.ownLabel = QStringLiteral("Supplier:");
    d.partyLabel = QStringLiteral("Recipient:");
    // The document's flag is the opposite of the invoice's inter_state.
    d.intraState = !in.inter_state;

    for (const SaleLineRecord& line : in.lines) {
        pdf::GstDocumentRow row;
        row.ledger = line.isLedger();
        row.name = line.name;
        // A ledger line prints "SAC" in the HSN column; an item line with no HSN prints "N/A".
        row.hsn = row.ledger ? QStringLiteral("SAC")
                             : (line.hsn.isEmpty() ? QStringLiteral("N/A") : line.hsn);
        // Quantity and unit print only for counted lines, meaning neither a ledger line nor an
        // unitemised one; other lines leave both cells blank. A counted line with no unit prints
        // "Pcs".
        const bool counted = !row.ledger && !line.isUnitemised();
        row.qty = counted ? fixed(line.qty, 1) : QString();
        row.unit = counted ? (line.unit.isEmpty() ? QStringLiteral("Pcs") : line.unit) : QString();
        row.rate = line.rate;
        row.gst_rate = line.gst_rate;
        row.taxable = line.taxable;
        row.gst = line.gst_amt;
        // Serials are copied only when the line carries them; otherwise the row keeps its default.
        if (line.serials) row.serials = *line.serials;
        d.rows.push_back(row);
    }
    // Totals come from the invoice, not from re-adding the rows, so the summary shows the stored
    // figures even where the lines say less.
    d.taxable = in.taxable;
    d.totalTax = in.gst;
    d.cgst = in.split.cgst;
    d.sgst = in.split.sgst;
    d.igst = in.split.igst;
    d.net = in.net;
    d.summaryX = 115;
    d.wordsWidthMm = 100;
    d.noteLabel = QStringLiteral("Reverse Charge Applicable:");
    d.noteValue = QStringLiteral("No");
    d.noteValueX = 55;
    d.shortestInterRate = true;

    d.term1 = QStringLiteral("1. Goods once sold will not be taken back.");
    if (in.bank) {
        d.bankName = textOf(in.bank->name).trimmed();
        d.bankAccount = textOf(in.bank->bank_account).trimmed();
        d.bankBranch = textOf(in.bank->bank_branch).trimmed();
        d.bankIfsc = textOf(in.bank->bank_ifsc).trimmed();
    }
    // With no bank ledger, or one whose name is blank, the firm's name stands as the bank name.
    if (d.bankName.isEmpty()) d.bankName = d.firmName;
    return d;
}

}  // namespace

void draw_tax_invoice(pdf::PdfCanvas& canvas, const TaxInvoice& invoice) {
    // The two later strings are handed to draw_gst_invoice as the headings of its summary and
    // GST-summary parts.
    pdf::draw_gst_invoice(canvas, document(invoice), QStringLiteral("TAX INVOICE - SUMMARY"),
                          QStringLiteral("TAX INVOICE - GST SUMMARY"));
}

QString tax_invoice_path(const QString& invoice_no) { return pdf::documentPath(invoice_no); }

QString write_tax_invoice(const TaxInvoice& invoice) {
    pdf::HaruCanvas canvas;
    // Drawing comes before the path and the save, so a failure while drawing leaves any existing
    // file untouched.
    draw_tax_invoice(canvas, invoice);
    const QString path = tax_invoice_path(invoice.invoice_no);
    canvas.save(path);
    return path;
}

TaxInvoice tax_invoice_from_books(const Books& books, const QString& invoice_no,
                                  const LedgerPtr& customer, double net,
                                  const std::vector<SaleLineRecord>& lines, const QDate& date) {
    // The lines' taxable values and GST are summed unrounded and then rounded once through
    // voucher_figures. The empty QVariant split passed on makes voucher_inter_state decide from
    // the customer rather than from a stored sale.
    double taxable = 0.0;
    double gst = 0.0;
    for (const SaleLineRecord& line : lines) {
        taxable += line.taxable;
        gst += line.gst_amt;
    }
    const VoucherFigures f = voucher_figures(taxable, gst, false);
    return tax_invoice_from_books(books, invoice_no, customer, rupees_of(f.taxable),
                                  rupees_of(f.gst), net, QVariant(), lines, date);
}

TaxInvoice tax_invoice_from_books(const Books& books, const QString& invoice_no,
                                  const LedgerPtr& customer, double taxable, double gst, double net,
                                  const QVariant& gst_split,
                                  const std::vector<SaleLineRecord>& lines, const QDate& date) {
    TaxInvoice invoice;
    invoice.firm = books.user;
    if (customer) invoice.customer = *customer;
    invoice.invoice_no = invoice_no;
    invoice.date = date;
    invoice.lines = lines;
    // A cash sale passes a null party to voucher_inter_state.
    const QVariant party = customer ? customer->name : QVariant();
    // Taxable value and GST are rounded to the paisa through to_paise and back; net is kept
    // exactly as given.
    invoice.taxable = rupees_of(to_paise(taxable));
    invoice.gst = rupees_of(to_paise(gst));
    invoice.net = net;
    invoice.inter_state = voucher_inter_state(books, gst_split, party);
    // Split from the tax as stored, as the postings split it: an older voucher's unrounded tax
    // halves otherwise than its rounded figure.
    invoice.split = gst_split_in_rupees(gst, invoice.inter_state);
    // Only the first ledger found in "Bank Accounts" is used; with none, bank stays empty and the
    // document falls back to the firm name.
    if (const LedgerPtr bank = books.find_ledger_by_group({QStringLiteral("Bank Accounts")})) {
        invoice.bank = *bank;
    }
    return invoice;
}

TaxInvoice tax_invoice_from_books(const Books& books, const QString& invoice_no,
                                  const LedgerPtr& customer, const SaleRecord& sale,
                                  const std::vector<SaleLineRecord>& lines, const QDate& date) {
    TaxInvoice invoice = tax_invoice_from_books(
        books, invoice_no, customer, numberOf(sale.taxable_amount), numberOf(sale.gst_amount),
        numberOf(sale.total_amount), sale.gst_split, lines, date);
    // Runs only when there is a customer: it is swapped for the party as the sale keeps it, after
    // the split and state were already worked out from gst_split.
    if (invoice.customer) invoice.customer = party_as_kept(*invoice.customer, view_of(sale));
    return invoice;
}

}  // namespace zubo
