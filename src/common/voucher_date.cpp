/*
 * Refuses a voucher date that is invalid or lies more than a year after the Timing clock's today.
 */
#include "common/voucher_date.h"

#include "common/dates.h"
#include "common/timing.h"

namespace zubo {

std::optional<Refusal> voucher_date_refusal(const QDate& date) {
    const QString title = QStringLiteral("Invalid Date");
    if (!date.isValid()) return Refusal{title, QStringLiteral("The voucher has no valid date.")};
    const QDate today = Timing::instance().today();
    // A year ahead still passes: with today 10 March 2026, 10 March 2027 is accepted and 11 March
    // 2027 refused.
    if (date <= today.addYears(1)) return std::nullopt;
    return Refusal{title, QStringLiteral("The date %1 is more than a year after today (%2). "
                                         "Please check the date.")
                              .arg(displayDate(date), displayDate(today))};
}

}  // namespace zubo
