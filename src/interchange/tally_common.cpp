/*
 * Converts amounts between doubles, variants and exact integer paise, writes numbers in the text
 * forms the Tally export uses, and maps units and GST rates onto Tally's names and rate lists. A
 * double reaches paise by printing its shortest decimal text and rounding that text, so binary
 * noise never tips a rounding; decimalTextToPaise is the single rounding step both money overloads
 * share. The append_ functions write into a NumberText, and each QString function either wraps the
 * matching append or repeats its steps. tally_firm gathers the firm's name, GSTIN and state with
 * tags for today and for the financial year.
 */
#include "interchange/tally_common.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/records.h"
#include "common/state_codes.h"
#include "store/books.h"

namespace zubo::interchange {

namespace {

// Used only to quote the rejected text in the "too large" errors; the size is narrowed to int for
// the Qt call.
QString textOfBytes(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Half-up rounding of a decimal text to paise. Accepts an optional sign, digits with an optional
// point and an optional exponent; false for anything else.
bool decimalTextToPaise(std::string_view text, std::int64_t* out) {
    std::size_t p = 0;
    const std::size_t n = text.size();
    bool negative = false;
    // The sign is only recorded here; the digits are rounded as a magnitude and the sign is put
    // back at the end.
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
            // pointAt counts the digits before the point, so "12.345" gives pointAt 2 and three
            // fraction digits.
            pointAt = static_cast<int>(digits.size());
        } else {
            break;
        }
    }
    // A text made only of a sign and a point, such as "-.", is refused.
    if (!any) return false;
    long exponent = 0;
    if (p < n && (text[p] == 'e' || text[p] == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < n && (text[p] == '+' || text[p] == '-')) expNegative = text[p++] == '-';
        const std::size_t start = p;
        while (p < n && text[p] >= '0' && text[p] <= '9') {
            // The exponent stops growing once it passes 100000, so a long exponent cannot
            // overflow. Such sizes already fail the 18-digit limit or round to zero.
            if (exponent < 100000) exponent = exponent * 10 + (text[p] - '0');
            ++p;
        }
        // An "e" with no digits after it, as in "5e", is refused.
        if (p == start) return false;
        if (expNegative) exponent = -exponent;
    }
    // Any trailing text, spaces included, refuses the whole; the QVariant overload trims before
    // calling.
    if (p != n) return false;
    // value = digits * 10^(exponent - fraction digits); paise = value * 100.
    const long fraction = pointAt < 0 ? 0 : static_cast<long>(digits.size()) - pointAt;
    // For "12.345": digits "12345", fraction 3, shift -1, so keep is 4, whole is "1234" and the
    // round digit is 5, giving 1235 paise.
    const long shift = exponent - fraction + 2;  // power of ten applied to the digits for paise
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    // An all-zero text such as "-0.00" gives 0, with no sign.
    if (firstNonZero == std::string::npos) {
        *out = 0;
        return true;
    }
    digits.erase(0, firstNonZero);
    std::string whole;
    int roundDigit = 0;
    if (shift >= 0) {
        // Eighteen digits stay below the int64 maximum of about 9.22e18, so the accumulation below
        // cannot overflow even after the round-up.
        if (static_cast<long>(digits.size()) + shift > 18) {
            throw ZuboError(QStringLiteral("amount too large: %1").arg(textOfBytes(text)));
        }
        whole = digits + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        // With keep 0, the first digit is the one just below a paisa: "0.005" leaves digits "5"
        // and shift -1, so keep is 0 and the result is 1 paisa. A negative keep leaves the value
        // at 0.
        const long keep = static_cast<long>(digits.size()) + shift;  // digits before the cut
        if (keep > 0) {
            whole = digits.substr(0, static_cast<std::size_t>(keep));
            roundDigit = digits[static_cast<std::size_t>(keep)] - '0';
        } else if (keep == 0) {
            roundDigit = digits[0] - '0';
        }
        if (whole.size() > 18) {
            throw ZuboError(QStringLiteral("amount too large: %1").arg(textOfBytes(text)));
        }
    }
    std::int64_t value = 0;
    for (const char c : whole) value = value * 10 + (c - '0');
    if (roundDigit >= 5) ++value;  // half away from zero: the sign is put on afterwards
    *out = negative ? -value : value;
    return true;
}

}  // namespace

// Throws ZuboError for NaN or infinity, and for values whose paise need more than 18 digits (from
// 1e16 up). 1.005 prints as "1.005" and so rounds to 101 paise, not to the binary value just
// below; 0.125 gives 13.
std::int64_t money(double value) {
    if (!std::isfinite(value)) throw ZuboError(QStringLiteral("amount is no number"));
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);  // the shortest text
    std::int64_t paise = 0;
    decimalTextToPaise(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), &paise);
    return paise;
}

std::int64_t money(const QVariant& value) {
    // Null or invalid variants count as zero paise.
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
    // Strings and every other type are read as text. Text that does not parse gives 0 rather than
    // an error, but a parsed amount that is too large still throws.
    const std::string text = value.toString().trimmed().toStdString();
    if (text.empty()) return 0;
    std::int64_t paise = 0;
    return decimalTextToPaise(text, &paise) ? paise : 0;
}

// Writes the sign, the whole rupees and exactly two decimals: -5 paise gives "-0.05" and 123456
// gives "1234.56".
void append_money_text(NumberText& out, std::int64_t paise) {
    const bool negative = paise < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(paise + 1)) + 1 : static_cast<std::uint64_t>(paise);
    // Holds the at most 18 digits of the rupee count plus the point and two decimals.
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = std::to_chars(digits, end, magnitude / 100).ptr;
    const int rest = static_cast<int>(magnitude % 100);
    *p++ = '.';
    *p++ = static_cast<char>('0' + rest / 10);
    *p++ = static_cast<char>('0' + rest % 10);
    if (negative) out += '-';
    out += std::string_view(digits, static_cast<std::size_t>(p - digits));
}

QString money_text(std::int64_t paise) {
    NumberText text;
    append_money_text(text, paise);
    return text.toString();
}

// Unlike money, this keeps a double's binary value. Other variant types, Float and UInt included,
// are parsed as text, and a parse failure or a non-finite result gives 0.0.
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

// Writes at most six significant digits, with no exponent and no trailing zeros. From a million up
// the value is written as a whole number instead.
void append_general_number(NumberText& out, double value) {
    if (!std::isfinite(value) || value == 0.0) {
        out += '0';
        return;
    }
    if (std::fabs(value) >= 1e6) {
        out += fixedText(value, 0);  // whole number, exact ties to even
        return;
    }
    // Six significant digits from the exact value, then written positionally.
    char sci[32];
    // Scientific notation with five decimals gives exactly six mantissa digits, already rounded by
    // to_chars from the exact binary value.
    const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 5);
    const std::string_view text(sci, static_cast<std::size_t>(res.ptr - sci));  // "-1.23457e+04"
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    // The six digits without the point.
    char mantissa[6];
    std::size_t count = 0;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.') mantissa[count++] = text[i];
    }
    int exponent = 0;
    // The read starts past a '+', because from_chars accepts no plus sign.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);
    // Trailing zeros of the digits are never written (below a million they are all decimals).
    std::size_t significant = count;
    if (negative) out += '-';
    // 12345.67 prints as "1.23457e+04": intDigits is 5, so the output is "12345.7". For 120, the
    // trailing mantissa zeros are trimmed down to intDigits, giving "120".
    if (exponent >= 0) {
        // Seven digits when the rounding reached a million (999999.7 gives 1000000).
        const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
        while (significant > intDigits && mantissa[significant - 1] == '0') --significant;
        out += std::string_view(mantissa, std::min(intDigits, count));
        for (std::size_t i = count; i < intDigits; ++i) out += '0';
        if (significant > intDigits) {
            out += '.';
            out += std::string_view(mantissa + intDigits, significant - intDigits);
        }
    } else {
        while (mantissa[significant - 1] == '0') --significant;  // the first digit is not 0
        // 0.000123456 prints as "1.23456e-04": three zeros follow "0.", giving "0.000123456".
        out += std::string_view("0.");
        for (int i = 0; i < -exponent - 1; ++i) out += '0';
        out += std::string_view(mantissa, significant);
    }
}

QString general_number(double value) {
    NumberText text;
    append_general_number(text, value);
    return text.toString();
}

void append_quantity_text(NumberText& out, double quantity, std::string_view unit) {
    append_general_number(out, quantity);
    out += ' ';
    out += unit;
}

QString quantity_text(double quantity, const QString& unit) {
    return general_number(quantity) + QLatin1Char(' ') + unit;
}

void append_rate_text(NumberText& out, double rate, std::string_view unit) {
    append_money_text(out, money(rate));
    out += '/';
    out += unit;
}

QString rate_text(double rate, const QString& unit) {
    return money_text(money(rate)) + QLatin1Char('/') + unit;
}

// Units are matched trimmed and upper-cased against a synonym table built once, so "kg " gives
// "KGS". Anything unknown, an empty unit included, becomes "PCS".
const char* tallyUnitOf(const QVariant& unit) {
    static const QHash<QString, const char*> kUnits = [] {
        QHash<QString, const char*> map;
        for (const char* name :
             {"PCS", "PIECE", "PIECES", "NOS", "NO", "NUMBER", "NUMBERS", "UNIT", "UNITS"})
            map.insert(QString::fromLatin1(name), "PCS");
        for (const char* name : {"KG", "KGS", "KILOGRAM", "KILOGRAMS"})
            map.insert(QString::fromLatin1(name), "KGS");
        for (const char* name : {"LTR", "LITRE", "LITRES", "LITER", "LITERS"})
            map.insert(QString::fromLatin1(name), "LTR");
        for (const char* name : {"BOX", "BOXES"}) map.insert(QString::fromLatin1(name), "BOX");
        return map;
    }();
    return kUnits.value(textOf(unit).trimmed().toUpper(), "PCS");
}

QString normalize_unit(const QVariant& unit) { return QString::fromLatin1(tallyUnitOf(unit)); }

// Expects one of the four names tallyUnitOf returns; any other text falls to the pieces code.
const char* reportingUqcOf(std::string_view unit) {
    if (unit == "KGS") return "KGS-KILOGRAMS";
    if (unit == "LTR") return "LTR-LITRES";
    if (unit == "BOX") return "BOX-BOX";
    return "PCS-PIECES";
}

QString reporting_uqc(const QString& unit) {
    return QString::fromLatin1(reportingUqcOf(unit.toStdString()));
}

// Takes the first run of digits and points, so "GST 18%" gives 18. Empty text is matched as "0";
// text with no such run, or a run parseNumber rejects, gives 0.
double extract_gst_rate(const QVariant& gst) {
    static const QRegularExpression run(QStringLiteral("[0-9.]+"));
    const QString text = textOf(gst);
    const QRegularExpressionMatch m = run.match(text.isEmpty() ? QStringLiteral("0") : text);
    if (!m.hasMatch()) return 0.0;
    double rate = 0.0;
    return parseNumber(m.captured(0), &rate) ? rate : 0.0;
}

// Half the rate, passed through round2: 18 gives 9 for each of CGST and SGST.
double half_rate(double rate) { return round2(rate / 2.0); }

namespace {

struct RateRow {
    const char* head;
    const char* valuation;
    double rate;
};

// Five heads in a fixed order: CGST and SGST/UTGST at half the rate, IGST at the full rate, and
// the two cess heads at zero.
std::array<RateRow, 5> rateRows(double rate) {
    const double half = half_rate(rate);
    const char* const byValue = "Based on Value";
    return {{
        {"CGST", byValue, half},
        {"SGST/UTGST", byValue, half},
        {"IGST", byValue, rate},
        {"Cess", "&#4; Not Applicable", 0.0},
        {"State Cess", byValue, 0.0},
    }};
}

}  // namespace

void add_rate_details(XmlElement& parent, double rate) {
    for (const RateRow& row : rateRows(rate)) {
        XmlElement& details = parent.add("RATEDETAILS.LIST");
        details.add("GSTRATEDUTYHEAD", QString::fromLatin1(row.head));
        details.add("GSTRATEVALUATIONTYPE", QString::fromLatin1(row.valuation));
        // A zero rate writes no GSTRATE element, so the cess rows, and every row when the rate is
        // zero, carry only the head and the valuation type.
        if (row.rate != 0.0) details.add("GSTRATE", general_number(row.rate));
    }
}

// Writes the same rows as the element-tree overload, straight into the stream; each open is
// matched by the close at the end of its row.
void add_rate_details(XmlStream& out, double rate) {
    for (const RateRow& row : rateRows(rate)) {
        out.open("RATEDETAILS.LIST");
        out.leaf("GSTRATEDUTYHEAD", std::string_view(row.head));
        out.leaf("GSTRATEVALUATIONTYPE", std::string_view(row.valuation));
        if (row.rate != 0.0) {
            NumberText text;
            append_general_number(text, row.rate);
            out.leaf("GSTRATE", text.view());
        }
        out.close();
    }
}

QString state_for_code(const QString& code) { return stateNameForCode(code); }

TallyFirm tally_firm(const QVariantMap& user, const QDate& today) {
    TallyFirm firm;
    firm.name = textOf(user.value(QStringLiteral("firm_name"))).trimmed();
    // An empty or blank firm name becomes "ZUBO". The date tags stay empty when the date is
    // invalid.
    if (firm.name.isEmpty()) firm.name = QStringLiteral("ZUBO");
    firm.gstin = textOf(user.value(QStringLiteral("gstin"))).trimmed();
    firm.state = firmStateNameOf(user);
    if (!today.isValid()) return firm;
    firm.todayTag = today.toString(QStringLiteral("yyyyMMdd"));
    // The financial year starts in April: a March day of year Y gives a tag of Y-1 followed by
    // "0401", and an April day gives Y followed by "0401".
    const int fyYear = today.month() >= 4 ? today.year() : today.year() - 1;
    firm.fyTag = QString::number(fyYear) + QStringLiteral("0401");
    return firm;
}

}  // namespace zubo::interchange
