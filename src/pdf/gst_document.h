// The printed GST documents (tax invoice, purchase invoice, debit and credit notes) share one
// set of blocks: the firm head, the details rows, the line table with its column rules, the
// amount in words beside the tax summary, the GST analysis by HSN and rate, and the footer with
// terms, bank details and signature. GstDocument holds every text those blocks print, worked out
// by the document's own code; GstBlocks draws them; draw_gst_invoice lays out the invoice form
// (wrapped party blocks, rows that grow with their text, continuation pages under the whole
// head) that the tax and purchase invoices use.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "pdf/pdf_canvas.h"
#include "store/voucher_entries.h"

namespace zubo::pdf {

// One line of the table, its texts ready to print.
struct GstDocumentRow {
    bool ledger = false;
    QString name;  // "Ledger Entry" is printed for an empty name
    QString hsn;   // also the analysis key with the GST rate
    QString qty;   // empty for a ledger line
    QString unit;
    double rate = 0.0;
    double gst_rate = 0.0;
    double taxable = 0.0;
    double gst = 0.0;
    QStringList serials;
};

// A label and its value in the details under the head: "Invoice No:" and ": INV-001".
struct GstDetail {
    QString label;
    QString value;
};

struct GstDetailRow {
    GstDetail left;
    GstDetail right;
};

struct GstDocument {
    // The head.
    QString title;  // "TAX INVOICE", "PURCHASE INVOICE", "DEBIT NOTE"
    QString firmName, firmGstin, firmAddress, firmState, mobile;
    std::vector<GstDetailRow> details;  // 6 mm apart from 245 mm down

    // The parties: the firm's own block on the left, the other party on the right.
    QString ownLabel;                             // "Supplier:" / "Buyer:"
    QString partyLabel;                           // "Recipient:" / "Supplier:" / "Customer:"
    QString partyName, partyAddress, partyGstin;  // "N/A" already put in for what is missing

    // Within the firm's state, as the books decide it for the party (is_inter_state): the
    // labels, the analysis columns and how each group's tax is split.
    bool intraState = true;
    std::vector<GstDocumentRow> rows;

    // The summary beside the words: the voucher's figures as the books store them, the split as
    // they post it (Books::get_gst_split).
    double taxable = 0.0, cgst = 0.0, sgst = 0.0, igst = 0.0, totalTax = 0.0, net = 0.0;
    // What the rounding added to taxable value and tax to reach the net, in paise.
    Paise roundOff() const;
    double summaryX = 125.0;
    double wordsWidthMm = 105.0;
    // The first of the two lines under the words ("Reverse Charge Applicable:" "No") and where
    // its value starts; the second is always the place of supply.
    QString noteLabel, noteValue;
    double noteValueX = 40.0;
    QString placeOfSupply;
    // The inter-state analysis rate in its shortest form (18.0, 0.25) rather than with one
    // decimal.
    bool shortestInterRate = false;

    // The footer.
    QString term1;  // "1. Goods once sold will not be taken back."
    QString bankName, bankAccount, bankBranch, bankIfsc;
};

// A value of the session record: the fallback when the record has no such key; a key present
// but empty stays empty.
QString sessionText(const QVariantMap& session, const char* key, const QString& fallback);

// A stored amount as the documents print it: a value that does not read as a number is 0.
double printedAmount(const QVariant& value);

// "N/A" for a text that is empty or blank.
QString orNA(const QString& text);

// The firm's state a document prints in its head, its footer and as the place of supply of CGST
// and SGST: firmStateNameOf the session record, the state its tax was split by, in capitals.
QString printedFirmState(const QVariantMap& firm);

// The place of supply a document prints: place_of_supply of its party as the voucher keeps it
// (null for none, as a cash sale without a ledger) by the document's split, the firm's state
// `firmState` as the head prints it and its code by the session record `firm`; in capitals, and
// "N/A" where the tax names no place.
QString printedPlaceOfSupply(const LedgerRecord* party, bool inter_state, const QVariantMap& firm,
                             const QString& firmState);

// Tax label of a row: "9.0% + 9.0%" within the state, "18.0%" across.
QString gstRateLabel(double rate, bool intraState);

// The part of a stored voucher's taxable value and GST that its printable rows do not show. A
// voucher taken from Tally keeps only "Imported from Tally" (and its ledger lines) as its items
// text, so its rows fall short of what was posted; printed as they are, the rows and the GST
// analysis would contradict the summary under them. The rest is one more row, named by the
// items text's lines that carry no figures (trimmed, joined with ", "; "N/A" when there are
// none), carrying its own GST amount so that every figure adds up to the stored ones to the
// paisa; its rate is worked out from the two and rounded to two decimals.
struct UnitemisedRest {
    QString description;
    double taxable = 0.0;
    double gst = 0.0;
    double gst_rate = 0.0;
};
// No value when the rows (their sums rounded once to the paisa) reach the stored taxable value,
// or exceed the stored GST: a damaged row is printed as it reads, never offset by a negative one.
std::optional<UnitemisedRest> unitemised_rest(const QString& items, double rowsTaxable,
                                              double rowsGst, double storedTaxable,
                                              double storedGst);

// The analysis rows: the lines grouped by (HSN, GST rate) in the order each pair first occurs.
struct GstAnalysisRow {
    QString hsn;
    double rate = 0.0;
    double taxable = 0.0;
    double gst = 0.0;
};
std::vector<GstAnalysisRow> gstAnalysis(const std::vector<GstDocumentRow>& rows);

// The blocks, each at the place its caller gives.
class GstBlocks {
public:
    GstBlocks(PdfCanvas& canvas, const GstDocument& doc) : c_(canvas), d_(doc) {}

    void text(const QString& font, double size, double x, double y, const QString& s);
    void rightText(const QString& font, double size, double x, double y, const QString& s);
    void centredText(const QString& font, double size, double y, const QString& s);
    // Full width, x 10 to 200.
    void rule(double y);
    // 10 mm inside every edge, 0.5 pt black; the line width stays 0.5 pt.
    void border();
    // Wrapped lines from y down, `gap` apart; the y of the last line.
    double wrapped(double x, double y, const QString& s, const QString& font, double size,
                   double gap, double widthMm);

    // The firm head from 282 mm to the rule at 252 (0.5 pt): the corner reads "Original Copy"
    // and, with a page number, " | Page n"; the address and state line in `small` points.
    void head(const QString& title, int pageNumber, double small);
    // The details rows from y down, 6 mm apart.
    void details(double y);

    // The column heads at baseline h, the rule 2 mm under them, and the table's thin lines.
    void tableHeader(double h);
    // One row's columns on baseline y: number, the first description line, HSN, quantity,
    // unit, rate, taxable and total.
    void rowColumns(double y, int number, const QString& firstLine, const GstDocumentRow& row);
    // The closing rule at t and the column rules from top down to it.
    void closeTable(double top, double t);

    // The words at s and under it (wrapped at the document's width), the summary column and the
    // two lines under the words; the y of the lowest of the words and those two lines.
    double amountAndSummary(double s);
    // The baseline of the summary's last line, "Grand Total", for a summary drawn at s: one line
    // lower when a "Round Off" line stands above it.
    double summaryEnd(double s) const;
    // How much lower the summary ends because of its "Round Off" line: 0 or 5 mm.
    double roundOffDrop() const;

    // "GST Tax Analysis Summary:" at g, its rule 5 mm lower and the column heads 9 mm lower;
    // the baseline of the first row (13 mm under g).
    double analysisHead(double g);
    // One group: its tax rounded to the paisa and split by split_gst, CGST and SGST within the
    // state (they may differ by a paisa), IGST across.
    void analysisRow(double g, const GstAnalysisRow& row);

    // Terms, bank details and signature, from the rule at 35 mm down.
    void footer();

    PdfCanvas& canvas() { return c_; }

private:
    PdfCanvas& c_;
    const GstDocument& d_;
};

// The invoice form: page 1 under the whole head, rows continued under the head again, the
// summary and the analysis on further pages as they need, the footer on the last page.
// `summaryTitle` and `analysisTitle` head the pages that carry only those ("TAX INVOICE -
// SUMMARY", "TAX INVOICE - GST SUMMARY").
void draw_gst_invoice(PdfCanvas& canvas, const GstDocument& doc, const QString& summaryTitle,
                      const QString& analysisTitle);

}  // namespace zubo::pdf
