// The reports page's period: the six presets with the April-to-March financial year, the text
// of the period field, and the two typed forms (the period field's "dd-mm-yyyy - dd-mm-yyyy"
// and the custom prompt's "dd/mm/yyyy - dd/mm/yyyy") with the warning each refusal shows.
// Today is passed in, so every rule is a plain function of its day.
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace zubo::reports {

struct Period {
    QDate from;
    QDate to;
    bool operator==(const Period& o) const { return from == o.from && to == o.to; }
};

struct DatePreset {
    const char* key;    // "this_fy"
    QString menu_text;  // "This Financial Year (Apr–Mar)"
    char letter;        // 'F'
};
// In menu order: today, yesterday, this_month, last_month, this_fy, prev_fy.
const std::vector<DatePreset>& date_presets();
// The preset of a letter pressed on the page (T, Y, M, L, F, P), nullptr for another key.
const DatePreset* preset_for_letter(QChar letter);

// The year the financial year of that day began in: the day's year, less one from January to
// March.
int financial_year_start(const QDate& today);
// The period a preset gives on that day; none for an unknown key.
std::optional<Period> preset_period(const QString& key, const QDate& today);

// The start of a new page: today less one calendar month, to today.
Period initial_period(const QDate& today);

// "01-04-2025 - 31-03-2026": the period field's text for a date-range report.
QString period_field_text(const Period& period);
// "01/04/2025 - 31/03/2026": what the custom prompt starts with.
QString custom_period_text(const Period& period);
// The custom prompt's label.
QString custom_period_label();

// The result of reading a typed period: the period, or the warning to show.
struct PeriodReading {
    std::optional<Period> period;
    QString title;  // "Invalid Period" / "Invalid Date"
    QString message;
    bool ok() const { return period.has_value(); }
};
// The period field's text: two dates d-M-yyyy or dd-MM-yyyy joined by a "-" (blanks allowed
// around it).
PeriodReading read_typed_period(const QString& text);
// The custom prompt's text: the same with "/" inside the dates.
PeriodReading read_custom_period(const QString& text);

}  // namespace zubo::reports
