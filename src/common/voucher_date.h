// The date a voucher may carry. A date more than a year after today is a slip of the keys (a
// year typed 3102 for 2026), not a voucher: it would post to the ledgers and stand outside every
// month list of the year, so every voucher save refuses it.
#pragma once

#include <QDate>
#include <optional>

#include "common/refusal.h"

namespace zubo {

// A refusal naming the date when it lies more than a year after today (the Timing clock's day);
// none otherwise. An invalid date is refused as well.
std::optional<Refusal> voucher_date_refusal(const QDate& date);

}  // namespace zubo
