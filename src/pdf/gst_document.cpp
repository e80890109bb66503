/*
 * Draws a GST invoice from a prepared GstDocument onto a PdfCanvas, in millimetres with y rising
 * from the page's bottom edge. The free functions turn stored values into printed ones (amounts,
 * rates, place of supply, the rest of the stored totals that the rows do not cover, the per-HSN
 * analysis). GstBlocks draws the fixed blocks at set positions. InvoiceLayout flows the page head,
 * the item table, the amount and summary block, the tax analysis and the footer down the pages,
 * starting a new page whenever a floor constant would be crossed. draw_gst_invoice is the entry
 * point and draws one document per call.
 */
#include "pdf/gst_document.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "common/amount_words.h"
#include "common/numbers.h"
#include "common/records.h"
#include "pdf/text_wrap.h"
#include "store/books.h"
#include "store/reversal.h"
#include "store/voucher_entries.h"

namespace zubo::pdf {
namespace {

constexpr double kHeaderLineWidth = 0.5;
constexpr double kTableLineWidth = 0.2;
// The x positions of the vertical rules that closeTable draws between the table's columns, from
// the table top down to its closing rule.
constexpr double kColumnRules[] = {20, 80, 105, 115, 130, 150, 175};
// Rows stop above this baseline; lower down a row goes on the next page.
constexpr double kTableFloor = 55.0;
// The amount block and the analysis rows keep above the footer.
constexpr double kSummaryFloor = 41.0;
// When the analysis heading would start below this, it moves to a fresh page.
constexpr double kAnalysisStartFloor = 45.0;
// The least room between a label and its value, so a long label never runs into it.
constexpr double kLabelGapMm = 1.0;

}  // namespace

// A key that is present wins even when its value is empty; only an absent key gives the fallback.
QString sessionText(const QVariantMap& session, const char* key, const QString& fallback) {
    const QString k = QString::fromLatin1(key);
    return session.contains(k) ? textOf(session.value(k)) : fallback;
}

// Double, Int and LongLong values are taken as numbers, and a non-finite one prints as 0. Any
// other type, a numeric string included, goes through parseNumber on its text, and text that does
// not parse gives 0.
double printedAmount(const QVariant& value) {
    if (value.type() == QVariant::Double || value.type() == QVariant::Int ||
        value.type() == QVariant::LongLong) {
        const double v = value.toDouble();
        return std::isfinite(v) ? v : 0.0;
    }
    double out = 0.0;
    return parseNumber(textOf(value), &out) ? out : 0.0;
}

// Worked in paise so that the difference is exact: a net of 1180.00 with taxable 1000.00 and tax
// 179.50 gives 118000 - 100000 - 17950 = 50 paise, shown as "+0.50".
Paise GstDocument::roundOff() const {
    return to_paise(net) - to_paise(taxable) - to_paise(totalTax);
}

// A blank or all-white-space text prints as "N/A"; any other text is returned untrimmed.
QString orNA(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("N/A") : text;
}

QString printedFirmState(const QVariantMap& firm) { return firmStateNameOf(firm).toUpper(); }

QString printedPlaceOfSupply(const LedgerRecord* party, bool inter_state, const QVariantMap& firm,
                             const QString& firmState) {
    // A missing party is read as empty details, so the place of supply then comes from the firm's
    // state and the inter-state flag alone.
    const PartyDetails kept = party ? party_details_of(*party) : PartyDetails();
    return orNA(place_of_supply(kept, inter_state, firmState, firmStateCodeOf(firm)).toUpper());
}

// Within a state the rate is shown as two equal halves, one for CGST and one for SGST (18 gives
// two halves of 9 joined by " + "); across states it is shown whole.
QString gstRateLabel(double rate, bool intraState) {
    if (intraState) {
        const QString half = fixed(rate / 2, 1) + QLatin1Char('%');
        return half + QStringLiteral(" + ") + half;
    }
    return fixed(rate, 1) + QLatin1Char('%');
}

// Finds what the stored taxable value and tax hold beyond the rows' sums. There is none when the
// taxable rest is zero or below or the tax rest is negative. For a taxable rest of 100000 paise
// and a tax rest of 18000, the rate is round(18000 * 10000 / 100000) / 100 = 18.00.
std::optional<UnitemisedRest> unitemised_rest(const QString& items, double rowsTaxable,
                                              double rowsGst, double storedTaxable,
                                              double storedGst) {
    const Paise taxable = to_paise(storedTaxable) - to_paise(rowsTaxable);
    const Paise gst = to_paise(storedGst) - to_paise(rowsGst);
    if (taxable <= 0 || gst < 0) return std::nullopt;

    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    static const QRegularExpression serialLine(QStringLiteral("^serial no:"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList words;
    for (const QString& raw : splitLines(items)) {
        const QString line = raw.trimmed();
        // Blank lines, lines holding any digit and "Serial No:" lines are left out, so only bare
        // text lines make up the description; when none remain it reads "N/A".
        if (line.isEmpty() || line.contains(digit) || serialLine.match(line).hasMatch()) continue;
        words << line;
    }
    UnitemisedRest rest;
    rest.description = words.isEmpty() ? QStringLiteral("N/A") : words.join(QStringLiteral(", "));
    rest.taxable = rupees_of(taxable);
    rest.gst = rupees_of(gst);
    rest.gst_rate =
        std::round(static_cast<double>(gst) * 10000.0 / static_cast<double>(taxable)) / 100.0;
    return rest;
}

// Rows are grouped by the exact HSN text and the exact rate value, in the order each pair first
// appears, with the taxable values and taxes summed per group.
std::vector<GstAnalysisRow> gstAnalysis(const std::vector<GstDocumentRow>& rows) {
    std::vector<GstAnalysisRow> out;
    for (const GstDocumentRow& line : rows) {
        const auto it = std::find_if(out.begin(), out.end(), [&](const GstAnalysisRow& r) {
            return r.hsn == line.hsn && r.rate == line.gst_rate;
        });
        if (it != out.end()) {
            it->taxable += line.taxable;
            it->gst += line.gst;
        } else {
            out.push_back({line.hsn, line.gst_rate, line.taxable, line.gst});
        }
    }
    return out;
}

// Each helper sets the font before drawing. Callers that follow with bare drawString calls rely on
// the font left set here.
void GstBlocks::text(const QString& font, double size, double x, double y, const QString& s) {
    c_.setFont(font, size);
    c_.drawString(x, y, s);
}

void GstBlocks::rightText(const QString& font, double size, double x, double y, const QString& s) {
    c_.setFont(font, size);
    c_.drawRightString(x, y, s);
}

void GstBlocks::centredText(const QString& font, double size, double y, const QString& s) {
    c_.setFont(font, size);
    c_.drawCentredString(kPageWidthMm / 2, y, s);
}

// Spans the full inner width, from the border's left edge to its right edge.
void GstBlocks::rule(double y) { c_.line(10, y, 200, y); }

void GstBlocks::border() {
    c_.setLineWidth(kHeaderLineWidth);
    c_.setStrokeColor({});
    // The border runs from 10 to 200 mm across and from 10 to 287 mm up.
    c_.rect(10, 10, 190, 277);
}

// Draws the wrapped lines gap apart and returns the baseline of the last one: three lines from y
// 220 with a gap of 4 end at 212, and a single line returns y.
double GstBlocks::wrapped(double x, double y, const QString& s, const QString& font, double size,
                          double gap, double widthMm) {
    const QStringList lines = wrap_pdf_text(s, font, size, mm(widthMm));
    c_.setFont(font, size);
    for (int i = 0; i < lines.size(); ++i) c_.drawString(x, y - i * gap, lines[i]);
    return y - (lines.size() - 1) * gap;
}

// A first page is marked "Original Copy" alone; later pages add their page number.
void GstBlocks::head(const QString& title, int pageNumber, double small) {
    border();
    text(kHelvetica, 8, 12, 282, QStringLiteral("GSTIN: ") + d_.firmGstin);
    rightText(kHelvetica, 8, 198, 282,
              pageNumber <= 1 ? QStringLiteral("Original Copy")
                              : QStringLiteral("Original Copy | Page %1").arg(pageNumber));
    centredText(kHelveticaBold, 12, 277, title);
    centredText(kHelveticaBold, 18, 267, d_.firmName);
    centredText(kHelvetica, small, 262, d_.firmAddress);
    centredText(kHelvetica, small, 257, d_.firmState + QStringLiteral(" | Mob: ") + d_.mobile);
    rule(252);
}

// A value starts at valueX unless its label reaches past that: a label ending at 37 mm with valueX
// 35 puts the value at 38. Each pair of details is drawn 6 mm below the one before.
void GstBlocks::details(double y) {
    const auto detail = [this](double x, double valueX, double y, const GstDetail& d) {
        text(kHelveticaBold, 9, x, y, d.label);
        const double labelEnd = x + c_.stringWidth(d.label, kHelveticaBold, 9) / kPointsPerMm;
        text(kHelvetica, 9, std::max(valueX, labelEnd + kLabelGapMm), y,
             QStringLiteral(": ") + d.value);
    };
    for (const GstDetailRow& row : d_.details) {
        detail(12, 35, y, row.left);
        detail(110, 140, y, row.right);
        y -= 6;
    }
}

// The headings' x positions match the columns drawn by rowColumns. The thin line width set last
// applies to the table rules drawn after.
void GstBlocks::tableHeader(double h) {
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
}

// The first call sets Helvetica 9 for the bare drawString calls after it. The Total column is
// taxable value plus tax.
void GstBlocks::rowColumns(double y, int number, const QString& firstLine,
                           const GstDocumentRow& row) {
    text(kHelvetica, 9, 12, y, QString::number(number));
    c_.drawString(22, y, firstLine);
    c_.drawString(82, y, row.hsn);
    c_.drawRightString(113, y, row.qty);
    c_.drawString(117, y, row.unit);
    c_.drawRightString(148, y, fixed(row.rate));
    c_.drawRightString(173, y, fixed(row.taxable));
    c_.drawRightString(199, y, fixed(row.taxable + row.gst));
}

void GstBlocks::closeTable(double top, double t) {
    rule(t);
    for (double x : kColumnRules) c_.line(x, top, x, t);
}

// Draws the amount in words on the left and the summary at summaryX, then the note and place of
// supply, and returns the lowest baseline used on the left. The summary lines are 5 mm apart.
// Setting the bold font after "Round Off" keeps "Grand Total" bold whether or not the round-off
// line is drawn, and summaryEnd moves it down 5 mm when it is.
double GstBlocks::amountAndSummary(double s) {
    text(kHelveticaBold, 9, 12, s, QStringLiteral("Amount Chargeable (in words):"));
    const double wordsEnd = wrapped(12, s - 4, amountInWords(d_.net) + QStringLiteral(" only"),
                                    kHelvetica, 8, 4, d_.wordsWidthMm);

    const double x = d_.summaryX;
    text(kHelveticaBold, 9, x, s, QStringLiteral("Summary"));
    text(kHelvetica, 8, x, s - 5, QStringLiteral("Taxable Value: ") + fixed(d_.taxable));
    c_.drawString(x, s - 10, QStringLiteral("CGST: ") + fixed(d_.cgst));
    c_.drawString(x, s - 15, QStringLiteral("SGST: ") + fixed(d_.sgst));
    c_.drawString(x, s - 20, QStringLiteral("IGST: ") + fixed(d_.igst));
    text(kHelveticaBold, 8, x, s - 25, QStringLiteral("Total Tax: ") + fixed(d_.totalTax));
    // Taxable value and tax add up to the Grand Total only with the rounding shown between them.
    if (const Paise round = d_.roundOff()) {
        const QString sign = round > 0 ? QStringLiteral("+") : QStringLiteral("-");
        text(kHelvetica, 8, x, s - 30,
             QStringLiteral("Round Off: ") + sign + fixed(rupees_of(round > 0 ? round : -round)));
        c_.setFont(kHelveticaBold, 8);
    }
    c_.drawString(x, summaryEnd(s), QStringLiteral("Grand Total: INR ") + fixed(d_.net));

    // Words of three lines or more would run into the two lines under them: those then follow
    // the words instead.
    const double first = std::min(s - 12, wordsEnd - 4);
    // One or two lines of words end at s-4 or s-8, so the note stays at s-12; three lines end at
    // s-12 and push it to s-16.
    text(kHelvetica, 8, 12, first, d_.noteLabel);
    const double labelEnd = 12 + c_.stringWidth(d_.noteLabel, kHelvetica, 8) / kPointsPerMm;
    c_.drawString(std::max(d_.noteValueX, labelEnd + kLabelGapMm), first, d_.noteValue);
    c_.drawString(12, first - 5, QStringLiteral("Place of Supply:"));
    c_.drawString(35, first - 5, d_.placeOfSupply);
    return std::min(wordsEnd, first - 5);
}

// The extra drop of the Grand Total line when a round-off line sits above it.
double GstBlocks::roundOffDrop() const { return d_.roundOff() != 0 ? 5.0 : 0.0; }

// The baseline of the Grand Total line: s-30, or s-35 with a round-off.
double GstBlocks::summaryEnd(double s) const { return s - 30 - roundOffDrop(); }

// Draws the heading and the column titles (CGST and SGST within a state, IGST otherwise) and
// returns the first row's baseline, 13 mm below g.
double GstBlocks::analysisHead(double g) {
    text(kHelveticaBold, 8, 12, g, QStringLiteral("GST Tax Analysis Summary:"));
    c_.line(10, g - 5, 130, g - 5);
    c_.setFont(kHelveticaBold, 7);
    const double h = g - 9;
    c_.drawString(12, h, QStringLiteral("HSN"));
    c_.drawString(35, h, QStringLiteral("Taxable Val"));
    if (d_.intraState) {
        c_.drawString(60, h, QStringLiteral("CGST"));
        c_.drawString(85, h, QStringLiteral("SGST"));
    } else {
        c_.drawString(75, h, QStringLiteral("IGST"));
    }
    c_.drawString(110, h, QStringLiteral("Total Tax"));
    return g - 13;
}

// A group's tax is rounded to the paisa once and split by the books' rule, so its CGST and SGST
// add up to its total tax as the postings' halves do.
void GstBlocks::analysisRow(double g, const GstAnalysisRow& row) {
    const Paise tax = to_paise(row.gst);
    const GstParts parts = split_gst(tax, !d_.intraState);
    c_.setFont(kHelvetica, 7);
    c_.drawString(12, g, row.hsn);
    c_.drawString(35, g, fixed(row.taxable));
    if (d_.intraState) {
        const QString rate = fixed(row.rate / 2, 1) + QStringLiteral("%: ");
        c_.drawString(60, g, rate + fixed(rupees_of(parts.cgst)));
        c_.drawString(85, g, rate + fixed(rupees_of(parts.sgst)));
    } else {
        // With shortestInterRate set, the rate is written by withFraction; otherwise with one
        // decimal.
        const QString rate = d_.shortestInterRate ? withFraction(row.rate) : fixed(row.rate, 1);
        c_.drawString(75, g, rate + QStringLiteral("%: ") + fixed(rupees_of(parts.igst)));
    }
    c_.drawString(110, g, fixed(rupees_of(tax)));
}

// The footer sits in the bottom 25 mm, from 35 down to 12 mm, under kSummaryFloor, so blocks that
// keep above that floor never meet it.
void GstBlocks::footer() {
    c_.setLineWidth(kTableLineWidth);
    rule(35);
    text(kHelveticaBold, 8, 12, 30, QStringLiteral("Terms & Conditions:"));
    text(kHelvetica, 7, 12, 26, d_.term1);
    c_.drawString(
        12, 22, QStringLiteral("2. Subject to ") + d_.firmState + QStringLiteral(" Jurisdiction."));
    text(kHelveticaBold, 8, 95, 30, QStringLiteral("Bank Details:"));
    text(kHelvetica, 7, 95, 26, QStringLiteral("Acc Name: ") + d_.bankName);
    c_.drawString(95, 22, QStringLiteral("Acc No: ") + orNA(d_.bankAccount));
    QStringList branch;
    if (!d_.bankBranch.isEmpty()) branch << QStringLiteral("Branch: ") + d_.bankBranch;
    if (!d_.bankIfsc.isEmpty()) branch << QStringLiteral("IFSC: ") + d_.bankIfsc;
    c_.drawString(
        95, 18,
        branch.isEmpty() ? QStringLiteral("IFSC: N/A") : branch.join(QStringLiteral(" | ")));
    rightText(kHelveticaBold, 9, 195, 15, QStringLiteral("For ") + d_.firmName);
    // Inside the border, which runs at 10 mm.
    rightText(kHelvetica, 8, 195, 12, QStringLiteral("Authorised Signatory"));
}

namespace {

// Flows one document down the pages. y_ is the baseline for the next item row, tableTop_ is the
// top of the current page's table, and leftEnd_ is where the amount block's left side ended. The
// steps must run in the order draw() gives, since each one reads the position the one before left.
class InvoiceLayout {
public:
    InvoiceLayout(PdfCanvas& canvas, const GstDocument& doc, const QString& summaryTitle,
                  const QString& analysisTitle)
        : c_(canvas),
          d_(doc),
          b_(canvas, doc),
          summaryTitle_(summaryTitle),
          analysisTitle_(analysisTitle),
          analysis_(gstAnalysis(doc.rows)) {}

    // The table is closed 3 mm above the baseline that comes after the last row, and the summary,
    // the analysis and the footer follow from there; the footer always lands on the last page
    // drawn.
    void draw() {
        tableHeader(header(d_.title));
        rows();
        const double t = y_ + 3;
        b_.closeTable(tableTop_, t);
        const double s = summary(t);
        analysis(s);
        b_.footer();
    }

private:
    // The page head, the details and both parties; the y of the table header. Page 1 sets the
    // address and state line in 9 pt, later pages in 8 pt.
    double header(const QString& title) {
        // Drawn again on every page started for the table, the summary or continued analysis rows,
        // so every such page carries the full head and both parties.
        const int page = c_.pageNumber();
        b_.head(title, page, page == 1 ? 9 : 8);
        b_.details(245);
        b_.rule(232);
        b_.text(kHelveticaBold, 10, 12, 226, d_.ownLabel);
        b_.text(kHelveticaBold, 10, 110, 226, d_.partyLabel);
        double left = b_.wrapped(12, 220, d_.firmName, kHelveticaBold, 9, 4.5, 86);
        left = b_.wrapped(12, left - 5, orNA(d_.firmAddress), kHelvetica, 8, 4, 86);
        left = b_.wrapped(12, left - 5, QStringLiteral("GSTIN: ") + orNA(d_.firmGstin), kHelvetica,
                          8, 4, 86);
        double right = b_.wrapped(110, 220, d_.partyName, kHelveticaBold, 9, 4.5, 88);
        right = b_.wrapped(110, right - 5, d_.partyAddress, kHelvetica, 8, 4, 88);
        right = b_.wrapped(110, right - 5, QStringLiteral("GSTIN/UIN: ") + d_.partyGstin,
                           kHelvetica, 8, 4, 88);
        // The lower of the two columns sets the rule 8 mm below it and the table header 13 mm
        // below it.
        const double e = std::min(left, right);
        b_.rule(e - 8);
        return e - 13;
    }

    void tableHeader(double h) {
        b_.tableHeader(h);
        // The table top, where the column rules start, is 6 mm above the header baseline; the
        // first row goes 8 mm below it.
        tableTop_ = h + 6;
        y_ = h - 8;
    }

    void rows() {
        int number = 0;
        for (const GstDocumentRow& row : d_.rows) {
            ++number;
            // A row without a name is printed as "Ledger Entry".
            const QString name = row.name.isEmpty() ? QStringLiteral("Ledger Entry") : row.name;
            const QStringList description = wrap_pdf_text(name, kHelvetica, 9, mm(56));
            QStringList serialLines;
            if (!row.serials.isEmpty()) {
                serialLines = wrap_pdf_text(
                    QStringLiteral("Serial No: ") + row.serials.join(QStringLiteral(", ")),
                    kHelvetica, 7, mm(56));
            }
            const int textLines = description.size() + serialLines.size();
            // A row is 4 mm per text line plus 5 mm for its GST line and spacing, and never less
            // than 9. One name line and no serials gives 9; two name lines and one serial line
            // give 3 * 4 + 5 = 17.
            const double height = std::max(9.0, textLines * 4.0 + 5.0);
            // A row that would reach below the table floor starts a new page with its own head and
            // table header. The table on the earlier page is left without its closing rules.
            if (y_ - height < kTableFloor) {
                c_.newPage();
                tableHeader(header(d_.title));
            }

            b_.rowColumns(y_, number, description.front(), row);
            c_.setFont(kHelvetica, 9);
            for (int i = 1; i < description.size(); ++i) {
                c_.drawString(22, y_ - i * 4.0, description[i]);
            }
            c_.setFont(kHelvetica, 7);
            for (int i = 0; i < serialLines.size(); ++i) {
                c_.drawString(22, y_ - (description.size() + i) * 4.0, serialLines[i]);
            }
            // The GST rate line goes under the last text line, 4 mm below it.
            c_.drawString(22, y_ - textLines * 4.0,
                          QStringLiteral("(GST: ") + gstRateLabel(row.gst_rate, d_.intraState) +
                              QLatin1Char(')'));
            y_ -= height;
        }
    }

    // The amount in words and the tax summary, on a page of their own when the room left
    // cannot hold them and the analysis; the y they start at, and where the analysis may start.
    double summary(double t) {
        // The block needs 78 mm plus 5 per analysis group (at least one) plus any round-off drop.
        // Three groups and no round-off need 93 mm, so from t 150 the check is 150 - 10 - 93 = 47,
        // which is not below 41, and the block stays on the page.
        const int keys = std::max<int>(1, static_cast<int>(analysis_.size()));
        if (t - 10 - (78 + 5 * keys + b_.roundOffDrop()) < kSummaryFloor) {
            c_.newPage();
            // The new page's head stands in for the closed table, 6 mm above where its table
            // header would go.
            t = header(summaryTitle_) + 6;
        }
        const double s = t - 10;
        leftEnd_ = b_.amountAndSummary(s);
        return s;
    }

    // The GST analysis by HSN and rate, continued on further pages as needed.
    void analysis(double s) {
        // The analysis starts 6 mm below whichever ends lower, the left side of the amount block
        // or the Grand Total line.
        double g = std::min(leftEnd_, b_.summaryEnd(s)) - 6;
        if (g < kAnalysisStartFloor) {
            c_.newPage();
            // A page started here has only the border, not the head; the analysis then starts near
            // its top.
            b_.border();
            c_.setLineWidth(kTableLineWidth);
            g = 277;
        }
        g = b_.analysisHead(g);
        for (const GstAnalysisRow& row : analysis_) {
            // Once a row would fall below the floor, the next rows continue on a page with the
            // full head and a "continued" label.
            if (g < kSummaryFloor) {
                c_.newPage();
                const double top = header(analysisTitle_);
                b_.text(kHelveticaBold, 8, 12, top,
                        QStringLiteral("GST Tax Analysis Summary (continued):"));
                g = top - 8;
            }
            b_.analysisRow(g, row);
            g -= 5;
        }
        // When the last row has left the cursor below the floor, a fresh page with the summary
        // title is started, and the footer is drawn there.
        if (g < kSummaryFloor) {
            c_.newPage();
            header(summaryTitle_);
        }
    }

    // The canvas and document are held by reference and must outlive the layout; b_ draws on the
    // same canvas with the same document.
    PdfCanvas& c_;
    const GstDocument& d_;
    GstBlocks b_;
    const QString summaryTitle_;
    const QString analysisTitle_;
    const std::vector<GstAnalysisRow> analysis_;
    double tableTop_ = 0.0;
    double y_ = 0.0;
    double leftEnd_ = 0.0;
};

}  // namespace

// summaryTitle heads pages started for the summary and for the footer, analysisTitle heads pages
// of continued analysis rows, and table pages carry the document's own title.
void draw_gst_invoice(PdfCanvas& canvas, const GstDocument& doc, const QString& summaryTitle,
                      const QString& analysisTitle) {
    InvoiceLayout(canvas, doc, summaryTitle, analysisTitle).draw();
}

}  // namespace zubo::pdf
