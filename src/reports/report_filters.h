// What the reports page computes from the texts of the table it shows, whatever the report:
// the quick search and amount bounds that hide rows, the four KPI cards and the sum of the
// selected rows. Nothing here reads the books.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "reports/report_table.h"

namespace zubo::reports {

// A cell's number: the text without "Rs.", "₹" and ",", trimmed; none when it does not read.
std::optional<double> cell_number(const QString& text);
// A column whose header holds "amount", "debit", "credit" or "net" (any case).
bool is_amount_header(const QString& header);
// The last row is a summary row when its first cell holds "total" in any case.
bool has_summary_row(const ReportTable& table);
// The first row leads back to the month list (a drilled month's): it is no voucher.
bool has_back_row(const ReportTable& table);

struct RowFilter {
    QString query;              // lower-cased, trimmed
    std::optional<double> min;  // none: no bound
    std::optional<double> max;
    bool empty() const { return query.isEmpty() && !min && !max; }
};
RowFilter make_row_filter(const QString& search, const QString& min_text, const QString& max_text);
// Which rows stay shown: a summary row always; another row when the query is in one of its
// cells (the "Actions" column aside) and its largest amount lies within the bounds.
std::vector<bool> visible_rows(const ReportTable& table, const RowFilter& filter);

struct KpiFigures {
    int count = 0;
    double inflow = 0.0;
    double outflow = 0.0;
    double net() const { return inflow - outflow; }
};
// The cards over the visible rows (all rows when `visible` is empty); the count takes hidden
// rows too and leaves a summary row out.
KpiFigures kpi_figures(const QString& report, const ReportTable& table,
                       const std::vector<bool>& visible = {});
// "Rs. 1,770.00"
QString kpi_money_text(double value);

// The amount cells of the given rows added ("(250.00)" counts -250).
double selected_rows_sum(const ReportTable& table, const std::vector<int>& rows);
// "Selected: 2 rows | Sum: Rs. 1,770.00"
QString selected_sum_text(int row_count, double sum);

}  // namespace zubo::reports
