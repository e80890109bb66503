// The bodies of the reports page that read the voucher tables: the eight month lists, the
// drilled list of one month of each, and the GST Report; the GST split the reports apply; the
// column sizing of every report. Everything reads through the books' connection with SELECT
// statements (values bound) and the in-memory ledgers; nothing is written.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "reports/report_period.h"
#include "reports/report_table.h"

namespace zubo {
class Books;
class Database;
}  // namespace zubo

namespace zubo::reports {

// "2025-04" of a stored "2025-04-30"; empty text when the date is no calendar date.
QString month_key(const QString& stored_date);
// First and last day of a month key; none for an invalid key.
std::optional<Period> month_bounds(const QString& month_key);
// "April 2025"; an invalid key comes back unchanged.
QString month_label(const QString& month_key);

// A stored date as the report rows show it: "dd-MM-yyyy", or the text as stored when it is no
// date.
QString reportDateText(const QString& stored);

// One line of a stored stock-journal list, as the reports read it.
struct JournalLine {
    QString name;
    double qty = 0.0;
    double rate = 0.0;
};
// A stored line list; absent, empty or unreadable JSON gives no lines.
std::vector<JournalLine> readStockJournalLines(const QString& json);

// A voucher's GST as the reports show it: halves of the amount, unrounded, or all of it as IGST.
struct ReportGst {
    double cgst = 0.0;
    double sgst = 0.0;
    double igst = 0.0;
};

// What one rebuild needs of the books: the connection and each party's side of the firm-state
// rule, found once per rebuild.
class ReportContext {
public:
    explicit ReportContext(Books& books);

    Database& db() { return db_; }
    const Books& books() const { return books_; }
    // True when a voucher of the party is split into CGST and SGST: the party has no ledger,
    // its ledger gives no state code, or the code is the firm's (is_inter_state).
    bool is_intrastate_with_party(const QString& party_name);
    // The GST of a stored voucher by the split it posted (its stored `gst_split`; for a row
    // without one, the party's as above), in rupees, split_gst's figures.
    ReportGst split(const QString& party_name, const QVariant& gst_split, double gst_amount);

private:
    Database& db_;
    Books& books_;
    QHash<QString, bool> intrastate_;
};

// The month list of a month-list report over every stored voucher; none for another name.
std::optional<ReportTable> monthly_summary(ReportContext& ctx, const QString& report);
// One month's vouchers (the period given), with the back row first.
std::optional<ReportTable> drilled_month(ReportContext& ctx, const QString& report,
                                         const QString& month_key, const Period& period);
// The GST Report over the period.
ReportTable gst_report(ReportContext& ctx, const Period& period);

// The sizing of a report's columns by its name and column count.
ColumnSizing column_sizing(const QString& report, int column_count);

// What the page shows for a report: the month list (no month open), the drilled month, the
// balance body, or the date-range body over the period (the Ledger Report and the Item Ledger for
// the selectors' texts). A name outside the catalogue gives an empty table.
struct ReportRequest {
    QString report;
    Period period;
    std::optional<QString> drill_month;
    QString ledger_name{};  // the ledger selector's text (Ledger Report)
    QString item_name{};    // the item selector's text (Item Ledger)
};
ReportTable build_report(Books& books, const ReportRequest& request);

}  // namespace zubo::reports
