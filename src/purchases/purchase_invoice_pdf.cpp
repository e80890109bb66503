/*
 * Turns a stored supplier's bill into its PDF. purchase_invoice_from_books gathers the session
 * record, the supplier ledger as the bill keeps it, the posted GST split, the first bank ledger
 * and the rows read from the items text, each with its stock item, plus any unitemised remainder.
 * document() maps that into a pdf::GstDocument with labels, HSN codes and the stored totals.
 * draw_purchase_invoice hands it to pdf::draw_gst_invoice, and write_purchase_invoice draws it on
 * a HaruCanvas before saving it at purchase_invoice_path.
 */
#include "purchases/purchase_invoice_pdf.h"

#include <QRegularExpression>

#include "common/dates.h"
#include "common/numbers.h"
#include "pdf/document_files.h"
#include "pdf/gst_document.h"
#include "pdf/haru_canvas.h"
#include "store/reversal.h"
#include "store/voucher_entries.h"

namespace zubo {
namespace {

using pdf::orNA;
using pdf::printedAmount;
using pdf::sessionText;

// Both options apply to every pattern here, so "serial no:", "ledger:" and "gst" match in any
// case, with the rupee sign read as Unicode.
constexpr auto kPatternOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// GST is derived from the taxable value. For example, a taxable value of 300 at 18% gives 54.
// Ledger and unitemised rows pass qty 0.
PurchaseLineRecord row(const QString& type, const QString& name, double qty, double rate,
                       double taxable, double gstRate) {
    return {{QStringLiteral("entry_type"), type},
            {QStringLiteral("name"), name},
            {QStringLiteral("qty"), qty},
            {QStringLiteral("rate"), rate},
            {QStringLiteral("gst_rate"), gstRate},
            {QStringLiteral("total"), taxable},
            {QStringLiteral("gst_amount"), taxable * gstRate / 100.0}};
}

}  // namespace

std::vector<PurchaseLineRecord> parse_purchase_lines(const QVariant& items) {
    static const QRegularExpression serialLine(QStringLiteral("^serial no:\\s*(.+)$"),
                                               kPatternOptions);
    static const QRegularExpression ledgerLine(
        QStringLiteral("^ledger:\\s*(.*?)\\s*@[^0-9]*([0-9.]+)\\s*\\(gst\\s*([0-9.]+)%\\)$"),
        kPatternOptions);
    static const QRegularExpression itemLine(
        QStringLiteral("^(.*?) x([0-9.]+)\\s+@[^0-9]*([0-9.]+).*\\(gst\\s*([0-9.]+)%\\)"),
        kPatternOptions);

    std::vector<PurchaseLineRecord> rows;
    for (const QString& raw : splitLines(textOf(items))) {
        const QString text = raw.trimmed();
        // A serial line is recognised only once a row exists, and it attaches to the row just
        // before it. Its comma-separated values are trimmed, empty ones are dropped, and they
        // replace any serials that row already had.
        if (!rows.empty()) {
            const QRegularExpressionMatch m = serialLine.match(text);
            if (m.hasMatch()) {
                QStringList serials;
                for (const QString& s : m.captured(1).split(QLatin1Char(','))) {
                    if (!s.trimmed().isEmpty()) serials << s.trimmed();
                }
                rows.back()[QStringLiteral("serials")] = serials;
                continue;
            }
        }
        double a = 0.0, b = 0.0, rate = 0.0;
        // Ledger entries are tried before items. The ledger pattern is anchored at both ends,
        // while the item pattern allows any text, such as "= ₹300.00", between the rate and the
        // GST.
        QRegularExpressionMatch m = ledgerLine.match(text);
        if (m.hasMatch()) {
            if (!parseNumber(m.captured(2), &a) || !parseNumber(m.captured(3), &rate)) continue;
            QString name = m.captured(1).trimmed();
            // A ledger entry with a blank name prints as "Ledger Entry". Its one amount serves as
            // both rate and taxable value, with qty 0.
            if (name.isEmpty()) name = QStringLiteral("Ledger Entry");
            rows.push_back(row(QStringLiteral("ledger"), name, 0.0, a, a, rate));
            continue;
        }
        m = itemLine.match(text);
        if (m.hasMatch()) {
            if (!parseNumber(m.captured(2), &a) || !parseNumber(m.captured(3), &b) ||
                !parseNumber(m.captured(4), &rate)) {
                continue;
            }
            // The taxable value is recomputed as qty times rate, not taken from the printed "=
            // ₹..." part. For example, "Steel Rod x2.00 @₹150.00 = ₹300.00 (GST 18.0%)" gives 2 ×
            // 150 = 300 and GST of 54.
            rows.push_back(row(QStringLiteral("item"), m.captured(1).trimmed(), a, b, a * b, rate));
        }
    }
    return rows;
}

namespace {

pdf::GstDocument document(const PurchaseInvoice& in) {
    const PurchaseRecord& r = in.record;
    pdf::GstDocument d;
    d.title = QStringLiteral("PURCHASE INVOICE");
    // The firm name and address are upper-cased and fall back to placeholder text, while the firm
    // GSTIN is only trimmed.
    d.firmName =
        sessionText(in.firm, "firm_name", QStringLiteral("ZUBO TOQ Powered by ZUBO HARVELO"))
            .toUpper();
    d.firmGstin = sessionText(in.firm, "gstin", QString()).trimmed();
    d.firmAddress = sessionText(in.firm, "address", QStringLiteral("Business Address")).toUpper();
    d.firmState = pdf::printedFirmState(in.firm);
    d.mobile = sessionText(in.firm, "mobile", QString());

    const QString supplierName = textOf(r.supplier).trimmed();
    d.partyName = supplierName.isEmpty() ? QStringLiteral("N/A") : supplierName.toUpper();
    if (in.supplier) {
        d.partyAddress = textOf(in.supplier->address).toUpper();
        d.partyGstin = textOf(in.supplier->gst_number).trimmed().toUpper();
    }
    // These pass through orNA whether or not a supplier ledger was found, and placeOfSupply gets a
    // null ledger when none was.
    d.partyAddress = orNA(d.partyAddress);
    d.partyGstin = orNA(d.partyGstin);
    d.placeOfSupply = pdf::printedPlaceOfSupply(in.supplier ? &*in.supplier : nullptr,
                                                in.inter_state, in.firm, d.firmState);

    d.intraState = !in.inter_state;

    const QString mode = textOf(r.payment_mode).toUpper();
    d.details = {
        {{QStringLiteral("Invoice No:"), textOf(r.invoice_no)},
         {QStringLiteral("Place of Supply:"), d.placeOfSupply}},
        {{QStringLiteral("Dated:"), displayDateText(textOf(r.date))},
         {QStringLiteral("Payment Mode:"), mode.isEmpty() ? QStringLiteral("N/A") : mode}},
    };
    d.ownLabel = QStringLiteral("Buyer:");
    d.partyLabel = QStringLiteral("Supplier:");

    // The HSN column depends on the row type. Ledger rows show "SAC" and unitemised rows show
    // "N/A", and both leave unit and quantity unset. Item rows take HSN and unit from the matched
    // stock item, or "N/A" and "Pcs" without one.
    for (const PurchaseInvoiceRow& source : in.rows) {
        const PurchaseLineRecord& line = source.line;
        pdf::GstDocumentRow row;
        const QString type = line.value(QStringLiteral("entry_type")).toString();
        row.ledger = type == QLatin1String("ledger");
        row.name = line.value(QStringLiteral("name")).toString();
        if (row.ledger) {
            row.hsn = QStringLiteral("SAC");
        } else if (type == QLatin1String("unitemised")) {
            row.hsn = QStringLiteral("N/A");
        } else {
            row.hsn = source.item ? textOf(source.item->hsn_code) : QStringLiteral("N/A");
            row.unit = source.item ? textOf(source.item->unit) : QStringLiteral("Pcs");
            row.qty = generalText(line.value(QStringLiteral("qty")).toDouble());
        }
        row.rate = line.value(QStringLiteral("rate")).toDouble();
        row.gst_rate = line.value(QStringLiteral("gst_rate")).toDouble();
        row.taxable = line.value(QStringLiteral("total")).toDouble();
        row.gst = line.value(QStringLiteral("gst_amount")).toDouble();
        // A row with no "serials" key gives an empty list.
        row.serials = line.value(QStringLiteral("serials")).toStringList();
        d.rows.push_back(row);
    }
    // A bill with no readable rows still prints one placeholder row, so the item table is never
    // empty.
    if (d.rows.empty()) {
        pdf::GstDocumentRow none;
        none.name = QStringLiteral("N/A");
        none.hsn = QStringLiteral("N/A");
        none.unit = QStringLiteral("Pcs");
        none.qty = QStringLiteral("0");
        d.rows.push_back(none);
    }

    // The totals are the stored ones, not the lines' sums: the bill prints what was posted.
    d.taxable = printedAmount(r.taxable_amount);
    d.totalTax = printedAmount(r.gst_amount);
    d.net = printedAmount(r.net_amount);
    d.cgst = in.split.cgst;
    d.sgst = in.split.sgst;
    d.igst = in.split.igst;
    d.summaryX = 125;
    d.wordsWidthMm = 105;
    d.noteLabel = QStringLiteral("Supplier Bill No:");
    d.noteValue = QStringLiteral("N/A");
    d.noteValueX = 40;

    d.term1 =
        QStringLiteral("1. Goods once purchased will be verified at the time of receipt only.");
    // The bank fields come from the first "Bank Accounts" ledger and are trimmed. When there is no
    // such ledger, or its name is blank, the firm name is printed as the bank name.
    if (in.bank) {
        d.bankName = textOf(in.bank->name).trimmed();
        d.bankAccount = textOf(in.bank->bank_account).trimmed();
        d.bankBranch = textOf(in.bank->bank_branch).trimmed();
        d.bankIfsc = textOf(in.bank->bank_ifsc).trimmed();
    }
    if (d.bankName.isEmpty()) d.bankName = d.firmName;
    return d;
}

}  // namespace

void draw_purchase_invoice(pdf::PdfCanvas& canvas, const PurchaseInvoice& invoice) {
    // The two titles are the headings of the summary page and the GST summary page that
    // draw_gst_invoice adds.
    pdf::draw_gst_invoice(canvas, document(invoice), QStringLiteral("PURCHASE INVOICE - SUMMARY"),
                          QStringLiteral("PURCHASE INVOICE - GST SUMMARY"));
}

QString purchase_invoice_path(const QVariant& invoice_no) {
    return pdf::documentPath(textOf(invoice_no), QStringLiteral("_Purchase.pdf"));
}

// The whole invoice is drawn before anything is saved, and a failed save throws before a path is
// returned.
QString write_purchase_invoice(const PurchaseInvoice& invoice) {
    pdf::HaruCanvas canvas;
    draw_purchase_invoice(canvas, invoice);
    const QString path = purchase_invoice_path(invoice.record.invoice_no);
    canvas.save(path);
    return path;
}

PurchaseInvoice purchase_invoice_from_books(const Books& books, const PurchaseRecord& purchase) {
    PurchaseInvoice in;
    in.firm = books.user;
    in.record = purchase;
    // The ledger the postings used, so the printed split and labels are the posted ones, with
    // the state and GSTIN the bill was saved with.
    const QString supplierName = textOf(purchase.supplier).trimmed();
    // A blank supplier name skips the ledger lookup, and the invoice then has no supplier.
    if (!supplierName.isEmpty()) {
        if (const LedgerPtr supplier = books.find_ledger_by_name(supplierName)) {
            in.supplier = party_as_kept(*supplier, view_of(purchase));
        }
    }
    // The split the bill posted, as it keeps it, whatever the party's master says now.
    in.inter_state = voucher_inter_state(books, purchase.gst_split, supplierName);
    // The split is worked out from the stored GST total, so the printed CGST, SGST and IGST add up
    // to the posted GST.
    in.split = gst_split_in_rupees(printedAmount(purchase.gst_amount), in.inter_state);
    if (const LedgerPtr bank = books.find_ledger_by_group({QStringLiteral("Bank Accounts")})) {
        in.bank = *bank;
    }
    for (const PurchaseLineRecord& line : parse_purchase_lines(purchase.items)) {
        PurchaseInvoiceRow row{line, std::nullopt};
        if (line.value(QStringLiteral("entry_type")).toString() == QLatin1String("item")) {
            const QString name = line.value(QStringLiteral("name")).toString().trimmed();
            // Only item rows are matched, by exact and case-sensitive comparison of trimmed names,
            // and the first stock item found wins.
            for (const InventoryItemPtr& item : books.inventory_items) {
                if (textOf(item->name).trimmed() == name) {
                    row.item = *item;
                    break;
                }
            }
        }
        in.rows.push_back(row);
    }
    // A bill taken from Tally keeps no item lines: the rest of its stored taxable value and GST
    // is one row more, so the rows and the analysis add up to the summary.
    double taxable = 0.0, gst = 0.0;
    for (const PurchaseInvoiceRow& row : in.rows) {
        taxable += row.line.value(QStringLiteral("total")).toDouble();
        gst += row.line.value(QStringLiteral("gst_amount")).toDouble();
    }
    if (const auto rest = pdf::unitemised_rest(textOf(purchase.items), taxable, gst,
                                               printedAmount(purchase.taxable_amount),
                                               printedAmount(purchase.gst_amount))) {
        PurchaseLineRecord line = row(QStringLiteral("unitemised"), rest->description, 0.0,
                                      rest->taxable, rest->taxable, rest->gst_rate);
        // The stored remaining GST overrides the amount row() derives from taxable × rate. The two
        // can differ, and the analysis must add up to the stored GST.
        line[QStringLiteral("gst_amount")] = rest->gst;
        in.rows.push_back({line, std::nullopt});
    }
    return in;
}

// Each call reads the books afresh and writes the file again, replacing any earlier one at that
// path.
QString write_purchase_pdf(const Books& books, const PurchaseRecord& purchase) {
    return write_purchase_invoice(purchase_invoice_from_books(books, purchase));
}

}  // namespace zubo
