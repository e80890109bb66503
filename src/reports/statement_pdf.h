// The shown report printed as an A4 statement: the firm's heading, the report and its period,
// the table with its header repeated on every page, the total line and the footer. It prints
// every row of the table (the page's filters aside) as displayed, the rupee sign as "Rs. ".
// Drawn on the canvas interface only; the page writes it to Documents and opens it.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

#include "pdf/pdf_canvas.h"
#include "reports/report_period.h"
#include "reports/report_table.h"

namespace zubo::reports {

// The statement's own line breaking, in the base-14 font at the size, to `max_width` points:
// the text split at its line breaks, each part's words (runs without blanks) laid on a line while
// the line stays within the width, a word wider than the width alone on its line (not cut), runs
// of blanks as one. A text without words has no lines.
QStringList wrap_statement_text(const QString& text, const QString& font, double size,
                                double max_width);

struct StatementColumn {
    double width = 0.0;  // mm
    pdf::TextAlign align = pdf::TextAlign::Left;
};
// The columns of a report's statement: its own widths and alignments when it has an entry of
// that many columns, else the 180 mm shared equally, every column left-aligned.
std::vector<StatementColumn> statement_columns(const QString& report, int column_count);

struct StatementDocument {
    // The session record: "firm_name", "address", "gstin", "mobile".
    QVariantMap firm;
    QString report;
    // "Account: {ledger}" or "Item: {item}"; empty for the other reports.
    QString subject;
    Period period;
    QStringList headers;            // the printed columns
    std::vector<QStringList> rows;  // every row of the table, in order
    QString total_text;
};

// The document of the shown table: the columns but a last "Actions", every row.
StatementDocument statement_from_table(const ReportTable& table, const QString& report,
                                       const QString& ledger_text, const QString& item_text,
                                       const Period& period, const QVariantMap& firm);

// Draws the statement from the canvas's current (empty) page on.
void draw_statement(pdf::PdfCanvas& canvas, const StatementDocument& statement);

// Draws the statement and writes it to the path (its folder created when missing), replacing an
// older file. Throws ZuboError when it cannot be written.
void write_statement_pdf(const StatementDocument& statement, const QString& path);

}  // namespace zubo::reports
