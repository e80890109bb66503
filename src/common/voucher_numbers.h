// The next number of a voucher kind: one above the highest whole number that follows the first
// "-" of the stored numbers starting with the kind's prefix (trimmed, any case; numbers that do
// not read as whole numbers count for nothing), at least 1, written with three digits at least:
// "RCPT-001", "JV-1000" after "JV-999".
#pragma once

#include <QString>
#include <QStringList>

namespace zubo {

QString next_voucher_number(const QStringList& stored, const QString& prefix);

}  // namespace zubo
