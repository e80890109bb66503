#include "sales/tax_invoice_pdf.h"

#include <algorithm>

#include "common/amount_words.h"
#include "common/dates.h"
#include "common/numbers.h"
#include "pdf/document_files.h"
#include "pdf/haru_canvas.h"
#include "pdf/text_wrap.h"

namespace zubo {
namespace {

using pdf::kHelvetica;
using pdf::kHelveticaBold;
using pdf::mm;
using pdf::PdfCanvas;

// Rows stop above this baseline; lower down a row goes on the next page.
constexpr double kTableFloor = 55.0;
// The amount block and the analysis rows keep above the footer.
constexpr double kSummaryFloor = 41.0;
constexpr double kAnalysisStartFloor = 45.0;
constexpr double kHeaderLineWidth = 0.5;
constexpr double kTableLineWidth = 0.2;
constexpr double kColumnRules[] = {20, 80, 105, 115, 130, 150, 175};

// A session value: the default when the record has no such key; a key present but empty stays
// empty.
QString sessionText(const QVariantMap& firm, const char* key, const QString& fallback) {
    const QString k = QString::fromLatin1(key);
    return firm.contains(k) ? textOf(firm.value(k)) : fallback;
}

QString orNA(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("N/A") : text;
}

struct AnalysisRow {
    QString hsn;
    double rate = 0.0;
    double taxable = 0.0;
    double gst = 0.0;
};

// Everything the pages print again and again, worked out once.
struct Values {
    QString firmName, firmGstin, firmAddress, firmState, mobile;
    QString customerName, customerGstin, billingAddress, placeOfSupply;
    QString bankName, bankAccount, bankBranch, bankIfsc;
    QString date;
    bool intraState = true;
};

Values deriveValues(const TaxInvoice& in) {
    Values v;
    v.firmName = sessionText(in.firm, "firm_name", QStringLiteral("MY BUSINESS")).toUpper();
    v.firmGstin = sessionText(in.firm, "gstin", QString());
    v.firmAddress = sessionText(in.firm, "address", QString()).toUpper();
    v.firmState = sessionText(in.firm, "state", QStringLiteral("RAJASTHAN")).toUpper();
    v.mobile = sessionText(in.firm, "mobile", QString());
    if (in.customer) {
        const LedgerRecord& c = *in.customer;
        v.customerName = textOf(c.name).toUpper();
        v.customerGstin = orNA(textOf(c.gst_number).trimmed());
        v.billingAddress = orNA(textOf(c.address).toUpper());
        const QString state = textOf(c.state).trimmed();
        v.placeOfSupply = state.isEmpty() ? v.firmState : state.toUpper();
    } else {
        v.customerName = QStringLiteral("CASH SALE");
        v.customerGstin = QStringLiteral("N/A");
        v.billingAddress = QStringLiteral("N/A");
        v.placeOfSupply = v.firmState;
    }
    // The state codes are read exactly as the GST split reads them for the postings, so a row's
    // tax label always agrees with the ledgers the sale was posted to.
    QString firmCode =
        stateCodeOf(in.firm.value(QStringLiteral("gstin")), in.firm.value(QStringLiteral("state")));
    if (firmCode.isEmpty()) firmCode = QStringLiteral("08");
    const QString customerCode =
        in.customer ? stateCodeOf(in.customer->gst_number, in.customer->state) : QString();
    v.intraState = customerCode.isEmpty() || customerCode == firmCode;
    if (in.bank) {
        v.bankName = textOf(in.bank->name).trimmed();
        v.bankAccount = textOf(in.bank->bank_account).trimmed();
        v.bankBranch = textOf(in.bank->bank_branch).trimmed();
        v.bankIfsc = textOf(in.bank->bank_ifsc).trimmed();
    }
    if (v.bankName.isEmpty()) v.bankName = v.firmName;
    v.date = displayDate(in.date);
    return v;
}

class TaxInvoiceLayout {
public:
    TaxInvoiceLayout(PdfCanvas& canvas, const TaxInvoice& in)
        : c_(canvas), in_(in), v_(deriveValues(in)) {}

    void draw() {
        double h = header(true, QStringLiteral("TAX INVOICE"));
        tableHeader(h);
        rows();
        const double t = closeTable();
        const double s = amountBlock(t);
        analysis(s);
        footer();
    }

private:
    void text(const QString& font, double size, double x, double y, const QString& s) {
        c_.setFont(font, size);
        c_.drawString(x, y, s);
    }
    void rightText(const QString& font, double size, double x, double y, const QString& s) {
        c_.setFont(font, size);
        c_.drawRightString(x, y, s);
    }
    void centredText(const QString& font, double size, double y, const QString& s) {
        c_.setFont(font, size);
        c_.drawCentredString(pdf::kPageWidthMm / 2, y, s);
    }
    void rule(double y) { c_.line(10, y, 200, y); }
    void border() { c_.rect(10, 10, 190, 277); }

    // Wrapped lines from y down, `gap` apart; the y of the last line.
    double block(double x, double y, const QString& s, const QString& font, double size, double gap,
                 double widthMm) {
        const QStringList lines = pdf::wrap_pdf_text(s, font, size, mm(widthMm));
        c_.setFont(font, size);
        for (int i = 0; i < lines.size(); ++i) c_.drawString(x, y - i * gap, lines[i]);
        return y - (lines.size() - 1) * gap;
    }

    // The page head, the invoice details and both parties; the y of the table header. Page 1
    // reads "Original Copy" and sets the address and state line in 9 pt, later pages add their
    // number and use 8 pt.
    double header(bool firstPage, const QString& title) {
        c_.setLineWidth(kHeaderLineWidth);
        c_.setStrokeColor({});
        border();
        text(kHelvetica, 8, 12, 282, QStringLiteral("GSTIN: ") + v_.firmGstin);
        rightText(kHelvetica, 8, 198, 282,
                  firstPage ? QStringLiteral("Original Copy")
                            : QStringLiteral("Original Copy | Page %1").arg(c_.pageNumber()));
        centredText(kHelveticaBold, 12, 277, title);
        centredText(kHelveticaBold, 18, 267, v_.firmName);
        const double small = firstPage ? 9 : 8;
        centredText(kHelvetica, small, 262, v_.firmAddress);
        centredText(kHelvetica, small, 257, v_.firmState + QStringLiteral(" | Mob: ") + v_.mobile);
        rule(252);

        const auto detail = [this](double x, double valueX, double y, const QString& label,
                                   const QString& value) {
            text(kHelveticaBold, 9, x, y, label);
            text(kHelvetica, 9, valueX, y, QStringLiteral(": ") + value);
        };
        detail(12, 35, 245, QStringLiteral("Invoice No:"), in_.invoice_no);
        detail(12, 35, 239, QStringLiteral("Dated:"), v_.date);
        detail(110, 140, 245, QStringLiteral("Place of Supply:"), v_.placeOfSupply);
        detail(110, 140, 239, QStringLiteral("Reverse Charge:"), QStringLiteral("No"));
        rule(232);

        text(kHelveticaBold, 10, 12, 226, QStringLiteral("Supplier:"));
        text(kHelveticaBold, 10, 110, 226, QStringLiteral("Recipient:"));
        double left = block(12, 220, v_.firmName, kHelveticaBold, 9, 4.5, 86);
        left = block(12, left - 5, orNA(v_.firmAddress), kHelvetica, 8, 4, 86);
        left = block(12, left - 5, QStringLiteral("GSTIN: ") + orNA(v_.firmGstin), kHelvetica, 8, 4,
                     86);
        double right = block(110, 220, v_.customerName, kHelveticaBold, 9, 4.5, 88);
        right = block(110, right - 5, v_.billingAddress, kHelvetica, 8, 4, 88);
        right = block(110, right - 5, QStringLiteral("GSTIN/UIN: ") + v_.customerGstin, kHelvetica,
                      8, 4, 88);
        const double e = std::min(left, right) - 5;
        rule(e - 3);
        return e - 8;
    }

    // The column heads at h; from here on lines are thin.
    void tableHeader(double h) {
        text(kHelveticaBold, 9, 12, h, QStringLiteral("S.N."));
        text(kHelveticaBold, 9, 22, h, QStringLiteral("Description of Goods / Services"));
        text(kHelveticaBold, 9, 82, h, QStringLiteral("HSN/SAC"));
        rightText(kHelveticaBold, 9, 113, h, QStringLiteral("Qty"));
        text(kHelveticaBold, 9, 117, h, QStringLiteral("Unit"));
        rightText(kHelveticaBold, 9, 148, h, QStringLiteral("Rate"));
        rightText(kHelveticaBold, 9, 173, h, QStringLiteral("Taxable Value"));
        rightText(kHelveticaBold, 9, 199, h, QStringLiteral("Total"));
        rule(h - 2);
        c_.setLineWidth(kTableLineWidth);
        tableTop_ = h + 6;
        y_ = h - 8;
    }

    QString taxLabel(double rate) const {
        if (v_.intraState) {
            const QString half = fixed(rate / 2, 1) + QLatin1Char('%');
            return half + QStringLiteral(" + ") + half;
        }
        return fixed(rate, 1) + QLatin1Char('%');
    }

    void addToAnalysis(const QString& hsn, const SaleLineRecord& line) {
        for (AnalysisRow& row : analysis_) {
            if (row.hsn == hsn && row.rate == line.gst_rate) {
                row.taxable += line.taxable;
                row.gst += line.gst_amt;
                return;
            }
        }
        analysis_.push_back({hsn, line.gst_rate, line.taxable, line.gst_amt});
    }

    void rows() {
        int number = 0;
        for (const SaleLineRecord& line : in_.lines) {
            ++number;
            const bool ledger = line.isLedger();
            const QString name = line.name.isEmpty() ? QStringLiteral("Ledger Entry") : line.name;
            const QStringList description = pdf::wrap_pdf_text(name, kHelvetica, 9, mm(56));
            QStringList serialLines;
            if (line.serials && !line.serials->isEmpty()) {
                serialLines = pdf::wrap_pdf_text(
                    QStringLiteral("Serial No: ") + line.serials->join(QStringLiteral(", ")),
                    kHelvetica, 7, mm(56));
            }
            const int textLines = description.size() + serialLines.size();
            const double height = std::max(9.0, textLines * 4.0 + 5.0);
            if (y_ - height < kTableFloor) {
                c_.newPage();
                tableHeader(header(false, QStringLiteral("TAX INVOICE")));
            }

            const QString hsn = ledger ? QStringLiteral("SAC")
                                       : (line.hsn.isEmpty() ? QStringLiteral("N/A") : line.hsn);
            text(kHelvetica, 9, 12, y_, QString::number(number));
            for (int i = 0; i < description.size(); ++i) {
                c_.drawString(22, y_ - i * 4.0, description[i]);
            }
            c_.setFont(kHelvetica, 7);
            for (int i = 0; i < serialLines.size(); ++i) {
                c_.drawString(22, y_ - (description.size() + i) * 4.0, serialLines[i]);
            }
            c_.drawString(22, y_ - textLines * 4.0,
                          QStringLiteral("(GST: ") + taxLabel(line.gst_rate) + QLatin1Char(')'));
            text(kHelvetica, 9, 82, y_, hsn);
            c_.drawRightString(113, y_, ledger ? QString() : fixed(line.qty, 1));
            c_.drawString(
                117, y_,
                ledger ? QString() : (line.unit.isEmpty() ? QStringLiteral("Pcs") : line.unit));
            c_.drawRightString(148, y_, fixed(line.rate));
            c_.drawRightString(173, y_, fixed(line.taxable));
            c_.drawRightString(199, y_, fixed(line.total));

            addToAnalysis(hsn, line);
            y_ -= height;
        }
    }

    // The closing rule and the column rules, on the page where the table ends; its y.
    double closeTable() {
        const double t = y_ + 3;
        rule(t);
        for (double x : kColumnRules) c_.line(x, tableTop_, x, t);
        return t;
    }

    // The amount in words and the tax summary; the y they start at.
    double amountBlock(double t) {
        const int keys = std::max<int>(1, static_cast<int>(analysis_.size()));
        if (t - 10 - (78 + 5 * keys) < kSummaryFloor) {
            c_.newPage();
            t = header(false, QStringLiteral("TAX INVOICE - SUMMARY")) + 6;
        }
        const double s = t - 10;
        text(kHelveticaBold, 9, 12, s, QStringLiteral("Amount Chargeable (in words):"));
        wordsEnd_ = block(12, s - 4, amountInWords(in_.net) + QStringLiteral(" only"), kHelvetica,
                          8, 4, 100);

        double taxable = 0.0;
        double tax = 0.0;
        for (const SaleLineRecord& line : in_.lines) {
            taxable += line.taxable;
            tax += line.gst_amt;
        }
        text(kHelveticaBold, 9, 115, s, QStringLiteral("Summary"));
        text(kHelvetica, 8, 115, s - 5, QStringLiteral("Taxable Value: ") + fixed(taxable));
        c_.drawString(115, s - 10, QStringLiteral("CGST: ") + fixed(in_.split.cgst));
        c_.drawString(115, s - 15, QStringLiteral("SGST: ") + fixed(in_.split.sgst));
        c_.drawString(115, s - 20, QStringLiteral("IGST: ") + fixed(in_.split.igst));
        text(kHelveticaBold, 8, 115, s - 25, QStringLiteral("Total Tax: ") + fixed(tax));
        c_.drawString(115, s - 30, QStringLiteral("Grand Total: INR ") + fixed(in_.net));

        text(kHelvetica, 8, 12, s - 12, QStringLiteral("Reverse Charge Applicable:"));
        c_.drawString(55, s - 12, QStringLiteral("No"));
        c_.drawString(12, s - 17, QStringLiteral("Place of Supply:"));
        c_.drawString(35, s - 17, v_.placeOfSupply);
        return s;
    }

    // The GST analysis by HSN and rate, continued on further pages as needed.
    void analysis(double s) {
        double g = std::min({wordsEnd_, s - 17, s - 30}) - 6;
        if (g < kAnalysisStartFloor) {
            c_.newPage();
            c_.setLineWidth(kHeaderLineWidth);
            border();
            c_.setLineWidth(kTableLineWidth);
            g = 277;
        }
        text(kHelveticaBold, 8, 12, g, QStringLiteral("GST Tax Analysis Summary:"));
        g -= 5;
        c_.line(10, g, 130, g);
        c_.setFont(kHelveticaBold, 7);
        c_.drawString(12, g - 4, QStringLiteral("HSN"));
        c_.drawString(35, g - 4, QStringLiteral("Taxable Val"));
        if (v_.intraState) {
            c_.drawString(60, g - 4, QStringLiteral("CGST"));
            c_.drawString(85, g - 4, QStringLiteral("SGST"));
        } else {
            c_.drawString(75, g - 4, QStringLiteral("IGST"));
        }
        c_.drawString(110, g - 4, QStringLiteral("Total Tax"));
        g -= 8;
        for (const AnalysisRow& row : analysis_) {
            if (g < kSummaryFloor) {
                c_.newPage();
                const double top = header(false, QStringLiteral("TAX INVOICE - GST SUMMARY"));
                text(kHelveticaBold, 8, 12, top,
                     QStringLiteral("GST Tax Analysis Summary (continued):"));
                g = top - 8;
            }
            c_.setFont(kHelvetica, 7);
            c_.drawString(12, g, row.hsn);
            c_.drawString(35, g, fixed(row.taxable));
            if (v_.intraState) {
                const QString half =
                    fixed(row.rate / 2, 1) + QStringLiteral("%: ") + fixed(row.gst / 2);
                c_.drawString(60, g, half);
                c_.drawString(85, g, half);
            } else {
                c_.drawString(75, g,
                              withFraction(row.rate) + QStringLiteral("%: ") + fixed(row.gst));
            }
            c_.drawString(110, g, fixed(row.gst));
            g -= 5;
        }
        if (g < kSummaryFloor) {
            c_.newPage();
            header(false, QStringLiteral("TAX INVOICE - SUMMARY"));
        }
    }

    void footer() {
        rule(35);
        text(kHelveticaBold, 8, 12, 30, QStringLiteral("Terms & Conditions:"));
        text(kHelvetica, 7, 12, 26, QStringLiteral("1. Goods once sold will not be taken back."));
        c_.drawString(
            12, 22,
            QStringLiteral("2. Subject to ") + v_.firmState + QStringLiteral(" Jurisdiction."));
        text(kHelveticaBold, 8, 95, 30, QStringLiteral("Bank Details:"));
        text(kHelvetica, 7, 95, 26, QStringLiteral("Acc Name: ") + v_.bankName);
        c_.drawString(95, 22, QStringLiteral("Acc No: ") + orNA(v_.bankAccount));
        QStringList branch;
        if (!v_.bankBranch.isEmpty()) branch << QStringLiteral("Branch: ") + v_.bankBranch;
        if (!v_.bankIfsc.isEmpty()) branch << QStringLiteral("IFSC: ") + v_.bankIfsc;
        c_.drawString(
            95, 18,
            branch.isEmpty() ? QStringLiteral("IFSC: N/A") : branch.join(QStringLiteral(" | ")));
        rightText(kHelveticaBold, 9, 195, 15, QStringLiteral("For ") + v_.firmName);
        rightText(kHelvetica, 8, 195, 8, QStringLiteral("Authorised Signatory"));
    }

    PdfCanvas& c_;
    const TaxInvoice& in_;
    const Values v_;
    double tableTop_ = 0.0;
    double y_ = 0.0;
    double wordsEnd_ = 0.0;
    std::vector<AnalysisRow> analysis_;
};

}  // namespace

void draw_tax_invoice(pdf::PdfCanvas& canvas, const TaxInvoice& invoice) {
    TaxInvoiceLayout(canvas, invoice).draw();
}

QString tax_invoice_path(const QString& invoice_no) { return pdf::documentPath(invoice_no); }

QString write_tax_invoice(const TaxInvoice& invoice) {
    pdf::HaruCanvas canvas;
    draw_tax_invoice(canvas, invoice);
    const QString path = tax_invoice_path(invoice.invoice_no);
    canvas.save(path);
    return path;
}

TaxInvoice tax_invoice_from_books(const Books& books, const QString& invoice_no,
                                  const LedgerPtr& customer, double net,
                                  const std::vector<SaleLineRecord>& lines, const QDate& date) {
    TaxInvoice invoice;
    invoice.firm = books.user;
    if (customer) invoice.customer = *customer;
    invoice.invoice_no = invoice_no;
    invoice.date = date;
    invoice.lines = lines;
    invoice.net = net;
    double tax = 0.0;
    for (const SaleLineRecord& line : lines) tax += line.gst_amt;
    invoice.split = books.get_gst_split(customer ? customer->name : QVariant(), tax);
    if (const LedgerPtr bank = books.find_ledger_by_group({QStringLiteral("Bank Accounts")})) {
        invoice.bank = *bank;
    }
    return invoice;
}

}  // namespace zubo
