/*
 * Reads the texts of a built report table to decide which rows the quick search and amount bounds
 * leave shown, to total the KPI cards and to add up the selected rows. Money texts lose "Rs.", the
 * rupee sign and commas before parseNumber reads them, and amount columns are found by words in
 * their headers. make_row_filter turns the page's three fields into a RowFilter that visible_rows
 * applies; kpi_figures then takes the resulting row flags, and selected_rows_sum takes report row
 * indices. Summary and back rows are recognised from their first cell and payload and kept out of
 * filtering and counts.
 */
#include "reports/report_filters.h"

#include <algorithm>

#include "common/numbers.h"

namespace zubo::reports {

namespace {

// "Rs. 1,770.00" loses "Rs." and the comma and is trimmed to "1770.00". Parentheses stay, so
// "(250.00)" does not read through cell_number.
QString stripMoney(QString text) {
    text.remove(QStringLiteral("Rs."));
    text.remove(QChar(0x20B9));
    text.remove(QLatin1Char(','));
    return text.trimmed();
}

// The indices of the headers is_amount_header accepts, in header order. The bounds and the
// selected sum read only these columns.
std::vector<int> amountColumns(const QStringList& headers) {
    std::vector<int> cols;
    for (int c = 0; c < headers.size(); ++c)
        if (is_amount_header(headers[c])) cols.push_back(c);
    return cols;
}

// A bound text that parseNumber does not read gives no bound rather than zero.
std::optional<double> boundOf(const QString& text) {
    double v = 0.0;
    if (!parseNumber(text.trimmed(), &v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<double> cell_number(const QString& text) {
    double v = 0.0;
    if (!parseNumber(stripMoney(text), &v)) return std::nullopt;
    return v;
}

// This is a substring match on the lower-cased header, so "Net Amount", "Debit" and any header
// merely containing one of the words all qualify.
bool is_amount_header(const QString& header) {
    const QString h = header.toLower();
    return h.contains(QLatin1String("amount")) || h.contains(QLatin1String("debit")) ||
           h.contains(QLatin1String("credit")) || h.contains(QLatin1String("net"));
}

// Only the first cell of the last row is checked, and an empty table has no summary row.
bool has_summary_row(const ReportTable& table) {
    return !table.rows.empty() && table.text(table.rows.size() - 1, 0)
                                      .contains(QLatin1String("total"), Qt::CaseInsensitive);
}

bool has_back_row(const ReportTable& table) {
    return !table.rows.empty() &&
           table.rows.front().payload.value(QStringLiteral("back_to_months")).toBool();
}

// The query is lower-cased here once, because visible_rows compares it against lower-cased cell
// texts.
RowFilter make_row_filter(const QString& search, const QString& min_text, const QString& max_text) {
    RowFilter f;
    f.query = search.toLower().trimmed();
    f.min = boundOf(min_text);
    f.max = boundOf(max_text);
    return f;
}

std::vector<bool> visible_rows(const ReportTable& table, const RowFilter& filter) {
    const std::size_t n = table.rows.size();
    std::vector<bool> shown(n, true);
    // With no query and no bounds, every row stays shown without scanning.
    if (filter.empty()) return shown;
    const std::vector<int> amounts = amountColumns(table.headers);
    // indexOf gives -1 when no header is "Actions", and then no column is skipped.
    const int actions = static_cast<int>(table.headers.indexOf(QStringLiteral("Actions")));
    const bool summary = has_summary_row(table);
    const bool bounded = filter.min || filter.max;
    for (std::size_t r = 0; r < n; ++r) {
        // The summary row keeps its initial true flag and is never tested.
        if (summary && r + 1 == n) continue;
        const auto& cells = table.rows[r].cells;
        // An empty query matches every row, leaving only the bounds to decide.
        bool match = filter.query.isEmpty();
        for (int c = 0; !match && c < static_cast<int>(cells.size()); ++c) {
            if (c == actions) continue;
            match = cells[c].text.toLower().contains(filter.query);
        }
        // The row's largest readable amount must lie within both bounds, inclusive, and a row with
        // no readable amount is hidden whenever a bound is set. For example, debit 500 and credit
        // 1,200 with a minimum of 1000 keep the row, since 1200 is the largest.
        if (match && bounded) {
            std::optional<double> largest;
            for (int c : amounts) {
                const std::optional<double> v = cell_number(table.text(r, c));
                if (v && (!largest || *v > *largest)) largest = v;
            }
            match = largest && !(filter.min && *largest < *filter.min) &&
                    !(filter.max && *largest > *filter.max);
        }
        shown[r] = match;
    }
    return shown;
}

KpiFigures kpi_figures(const QString& report, const ReportTable& table,
                       const std::vector<bool>& visible) {
    KpiFigures k;
    const std::size_t total = table.rows.size();
    // The count ignores visibility and excludes the summary and back rows. Ten rows with a total
    // row and a back row count 8.
    const std::size_t counted = has_summary_row(table) ? total - 1 : total;
    const std::size_t first = has_back_row(table) ? 1 : 0;
    k.count = static_cast<int>(counted > first ? counted - first : 0);

    // The last header containing each word wins. Because of the else-if, "Debit Amount" is taken
    // as debit, never as amount.
    int debit = -1, credit = -1, amount = -1;
    for (int c = 0; c < table.headers.size(); ++c) {
        const QString h = table.headers[c].toLower();
        if (h.contains(QLatin1String("debit"))) {
            debit = c;
        } else if (h.contains(QLatin1String("credit"))) {
            credit = c;
        } else if (h.contains(QLatin1String("amount")) || h.contains(QLatin1String("net"))) {
            amount = c;
        }
    }
    // Without any money column, only the count is filled.
    if (debit < 0 && credit < 0 && amount < 0) return k;

    // With a single amount column, the report name fixes the side. Other reports split by sign,
    // adding a negative value to outflow as a positive one.
    enum class Side { Inflow, Outflow, BySign };
    Side side = Side::BySign;
    if (report == QLatin1String("Sales Report") || report == QLatin1String("Receipts") ||
        report == QLatin1String("Debit Note Report")) {
        side = Side::Inflow;
    } else if (report == QLatin1String("Purchase Report") || report == QLatin1String("Payments") ||
               report == QLatin1String("Credit Note Report")) {
        side = Side::Outflow;
    }
    // An empty cell counts 0; an unreadable one is skipped.
    auto valueAt = [&](std::size_t r, int c) -> std::optional<double> {
        const QString& text = table.text(r, c);
        if (text.trimmed().isEmpty()) return 0.0;
        return cell_number(text);
    };
    for (std::size_t r = first; r < counted; ++r) {
        // visible is indexed by report row, so when it is not empty it must cover every counted
        // row.
        if (!visible.empty() && !visible[r]) continue;
        // Debit and credit columns take precedence: debit adds to inflow, credit to outflow, and
        // the amount column is not read.
        if (debit >= 0 || credit >= 0) {
            if (debit >= 0)
                if (auto v = valueAt(r, debit)) k.inflow += *v;
            if (credit >= 0)
                if (auto v = valueAt(r, credit)) k.outflow += *v;
            continue;
        }
        const std::optional<double> v = valueAt(r, amount);
        if (!v) continue;
        if (side == Side::Inflow) {
            k.inflow += *v;
        } else if (side == Side::Outflow) {
            k.outflow += *v;
        } else if (*v >= 0) {
            k.inflow += *v;
        } else {
            k.outflow += -*v;
        }
    }
    return k;
}

QString kpi_money_text(double value) { return QStringLiteral("Rs. ") + fixedGrouped(value); }

// Indices outside the table are skipped. A parenthesised value is negated, so "(250.00)" adds
// -250, and a text that still does not read adds nothing.
double selected_rows_sum(const ReportTable& table, const std::vector<int>& rows) {
    const std::vector<int> amounts = amountColumns(table.headers);
    double sum = 0.0;
    for (int r : rows) {
        if (r < 0 || static_cast<std::size_t>(r) >= table.rows.size()) continue;
        for (int c : amounts) {
            QString text = stripMoney(table.text(r, c));
            bool negative = false;
            if (text.contains(QLatin1Char('(')) && text.contains(QLatin1Char(')'))) {
                negative = true;
                text.remove(QLatin1Char('('));
                text.remove(QLatin1Char(')'));
            }
            double v = 0.0;
            if (!parseNumber(text, &v)) continue;
            sum += negative ? -v : v;
        }
    }
    return sum;
}

QString selected_sum_text(int row_count, double sum) {
    return QStringLiteral("Selected: ") + QString::number(row_count) +
           QStringLiteral(" rows | Sum: Rs. ") + fixedGrouped(sum);
}

}  // namespace zubo::reports
