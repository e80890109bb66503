/*
 * Turns the page's presets and typed period texts into from and to dates, always against a today
 * that the caller passes in. preset_period derives each preset's bounds with QDate arithmetic.
 * read_typed_period and read_custom_period share readPeriod and differ only in the pattern, the
 * format warning and the date form named in a refusal. A PeriodReading carries either the period
 * or a title and message, checked in order: the text's shape, each date, then the order of the two
 * dates.
 */
#include "reports/report_period.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/dates.h"

namespace zubo::reports {

const std::vector<DatePreset>& date_presets() {
    static const std::vector<DatePreset> kPresets = {
        {"today", QStringLiteral("Today"), 'T'},
        {"yesterday", QStringLiteral("Yesterday"), 'Y'},
        {"this_month", QStringLiteral("This Month"), 'M'},
        {"last_month", QStringLiteral("Last Month"), 'L'},
        {"this_fy", QStringLiteral("This Financial Year (Apr\u2013Mar)"), 'F'},
        {"prev_fy", QStringLiteral("Previous Financial Year"), 'P'},
    };
    return kPresets;
}

// The match ignores case, so 't' and 'T' both give Today.
const DatePreset* preset_for_letter(QChar letter) {
    for (const DatePreset& p : date_presets())
        if (letter.toUpper() == QLatin1Char(p.letter)) return &p;
    return nullptr;
}

// For 15-02-2026 this gives 2025; for 15-04-2026 it gives 2026.
int financial_year_start(const QDate& today) {
    return today.month() <= 3 ? today.year() - 1 : today.year();
}

// Arithmetic starts from the first of today's month, so QDate supplies the month lengths.
std::optional<Period> preset_period(const QString& key, const QDate& today) {
    const QDate monthStart(today.year(), today.month(), 1);
    if (key == QLatin1String("today")) return Period{today, today};
    if (key == QLatin1String("yesterday")) {
        const QDate day = today.addDays(-1);
        return Period{day, day};
    }
    // The period ends the day before next month's first, so for 10-02-2024 it ends on 29-02-2024.
    if (key == QLatin1String("this_month"))
        return Period{monthStart, monthStart.addMonths(1).addDays(-1)};
    if (key == QLatin1String("last_month")) {
        // For 15-01-2026, last month runs from 01-12-2025 to 31-12-2025, crossing the year.
        const QDate start = monthStart.addMonths(-1);
        return Period{start, monthStart.addDays(-1)};
    }
    const int fy = financial_year_start(today);
    // On 15-02-2026, this_fy runs from 01-04-2025 to 31-03-2026 and prev_fy from 01-04-2024 to
    // 31-03-2025.
    if (key == QLatin1String("this_fy")) return Period{QDate(fy, 4, 1), QDate(fy + 1, 3, 31)};
    if (key == QLatin1String("prev_fy")) return Period{QDate(fy - 1, 4, 1), QDate(fy, 3, 31)};
    return std::nullopt;
}

// addMonths clamps to the month's last day, so on 31-03-2026 the start is 28-02-2026.
Period initial_period(const QDate& today) { return Period{today.addMonths(-1), today}; }

QString period_field_text(const Period& period) {
    return period.from.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" - ") +
           period.to.toString(QStringLiteral("dd-MM-yyyy"));
}

QString custom_period_text(const Period& period) {
    return period.from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
           period.to.toString(QStringLiteral("dd/MM/yyyy"));
}

QString custom_period_label() {
    return QStringLiteral(
        "Enter period as:\n  dd/mm/yyyy - dd/mm/yyyy\n\nExamples:\n  01/04/2026 - 30/04/2026\n"
        "  01/05/2026-31/05/2026");
}

namespace {

// A date read as a typed date field reads it. Years before 100 are refused: the page's date
// fields cannot hold them, and no books go back that far.
QDate readDate(const QString& text) {
    const QDate date = readTypedDate(text);
    if (date.isValid() && date.year() < 100) return QDate();
    return date;
}

struct Form {
    QRegularExpression pattern;
    QString pattern_message;
    QString date_form;  // as the refusal of a date names it
};

PeriodReading readPeriod(const QString& text, const Form& form) {
    PeriodReading reading;
    // The anchors require the whole trimmed text to be two dates around a single dash.
    const QRegularExpressionMatch m = form.pattern.match(text.trimmed());
    if (!m.hasMatch()) {
        reading.title = QStringLiteral("Invalid Period");
        reading.message = form.pattern_message;
        return reading;
    }
    const QDate from = readDate(m.captured(1));
    const QDate to = readDate(m.captured(2));
    if (!from.isValid() || !to.isValid()) {
        reading.title = QStringLiteral("Invalid Date");
        // The refusal names the first date that fails: the From text, unless From read and To did
        // not.
        reading.message = typedDateRefused(m.captured(from.isValid() ? 2 : 1), form.date_form);
        return reading;
    }
    // Equal dates are accepted as a one-day period.
    if (from > to) {
        reading.title = QStringLiteral("Invalid Period");
        reading.message = QStringLiteral("From date cannot be after To date.");
        return reading;
    }
    reading.period = Period{from, to};
    return reading;
}

}  // namespace

PeriodReading read_typed_period(const QString& text) {
    // The form is built once on the first call and then reused. Capture groups 1 and 2 are the
    // From and To texts.
    static const Form kForm{
        QRegularExpression(
            QStringLiteral("^(\\d{1,2}-\\d{1,2}-\\d{2,4})\\s*-\\s*(\\d{1,2}-\\d{1,2}-\\d{2,4})$")),
        QStringLiteral("Use format: dd-mm-yyyy - dd-mm-yyyy"), QStringLiteral("DD-MM-YYYY")};
    return readPeriod(text, kForm);
}

PeriodReading read_custom_period(const QString& text) {
    static const Form kForm{
        QRegularExpression(
            QStringLiteral("^(\\d{1,2}/\\d{1,2}/\\d{2,4})\\s*-\\s*(\\d{1,2}/\\d{1,2}/\\d{2,4})$")),
        QStringLiteral("Please enter in format: dd/mm/yyyy - dd/mm/yyyy"),
        QStringLiteral("DD/MM/YYYY")};
    return readPeriod(text, kForm);
}

}  // namespace zubo::reports
