// A built report as the reports page shows it: header texts, rows of cells (text, shading,
// bold), the payload of each row, the total line and how the columns are sized. Report bodies
// build one of these without a window; the page only renders it, and the filters, cards and
// exports read its texts.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <initializer_list>
#include <utility>
#include <vector>

namespace zubo::reports {

struct ReportCell {
    QString text;
    QString background;  // "#e6f4ea"; empty: the table's own
    QString foreground;  // empty: the table's own
    bool bold = false;
};

// The map on a row's first column that drill-down and the row actions read. Its kinds:
//   back row     {back_to_months: true}
//   month row    {report_type, month_key}
//   party row    {ledger_name}
//   voucher row  {ref_no, row_type}
struct ReportRow {
    std::vector<ReportCell> cells;
    QVariantMap payload;
};

// How the columns share the width: every column stretches, or the named ones stretch and the
// others keep a fixed width (before display scaling), 100 when not named.
struct ColumnSizing {
    bool all_stretch = false;
    std::vector<int> stretch;
    std::vector<std::pair<int, int>> fixed;  // column, width
    int width_of(int column) const {
        for (const auto& f : fixed)
            if (f.first == column) return f.second;
        return 100;
    }
    bool stretches(int column) const {
        if (all_stretch) return true;
        for (int c : stretch)
            if (c == column) return true;
        return false;
    }
};

struct ReportTable {
    QStringList headers;
    std::vector<ReportRow> rows;
    QString total_text = QStringLiteral("Total Amount: Rs. 0.00");
    ColumnSizing sizing;

    const QString& text(std::size_t row, int column) const {
        static const QString kEmpty;
        const auto& cells = rows[row].cells;
        return column >= 0 && static_cast<std::size_t>(column) < cells.size() ? cells[column].text
                                                                              : kEmpty;
    }
};

// A row of plain texts.
ReportRow textRow(const QStringList& texts, const QVariantMap& payload = {});
// The same from texts written in place, without a list made for them first (a statement makes
// one row per entry).
ReportRow textRow(std::initializer_list<QString> texts, const QVariantMap& payload = {});

// The payload of a row normalised to its kind: the first kind whose keys it fills (back row,
// month row, party row, voucher row), as a fresh map of texts (the back-row flag as true); an
// empty map when it fits none.
QVariantMap normalized_payload(const QVariant& payload);

// Payload builders.
QVariantMap backRowPayload();
QVariantMap monthRowPayload(const QString& report, const QString& month_key);
QVariantMap voucherRowPayload(const QString& ref_no, const QString& row_type);

}  // namespace zubo::reports
