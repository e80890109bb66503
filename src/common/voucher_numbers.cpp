#include "common/voucher_numbers.h"

#include <algorithm>

namespace zubo {

QString next_voucher_number(const QStringList& stored, const QString& prefix) {
    long long highest = 0;
    for (const QString& raw : stored) {
        const QString text = raw.trimmed().toUpper();
        if (!text.startsWith(prefix)) continue;
        bool ok = false;
        const long long n = text.section(QLatin1Char('-'), 1).toLongLong(&ok);
        if (ok && n > highest) highest = n;
    }
    return prefix + QString::number(std::max(1LL, highest + 1)).rightJustified(3, QLatin1Char('0'));
}

}  // namespace zubo
