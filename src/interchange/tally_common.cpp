#include "interchange/tally_common.h"

#include <QRegularExpression>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/records.h"
#include "common/state_codes.h"

namespace zubo::interchange {

namespace {

// Half-up rounding of a decimal text to paise. Accepts an optional sign, digits with an optional
// point and an optional exponent; false for anything else.
bool decimalTextToPaise(const std::string& text, std::int64_t* out) {
    std::size_t p = 0;
    const std::size_t n = text.size();
    bool negative = false;
    if (p < n && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    std::string digits;
    int pointAt = -1;
    bool any = false;
    for (; p < n; ++p) {
        const char c = text[p];
        if (c >= '0' && c <= '9') {
            digits += c;
            any = true;
        } else if (c == '.' && pointAt < 0) {
            pointAt = static_cast<int>(digits.size());
        } else {
            break;
        }
    }
    if (!any) return false;
    long exponent = 0;
    if (p < n && (text[p] == 'e' || text[p] == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < n && (text[p] == '+' || text[p] == '-')) expNegative = text[p++] == '-';
        const std::size_t start = p;
        while (p < n && text[p] >= '0' && text[p] <= '9') {
            if (exponent < 100000) exponent = exponent * 10 + (text[p] - '0');
            ++p;
        }
        if (p == start) return false;
        if (expNegative) exponent = -exponent;
    }
    if (p != n) return false;
    // value = digits * 10^(exponent - fraction digits); paise = value * 100.
    const long fraction = pointAt < 0 ? 0 : static_cast<long>(digits.size()) - pointAt;
    const long shift = exponent - fraction + 2;  // power of ten applied to the digits for paise
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        *out = 0;
        return true;
    }
    digits.erase(0, firstNonZero);
    std::string whole;
    int roundDigit = 0;
    if (shift >= 0) {
        if (static_cast<long>(digits.size()) + shift > 18) {
            throw ZuboError(
                QStringLiteral("amount too large: %1").arg(QString::fromStdString(text)));
        }
        whole = digits + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        const long keep = static_cast<long>(digits.size()) + shift;  // digits before the cut
        if (keep > 0) {
            whole = digits.substr(0, static_cast<std::size_t>(keep));
            roundDigit = digits[static_cast<std::size_t>(keep)] - '0';
        } else if (keep == 0) {
            roundDigit = digits[0] - '0';
        }
        if (whole.size() > 18) {
            throw ZuboError(
                QStringLiteral("amount too large: %1").arg(QString::fromStdString(text)));
        }
    }
    std::int64_t value = 0;
    for (const char c : whole) value = value * 10 + (c - '0');
    if (roundDigit >= 5) ++value;  // half away from zero: the sign is put on afterwards
    *out = negative ? -value : value;
    return true;
}

std::string shortestText(double value) {
    std::array<char, 64> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), res.ptr);
}

}  // namespace

std::int64_t money(double value) {
    if (!std::isfinite(value)) throw ZuboError(QStringLiteral("amount is no number"));
    std::int64_t paise = 0;
    decimalTextToPaise(shortestText(value), &paise);
    return paise;
}

std::int64_t money(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    switch (static_cast<QMetaType::Type>(value.type())) {
        case QMetaType::Double:
        case QMetaType::Float:
            return money(value.toDouble());
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return money(static_cast<double>(value.toLongLong()));
        default:
            break;
    }
    const std::string text = value.toString().trimmed().toStdString();
    if (text.empty()) return 0;
    std::int64_t paise = 0;
    return decimalTextToPaise(text, &paise) ? paise : 0;
}

QString money_text(std::int64_t paise) {
    const bool negative = paise < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(paise + 1)) + 1 : static_cast<std::uint64_t>(paise);
    const std::uint64_t rupees = magnitude / 100;
    const int rest = static_cast<int>(magnitude % 100);
    QString text = QString::number(rupees) + QLatin1Char('.') +
                   QString::number(rest).rightJustified(2, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

double safe_float(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0.0;
    double out = 0.0;
    if (value.type() == QVariant::Double || value.type() == QVariant::Int ||
        value.type() == QVariant::LongLong) {
        out = value.toDouble();
    } else if (!parseNumber(value.toString(), &out)) {
        return 0.0;
    }
    return std::isfinite(out) ? out : 0.0;
}

QString general_number(double value) {
    if (!std::isfinite(value) || value == 0.0) return QStringLiteral("0");
    if (std::fabs(value) >= 1e6) {
        return fixed(value, 0);  // whole number, exact ties to even
    }
    // Six significant digits from the exact value, then written positionally.
    std::array<char, 64> buf{};
    auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific, 5);
    const std::string sci(buf.data(), res.ptr);  // "-1.23457e+04"
    const std::size_t e = sci.find('e');
    const bool negative = sci[0] == '-';
    std::string mantissa = sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    mantissa.erase(1, 1);  // drop the point: six digits
    const int exponent = std::stoi(sci.substr(e + 1));
    std::string text;
    if (exponent >= 0) {
        const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
        if (mantissa.size() < intDigits) mantissa.append(intDigits - mantissa.size(), '0');
        text = mantissa.substr(0, intDigits);
        std::string frac = mantissa.substr(intDigits);
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
        if (!frac.empty()) text += '.' + frac;
    } else {
        std::string frac = std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
        text = "0." + frac;
    }
    return QString::fromStdString(negative ? '-' + text : text);
}

QString quantity_text(double quantity, const QString& unit) {
    return general_number(quantity) + QLatin1Char(' ') + unit;
}

QString rate_text(double rate, const QString& unit) {
    return money_text(money(rate)) + QLatin1Char('/') + unit;
}

QString normalize_unit(const QVariant& unit) {
    const QString key = textOf(unit).trimmed().toUpper();
    static const QHash<QString, QString> kUnits = [] {
        QHash<QString, QString> map;
        for (const char* name :
             {"PCS", "PIECE", "PIECES", "NOS", "NO", "NUMBER", "NUMBERS", "UNIT", "UNITS"})
            map.insert(QString::fromLatin1(name), QStringLiteral("PCS"));
        for (const char* name : {"KG", "KGS", "KILOGRAM", "KILOGRAMS"})
            map.insert(QString::fromLatin1(name), QStringLiteral("KGS"));
        for (const char* name : {"LTR", "LITRE", "LITRES", "LITER", "LITERS"})
            map.insert(QString::fromLatin1(name), QStringLiteral("LTR"));
        for (const char* name : {"BOX", "BOXES"})
            map.insert(QString::fromLatin1(name), QStringLiteral("BOX"));
        return map;
    }();
    return kUnits.value(key, QStringLiteral("PCS"));
}

QString reporting_uqc(const QString& unit) {
    if (unit == QLatin1String("KGS")) return QStringLiteral("KGS-KILOGRAMS");
    if (unit == QLatin1String("LTR")) return QStringLiteral("LTR-LITRES");
    if (unit == QLatin1String("BOX")) return QStringLiteral("BOX-BOX");
    return QStringLiteral("PCS-PIECES");
}

double extract_gst_rate(const QVariant& gst) {
    static const QRegularExpression run(QStringLiteral("[0-9.]+"));
    const QString text = textOf(gst);
    const QRegularExpressionMatch m = run.match(text.isEmpty() ? QStringLiteral("0") : text);
    if (!m.hasMatch()) return 0.0;
    double rate = 0.0;
    return parseNumber(m.captured(0), &rate) ? rate : 0.0;
}

double half_rate(double rate) { return round2(rate / 2.0); }

namespace {

struct RateRow {
    QString head;
    QString valuation;
    double rate;
};

std::array<RateRow, 5> rateRows(double rate) {
    const double half = half_rate(rate);
    const QString byValue = QStringLiteral("Based on Value");
    return {{
        {QStringLiteral("CGST"), byValue, half},
        {QStringLiteral("SGST/UTGST"), byValue, half},
        {QStringLiteral("IGST"), byValue, rate},
        {QStringLiteral("Cess"), QStringLiteral("&#4; Not Applicable"), 0.0},
        {QStringLiteral("State Cess"), byValue, 0.0},
    }};
}

}  // namespace

void add_rate_details(XmlElement& parent, double rate) {
    for (const RateRow& row : rateRows(rate)) {
        XmlElement& details = parent.add("RATEDETAILS.LIST");
        details.add("GSTRATEDUTYHEAD", row.head);
        details.add("GSTRATEVALUATIONTYPE", row.valuation);
        if (row.rate != 0.0) details.add("GSTRATE", general_number(row.rate));
    }
}

void add_rate_details(XmlStream& out, double rate) {
    for (const RateRow& row : rateRows(rate)) {
        out.open("RATEDETAILS.LIST");
        out.leaf("GSTRATEDUTYHEAD", row.head);
        out.leaf("GSTRATEVALUATIONTYPE", row.valuation);
        if (row.rate != 0.0) out.leaf("GSTRATE", general_number(row.rate));
        out.close();
    }
}

QString state_for_code(const QString& code) { return stateNameForCode(code); }

QString firm_state(const QString& firmGstin, const QVariantMap& user) {
    const QString byCode = stateNameForCode(firmGstin.left(2));
    if (!byCode.isEmpty()) return byCode;
    const QVariant stateValue = user.value(QStringLiteral("state"));
    const QString wanted =
        stateValue.isValid() ? textOf(stateValue).trimmed() : QStringLiteral("Rajasthan");
    for (const auto& entry : STATE_CODE_MAP()) {
        if (entry.second.compare(wanted, Qt::CaseInsensitive) == 0) return entry.second;
    }
    return QStringLiteral("Rajasthan");
}

TallyFirm tally_firm(const QVariantMap& user, const QDate& today) {
    TallyFirm firm;
    firm.name = textOf(user.value(QStringLiteral("firm_name"))).trimmed();
    if (firm.name.isEmpty()) firm.name = QStringLiteral("ZUBO");
    firm.gstin = textOf(user.value(QStringLiteral("gstin"))).trimmed();
    firm.state = firm_state(firm.gstin, user);
    if (!today.isValid()) return firm;
    firm.todayTag = today.toString(QStringLiteral("yyyyMMdd"));
    const int fyYear = today.month() >= 4 ? today.year() : today.year() - 1;
    firm.fyTag = QString::number(fyYear) + QStringLiteral("0401");
    return firm;
}

}  // namespace zubo::interchange
