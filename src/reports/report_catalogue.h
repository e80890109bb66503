// The fourteen reports of the reports page in chooser order, with their kind, the batch-print
// caption of their drilled lists and whether their body exists yet. Everything that asks "what
// kind of report is this" asks here.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace zubo::reports {

enum class ReportKind { MonthList, Balance, DateRange };

struct CatalogueEntry {
    QString name;
    ReportKind kind;
    QString batch_print_label;  // empty: no batch print
    bool built;                 // false: the page says the report is not built yet
};

const std::vector<CatalogueEntry>& report_catalogue();
QStringList report_names();
// The entry of that exact name; nullptr for a name outside the catalogue.
const CatalogueEntry* catalogue_entry(const QString& name);
// The chooser position of the entry whose name equals the text ignoring case, -1 for none.
int catalogue_index_ignoring_case(const QString& name);

// _monthly_report_types and _balance_report_types; anything else is a date-range report.
const QStringList& monthly_report_types();
const QStringList& balance_report_types();
bool is_month_list_report(const QString& name);
bool is_balance_report(const QString& name);
bool is_date_range_report(const QString& name);
// The four reports whose drilled lists print all their vouchers at once.
bool is_tax_voucher_report(const QString& name);

}  // namespace zubo::reports
