/*
 * Lays out a report as a PDF statement: a letterhead, a table header, wrapped rows that break
 * across pages, a total line and a footer. statement_from_table copies a report table's columns
 * into a StatementDocument; draw_statement runs Layout in the fixed order pageHeader, tableHeader,
 * each row, total, footer; write_statement_pdf draws onto a HaruCanvas, creates the target folder
 * and saves. Layout keeps y, the top edge of the next row, measured upward from the bottom edge,
 * so it falls as rows are drawn. Each page break inside the table goes through continueOnNewPage,
 * which redraws both headers and resets y.
 */
#include "reports/statement_pdf.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "common/document_errors.h"
#include "common/errors.h"
#include "pdf/base14_metrics.h"
#include "pdf/gst_document.h"
#include "pdf/haru_canvas.h"
#include "reports/report_export.h"

namespace zubo::reports {

namespace {

using pdf::kHelvetica;
using pdf::kHelveticaBold;
using pdf::kHelveticaOblique;
using pdf::PdfCanvas;
using pdf::PdfColor;
using pdf::TextAlign;

// Positions are designed from the top edge; the canvas measures from the bottom.
constexpr double top(double fromTop) { return pdf::kPageHeightMm - fromTop; }

constexpr double kLeft = 15.0;
constexpr double kRight = 195.0;
// 180 wide; every width list in columnTable adds up to exactly this.
constexpr double kTableWidth = kRight - kLeft;
// A row, and the total, keep this far from the bottom edge; closer, a new page begins.
constexpr double kBottomLimit = 20.0;
constexpr double kTableTop = top(48.0);
constexpr double kHeaderHeight = 9.0;
// Rows begin under a header band 9 tall whose top sits 48 below the page's top edge.
constexpr double kRowsTop = kTableTop - kHeaderHeight;
constexpr double kMinRowHeight = 7.0;
constexpr double kRowLineStep = 3.8;  // height a line adds to its row
constexpr double kRowPadding = 2.0;
constexpr double kFirstBaseline = 4.2;  // below a cell's top
constexpr double kCellLineStep = 3.6;
constexpr double kCellInset = 1.5;
constexpr double kCellFontSize = 8.0;
constexpr double kHeaderFontSize = 8.5;
// Rounding of the running height must not push a row that fits exactly onto the next page.
constexpr double kSlack = 1e-6;

PdfColor colour(const char* hex) { return PdfColor::fromHex(QLatin1String(hex)); }

// Examples: 1 line gives max(7, 5.8) = 7; 2 lines give 9.6; a row with every cell empty (0 lines)
// still takes 7.
double rowHeight(int lines) { return std::max(kMinRowHeight, lines * kRowLineStep + kRowPadding); }

struct Layout {
    PdfCanvas& c;
    const StatementDocument& s;
    std::vector<StatementColumn> columns;
    std::vector<double> left;  // each column's left edge
    double y = kRowsTop;       // top edge of the next row

    Layout(PdfCanvas& canvas, const StatementDocument& statement)
        : c(canvas),
          s(statement),
          columns(statement_columns(statement.report, statement.headers.size())) {
        // Left edges accumulate from kLeft, so with widths summing to 180 the last column ends at
        // kRight.
        double x = kLeft;
        for (const StatementColumn& col : columns) {
            left.push_back(x);
            x += col.width;
        }
    }

    void text(const QString& font, double size, double x, double baseline, const QString& t,
              TextAlign align = TextAlign::Left) {
        c.setFont(font, size);
        c.drawText(x, baseline, t, align);
    }

    void rule(double width, const char* hex, double atY) {
        c.setLineWidth(width);
        c.setStrokeColor(colour(hex));
        c.line(kLeft, atY, kRight, atY);
    }

    // The anchor of a cell's lines for its alignment.
    double anchor(std::size_t column) const {
        // Right-aligned text ends 1.5 inside the right edge, left-aligned text starts 1.5 inside
        // the left edge, and centred text sits on the middle.
        const StatementColumn& col = columns[column];
        switch (col.align) {
            case TextAlign::Right:
                return left[column] + col.width - kCellInset;
            case TextAlign::Centre:
                return left[column] + col.width / 2;
            case TextAlign::Left:
                break;
        }
        return left[column] + kCellInset;
    }

    // Less 3, the inset on both sides, converted by pdf::mm for the width measurement.
    double wrapWidth(std::size_t column) const { return pdf::mm(columns[column].width - 3.0); }

    void pageHeader() {
        const QString firm = pdf::sessionText(s.firm, "firm_name",
                                              QStringLiteral("ZUBO TOQ Powered by ZUBO HARVELO"));
        const QString address =
            pdf::sessionText(s.firm, "address", QStringLiteral("Business Address"));
        const QString gstin = pdf::sessionText(s.firm, "gstin", QStringLiteral("N/A"));
        const QString mobile = pdf::sessionText(s.firm, "mobile", QStringLiteral("N/A"));
        c.setFillColor(colour("#0F172A"));
        text(kHelveticaBold, 17, kLeft, top(16), firm.toUpper());
        text(kHelvetica, 8, kLeft, top(21),
             address + QStringLiteral(" | GSTIN: ") + gstin + QStringLiteral(" | Mob: ") + mobile);
        rule(0.8, "#0F172A", top(23));
        text(kHelveticaBold, 11, kLeft, top(31), s.report.toUpper());
        if (!s.subject.isEmpty()) text(kHelveticaBold, 11, kLeft, top(39), s.subject);
        const QString format = QStringLiteral("dd-MM-yyyy");
        text(kHelvetica, 9, kRight, top(39),
             QStringLiteral("Period: ") + s.period.from.toString(format) + QStringLiteral(" to ") +
                 s.period.to.toString(format),
             TextAlign::Right);
        rule(0.5, "#CBD5E1", top(43));
    }

    void tableHeader() {
        c.setFillColor(colour("#F8FAFC"));
        // The band begins 1 above kTableTop and reaches down to kRowsTop + 1.
        c.rect(kLeft, kTableTop + 1 - kHeaderHeight, kTableWidth, kHeaderHeight, false, true);
        c.setFillColor(colour("#0F172A"));
        c.setFont(kHelveticaBold, kHeaderFontSize);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const QStringList lines =
                wrap_statement_text(clean_rupee(s.headers[static_cast<int>(i)]), kHelveticaBold,
                                    kHeaderFontSize, wrapWidth(i));
            // Only the first wrapped line of a header is drawn, so a header wider than its column
            // shows only its opening words.
            if (!lines.isEmpty())
                c.drawText(anchor(i), kTableTop - kFirstBaseline, lines.first(), columns[i].align);
        }
        rule(0.4, "#CBD5E1", kRowsTop);
        // Every fresh page restarts the rows directly under the header rule.
        y = kRowsTop;
    }

    void continueOnNewPage() {
        c.newPage();
        pageHeader();
        tableHeader();
    }

    // Lines [from, to) of every cell of a row, as one band of the given height at y.
    void rowBand(const std::vector<QStringList>& cells, int from, int to, double height) {
        c.setFillColor(colour("#0F172A"));
        c.setFont(kHelvetica, kCellFontSize);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const double x = anchor(i);
            // Cells with fewer lines than the band simply stop early; the band's height comes from
            // the tallest cell.
            const int last = std::min(to, static_cast<int>(cells[i].size()));
            for (int line = from; line < last; ++line)
                c.drawText(x, y - kFirstBaseline - (line - from) * kCellLineStep, cells[i][line],
                           columns[i].align);
        }
        // The separator is drawn at the band's new bottom edge.
        y -= height;
        rule(0.25, "#E2E8F0", y);
    }

    void row(const QStringList& texts) {
        std::vector<QStringList> cells;
        cells.reserve(columns.size());
        int lines = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int col = static_cast<int>(i);
            // Missing texts become empty cells, so a short row still fills every column.
            cells.push_back(
                wrap_statement_text(clean_rupee(col < texts.size() ? texts[col] : QString()),
                                    kHelvetica, kCellFontSize, wrapWidth(i)));
            lines = std::max(lines, static_cast<int>(cells.back().size()));
        }
        // The height a row can use on a page holding nothing but the headers.
        const double freshPage = kRowsTop - kBottomLimit;
        int from = 0;
        for (;;) {
            const double height = rowHeight(lines - from);
            // Fits on the current page: draw the rest of the row and finish.
            if (y - height >= kBottomLimit - kSlack) {
                rowBand(cells, from, lines, height);
                return;
            }
            // A row that fits a page of its own begins one; a taller row fills what is left of
            // this page and continues under the headers of the next, never past the bottom.
            if (height <= freshPage + kSlack) {
                continueOnNewPage();
                continue;
            }
            // Whole lines that fit above the limit. Example: with y 50, (50 - 20 - 2) / 3.8 = 7.37
            // gives 7 lines, and rowHeight(7) = 28.6 fits within 30.
            const int fit = static_cast<int>(
                std::floor((y - kBottomLimit - kRowPadding + kSlack) / kRowLineStep));
            // The 7 minimum can defeat fit: with 6 left above the limit fit is 1, but rowHeight(1)
            // = 7 exceeds 6, so the page is abandoned.
            if (fit < 1 || rowHeight(fit) > y - kBottomLimit + kSlack) {
                continueOnNewPage();
                continue;
            }
            rowBand(cells, from, from + fit, rowHeight(fit));
            from += fit;
            // The remaining lines are tried again under the next page's headers on the following
            // pass.
            continueOnNewPage();
        }
    }

    void total() {
        // The total sits 8 below the last row; when that falls under the limit it moves to a new
        // page with no table header, 25 below the top edge.
        double point = y - 8.0;
        if (point < kBottomLimit - kSlack) {
            c.newPage();
            point = top(25);
        }
        rule(0.5, "#94A3B8", point + 2.0);
        c.setFillColor(colour("#0F172A"));
        text(kHelveticaBold, 10, kRight, point - 2.0, clean_rupee(s.total_text), TextAlign::Right);
    }

    // Drawn once after the total, so only the last page carries it.
    void footer() {
        c.setFillColor(colour("#64748B"));
        text(kHelveticaOblique, 7, kRight, 10.0,
             QStringLiteral("Computer Generated Statement | Generated by ZUBO ERP"),
             TextAlign::Right);
    }
};

struct ColumnEntry {
    const char* report;
    std::vector<double> widths;
    int left;          // the first `left` columns are left-aligned, the rest right-aligned
    // Example: Journal Report with 6 columns, left 4 and lastLeft 1, aligns columns 0 to 3 left,
    // column 4 right and column 5 left.
    int lastLeft = 0;  // this many columns at the end are left-aligned again
};

const std::vector<ColumnEntry>& columnTable() {
    static const std::vector<ColumnEntry> table = {
        {"Sales Report", {18, 38, 20, 21, 21, 21, 21, 20}, 3},
        {"Purchase Report", {18, 38, 20, 21, 21, 21, 21, 20}, 3},
        {"Debit Note Report", {18, 38, 20, 21, 21, 21, 21, 20}, 3},
        {"Credit Note Report", {18, 38, 20, 21, 21, 21, 21, 20}, 3},
        {"Receipts", {22, 40, 38, 22, 36, 22}, 5},
        {"Payments", {22, 40, 38, 22, 36, 22}, 5},
        {"Journal Report", {20, 22, 40, 40, 22, 36}, 4, 1},
        {"Stock Journal Report", {20, 22, 44, 44, 22, 28}, 4, 1},
        {"Ledger Report", {20, 20, 20, 52, 22, 22, 24}, 4},
        {"Item Ledger", {20, 20, 18, 44, 22, 22, 34}, 4},
        {"GST Report", {20, 50, 22, 22, 22, 22, 22}, 2},
    };
    return table;
}

}  // namespace

QStringList wrap_statement_text(const QString& text, const QString& font, double size,
                                double max_width) {
    // Each explicit line break starts a new line; within a part, words are joined greedily while
    // the joined text fits. A word wider than max_width stays whole on its own line, and blank
    // parts add no line, so empty text gives an empty list.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList lines;
    for (const QString& part : text.split(breaks)) {
        QString line;
        for (const QString& word : part.split(blanks, Qt::SkipEmptyParts)) {
            if (line.isEmpty()) {
                line = word;
                continue;
            }
            const QString longer = line + QLatin1Char(' ') + word;
            if (pdf::base14StringWidth(longer, font, size) <= max_width) {
                line = longer;
            } else {
                lines << line;
                line = word;
            }
        }
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

std::vector<StatementColumn> statement_columns(const QString& report, int column_count) {
    std::vector<StatementColumn> columns;
    for (const ColumnEntry& e : columnTable()) {
        // An entry applies only when both the report name and the column count agree; otherwise
        // the columns share the table width equally and are all left-aligned.
        if (report != QLatin1String(e.report) || static_cast<int>(e.widths.size()) != column_count)
            continue;
        for (int i = 0; i < column_count; ++i) {
            const bool leftAligned = i < e.left || i >= column_count - e.lastLeft;
            columns.push_back({e.widths[i], leftAligned ? TextAlign::Left : TextAlign::Right});
        }
        return columns;
    }
    for (int i = 0; i < column_count; ++i)
        columns.push_back({kTableWidth / column_count, TextAlign::Left});
    return columns;
}

StatementDocument statement_from_table(const ReportTable& table, const QString& report,
                                       const QString& ledger_text, const QString& item_text,
                                       const Period& period, const QVariantMap& firm) {
    StatementDocument s;
    s.firm = firm;
    s.report = report;
    // Only these two reports carry a subject line under the title.
    if (report == QLatin1String("Ledger Report"))
        s.subject = QStringLiteral("Account: ") + ledger_text;
    else if (report == QLatin1String("Item Ledger"))
        s.subject = QStringLiteral("Item: ") + item_text;
    s.period = period;
    // Headers and every row are cut to the same column count, so cells and columns stay aligned.
    const int columns = statement_column_count(table.headers);
    s.headers = table.headers.mid(0, columns);
    s.rows.reserve(table.rows.size());
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        QStringList texts;
        for (int c = 0; c < columns; ++c) texts << table.text(r, c);
        s.rows.push_back(std::move(texts));
    }
    s.total_text = table.total_text;
    return s;
}

void draw_statement(PdfCanvas& canvas, const StatementDocument& statement) {
    Layout layout(canvas, statement);
    layout.pageHeader();
    layout.tableHeader();
    for (const QStringList& row : statement.rows) layout.row(row);
    layout.total();
    layout.footer();
}

void write_statement_pdf(const StatementDocument& statement, const QString& path) {
    pdf::HaruCanvas canvas;
    draw_statement(canvas, statement);
    // The folder is created after drawing and before saving; mkpath also succeeds when it already
    // exists.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw DocumentNotWritten(path, QStringLiteral("the folder %1 could not be created")
                                           .arg(QDir::toNativeSeparators(folder)));
    }
    canvas.save(path);
}

}  // namespace zubo::reports
