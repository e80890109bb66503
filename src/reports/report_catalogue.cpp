/*
 * Keeps the report list as one static table built on first use and answers each lookup by scanning
 * it in chooser order. The month-list and balance name lists are derived from the table once and
 * cached, and the is_ predicates test membership in them, so a name's kind follows its catalogue
 * entry.
 */
#include "reports/report_catalogue.h"

namespace zubo::reports {

const std::vector<CatalogueEntry>& report_catalogue() {
    using K = ReportKind;
    static const std::vector<CatalogueEntry> kEntries = {
        {QStringLiteral("Sales Report"), K::MonthList, QStringLiteral("Print All Invoices"), true},
        {QStringLiteral("Purchase Report"), K::MonthList, QStringLiteral("Print All Bills"), true},
        {QStringLiteral("Debit Note Report"), K::MonthList, QStringLiteral("Print All Debit Notes"),
         true},
        {QStringLiteral("Credit Note Report"), K::MonthList,
         QStringLiteral("Print All Credit Notes"), true},
        {QStringLiteral("Receipts"), K::MonthList, {}, true},
        {QStringLiteral("Payments"), K::MonthList, {}, true},
        {QStringLiteral("Journal Report"), K::MonthList, {}, true},
        {QStringLiteral("Stock Journal Report"), K::MonthList, {}, true},
        {QStringLiteral("Receivables"), K::Balance, {}, true},
        {QStringLiteral("Payables"), K::Balance, {}, true},
        {QStringLiteral("Stock Summary"), K::Balance, {}, true},
        {QStringLiteral("Ledger Report"), K::DateRange, {}, true},
        {QStringLiteral("Item Ledger"), K::DateRange, {}, true},
        {QStringLiteral("GST Report"), K::DateRange, {}, true},
    };
    return kEntries;
}

QStringList report_names() {
    QStringList names;
    for (const CatalogueEntry& e : report_catalogue()) names << e.name;
    return names;
}

const CatalogueEntry* catalogue_entry(const QString& name) {
    for (const CatalogueEntry& e : report_catalogue())
        if (e.name == name) return &e;
    return nullptr;
}

int catalogue_index_ignoring_case(const QString& name) {
    const auto& entries = report_catalogue();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

namespace {
QStringList namesOfKind(ReportKind kind) {
    QStringList names;
    for (const CatalogueEntry& e : report_catalogue())
        if (e.kind == kind) names << e.name;
    return names;
}
}  // namespace

const QStringList& monthly_report_types() {
    // Filled on the first call and never rebuilt; the catalogue is itself static, so the cached
    // list always agrees with it.
    static const QStringList kNames = namesOfKind(ReportKind::MonthList);
    return kNames;
}

const QStringList& balance_report_types() {
    static const QStringList kNames = namesOfKind(ReportKind::Balance);
    return kNames;
}

bool is_month_list_report(const QString& name) { return monthly_report_types().contains(name); }
bool is_balance_report(const QString& name) { return balance_report_types().contains(name); }
bool is_date_range_report(const QString& name) {
    // Any name in neither list counts here, including a name outside the catalogue.
    return !is_month_list_report(name) && !is_balance_report(name);
}

bool is_tax_voucher_report(const QString& name) {
    const CatalogueEntry* e = catalogue_entry(name);
    // Four entries carry a batch-print caption; an unknown name has no entry and gives false.
    return e && !e->batch_print_label.isEmpty();
}

}  // namespace zubo::reports
