#include "common/amount_words.h"

#include <cmath>
#include <string>

#include "common/errors.h"
#include "common/numbers.h"

namespace zubo {
namespace {

const char* const kUnits[] = {"Zero",    "One",     "Two",       "Three",    "Four",
                              "Five",    "Six",     "Seven",     "Eight",    "Nine",
                              "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                              "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const char* const kTens[] = {"",      "",      "Twenty",  "Thirty", "Forty",
                             "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

// Whole numbers below one crore.
QString belowCrore(unsigned long long n) {
    if (n < 20) return QString::fromLatin1(kUnits[n]);
    if (n < 100) {
        QString words = QString::fromLatin1(kTens[n / 10]);
        if (n % 10 != 0) words += QLatin1Char(' ') + QString::fromLatin1(kUnits[n % 10]);
        return words;
    }
    struct Step {
        unsigned long long size;
        const char* name;
    };
    static const Step steps[] = {{100000, " Lakh"}, {1000, " Thousand"}, {100, " Hundred"}};
    for (const Step& step : steps) {
        if (n < step.size) continue;
        QString words = belowCrore(n / step.size) + QLatin1String(step.name);
        if (n % step.size != 0) words += QLatin1Char(' ') + belowCrore(n % step.size);
        return words;
    }
    return QString();  // not reached: n >= 100 meets the Hundred step
}

// The words of a number given by its decimal digits, so that an amount beyond 64 bits (a
// double's whole part) is still worded exactly: the last seven digits are below one crore, the
// digits before them count crores.
QString digitsInWords(const std::string& digits) {
    const std::size_t start = digits.find_first_not_of('0');
    if (start == std::string::npos) return QStringLiteral("Zero");
    const std::string significant = digits.substr(start);
    if (significant.size() <= 7) return belowCrore(std::stoull(significant));
    const std::string crores = significant.substr(0, significant.size() - 7);
    const unsigned long long rest = std::stoull(significant.substr(significant.size() - 7));
    QString words = digitsInWords(crores) + QStringLiteral(" Crore");
    if (rest != 0) words += QLatin1Char(' ') + belowCrore(rest);
    return words;
}

}  // namespace

QString numberInWords(unsigned long long number) { return digitsInWords(std::to_string(number)); }

QString amountInWords(double amount) {
    if (!std::isfinite(amount)) {
        throw ZuboError(QStringLiteral("An amount that is not a number cannot be worded."));
    }
    // The two-decimal text is the amount rounded to paise (ties to even on the exact double),
    // and gives rupees and paise as exact digits.
    std::string text = fixedText(amount, 2);
    QString sign;
    if (!text.empty() && text[0] == '-') {
        sign = QStringLiteral("Minus ");
        text.erase(0, 1);
    }
    const std::size_t point = text.find('.');
    const std::string rupees = text.substr(0, point);
    const std::string paise = point == std::string::npos ? std::string() : text.substr(point + 1);
    QString words = sign + digitsInWords(rupees) + QStringLiteral(" Rupees");
    if (!paise.empty() && paise != "00") {
        words += QStringLiteral(" and ") + digitsInWords(paise) + QStringLiteral(" Paise");
    }
    return words;
}

}  // namespace zubo
