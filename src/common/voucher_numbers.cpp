/*
 * Reads stored voucher numbers as whole numbers under a prefix, builds the next number after the
 * highest, and compares stored numbers as their trimmed text.
 */
#include "common/voucher_numbers.h"

#include <algorithm>

namespace zubo {

unsigned long long voucher_number_value(const QString& stored, const QString& prefix) {
    const QString text = stored.trimmed().toUpper();
    // Only the stored text is upper-cased, so the prefix must be given in capitals to match.
    if (!text.startsWith(prefix)) return 0;
    bool ok = false;
    // Everything after the first "-" must parse whole: "rcpt-007 " gives 7, "INV-2-3" gives 0.
    const long long n = text.section(QLatin1Char('-'), 1).toLongLong(&ok);
    return ok && n > 0 ? static_cast<unsigned long long>(n) : 0;
}

QString voucher_number_after(unsigned long long highest, const QString& prefix) {
    // rightJustified pads but never cuts, so 6 gives "006" and 999 gives "1000".
    return prefix +
           QString::number(std::max(1ULL, highest + 1)).rightJustified(3, QLatin1Char('0'));
}

QString next_voucher_number(const QStringList& stored, const QString& prefix) {
    unsigned long long highest = 0;
    for (const QString& raw : stored)
        highest = std::max(highest, voucher_number_value(raw, prefix));
    return voucher_number_after(highest, prefix);
}

bool is_voucher_number(const QString& stored, const QString& key) {
    // Same length can only match exactly; a shorter stored text never matches.
    if (stored.size() == key.size()) return stored == key;
    // Only a longer text can trim to the key, and only with a blank at an end.
    return stored.size() > key.size() && !stored.isEmpty() &&
           (stored.front().isSpace() || stored.back().isSpace()) && stored.trimmed() == key;
}

bool HighestNumber::sameText(const QString& seen, const QVariant& stored) {
    if (stored.userType() == QMetaType::QString) {
        const QString& text = *static_cast<const QString*>(stored.constData());
        // Shared texts answer by pointer without comparing characters; a non-text value is
        // compared as its textOf form.
        return text.isSharedWith(seen) || text == seen;
    }
    return textOf(stored) == seen;
}

}  // namespace zubo
