/*
 * Builds report rows from plain texts and makes or normalises the payload maps that drill-down
 * reads. Both textRow overloads share one template, so a QStringList and an initializer list give
 * the same plain cells. normalized_payload checks the payload kinds in a fixed order and keeps
 * only the keys of the first kind it finds filled.
 */
#include "reports/report_table.h"

namespace zubo::reports {

namespace {

template <class Texts>
ReportRow rowOf(const Texts& texts, const QVariantMap& payload) {
    ReportRow row;
    row.cells.reserve(static_cast<std::size_t>(texts.size()));
    // Each cell gets no background, no foreground and no bold, so the table's own look applies.
    for (const QString& t : texts) row.cells.push_back(ReportCell{t, {}, {}, false});
    row.payload = payload;
    return row;
}

}  // namespace

ReportRow textRow(const QStringList& texts, const QVariantMap& payload) {
    return rowOf(texts, payload);
}

ReportRow textRow(std::initializer_list<QString> texts, const QVariantMap& payload) {
    return rowOf(texts, payload);
}

QVariantMap normalized_payload(const QVariant& payload) {
    // Anything other than a map, including an invalid variant, gives an empty map.
    if (payload.type() != QVariant::Map) return {};
    const QVariantMap map = payload.toMap();
    // The back-row flag wins over any other keys in the same map.
    if (map.value(QStringLiteral("back_to_months")).toBool())
        return {{QStringLiteral("back_to_months"), true}};
    const QString report = map.value(QStringLiteral("report_type")).toString();
    const QString month = map.value(QStringLiteral("month_key")).toString();
    if (!report.isEmpty() && !month.isEmpty())
        return {{QStringLiteral("report_type"), report}, {QStringLiteral("month_key"), month}};
    const QString ledger = map.value(QStringLiteral("ledger_name")).toString();
    // A ledger name of blanks only counts as absent, but a name that is kept is returned
    // untrimmed.
    if (!ledger.trimmed().isEmpty()) return {{QStringLiteral("ledger_name"), ledger}};
    const QString ref = map.value(QStringLiteral("ref_no")).toString();
    const QString type = map.value(QStringLiteral("row_type")).toString();
    if (!ref.trimmed().isEmpty() && !type.trimmed().isEmpty())
        return {{QStringLiteral("ref_no"), ref}, {QStringLiteral("row_type"), type}};
    return {};
}

QVariantMap backRowPayload() { return {{QStringLiteral("back_to_months"), true}}; }

QVariantMap monthRowPayload(const QString& report, const QString& month_key) {
    return {{QStringLiteral("report_type"), report}, {QStringLiteral("month_key"), month_key}};
}

QVariantMap voucherRowPayload(const QString& ref_no, const QString& row_type) {
    return {{QStringLiteral("ref_no"), ref_no}, {QStringLiteral("row_type"), row_type}};
}

}  // namespace zubo::reports
