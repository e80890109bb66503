#include "common/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace zubo {

namespace {

double parseChars(const char* first, const char* last) {
    double out = 0.0;
    std::from_chars(first, last, out);
    return out;
}

// A plain decimal number: an optional sign, digits with an optional point (at least one digit
// before or after it), an optional exponent. No "nan", "inf", hexadecimal, second sign,
// thousands separators or inner blanks.
bool isPlainDecimal(const char* p, const char* last) {
    auto digits = [&p, last] {
        const char* start = p;
        while (p != last && *p >= '0' && *p <= '9') ++p;
        return p != start;
    };
    if (p != last && (*p == '+' || *p == '-')) ++p;
    bool any = digits();
    if (p != last && *p == '.') {
        ++p;
        any = digits() || any;
    }
    if (!any) return false;
    if (p != last && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != last && (*p == '+' || *p == '-')) ++p;
        if (!digits()) return false;
    }
    return p == last;
}

}  // namespace

std::string fixedText(double value, int decimals) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    }
    // 309 integer digits + sign + point + up to 20 decimals fit comfortably.
    std::array<char, 400> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed,
                             decimals);
    std::string text(buf.data(), res.ptr);
    // A small negative value (or -0.0) that rounds to zero at these decimals would print as
    // "-0.00": a sign on nothing, which reads as a debit where there is none.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

QString fixed(double value, int decimals) {
    return QString::fromStdString(fixedText(value, decimals));
}

double roundTo(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    // to_chars rounds the exact binary value, ties to even; reading the text back gives the
    // double nearest to that decimal.
    std::string text = fixedText(value, decimals);
    return parseChars(text.data(), text.data() + text.size());
}

double round2(double value) { return roundTo(value, 2); }

double roundRupee(double value) {
    const double rupees = std::nearbyint(value);
    return rupees == 0.0 ? 0.0 : rupees;  // -0.4 gives 0, not -0
}

QString fixedGrouped(double value, int decimals) {
    std::string text = fixedText(value, decimals);
    if (!std::isfinite(value)) return QString::fromStdString(text);
    const std::size_t begin = text.front() == '-' ? 1 : 0;
    std::size_t end = text.find('.');
    if (end == std::string::npos) end = text.size();
    for (std::size_t i = end; i > begin + 3; i -= 3) text.insert(i - 3, 1, ',');
    return QString::fromStdString(text);
}

QString generalText(double value, int significant) {
    if (significant < 1) significant = 1;
    std::array<char, 64> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general,
                             significant);
    std::string text(buf.data(), res.ptr);
    if (text == "-0") text = "0";
    return QString::fromStdString(text);
}

QString withFraction(double value) {
    if (!std::isfinite(value)) return fixed(value);
    if (value == 0.0) return QStringLiteral("0.0");  // -0.0 too: no sign on nothing
    // Shortest digits that read back to the same double; plain positional notation in the
    // range where that stays readable, the exponent form (1e+16, 1e-05) outside it.
    const double magnitude = std::fabs(value);
    const std::chars_format format = magnitude >= 1e-4 && magnitude < 1e16
                                         ? std::chars_format::fixed
                                         : std::chars_format::scientific;
    std::array<char, 64> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, format);
    std::string text(buf.data(), res.ptr);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return QString::fromStdString(text);
}

bool parseNumber(const QString& text, double* out) {
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (!isPlainDecimal(first, last)) return false;
    if (*first == '+') ++first;  // from_chars takes a minus sign only
    double value = 0.0;
    auto res = std::from_chars(first, last, value);
    // Out of range (1e400, 1e-400) is refused: the double cannot hold it.
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(value)) return false;
    *out = value == 0.0 ? 0.0 : value;  // "-0" is 0, never -0.0
    return true;
}

bool within_amount_bound(double value) {
    return std::isfinite(value) && std::fabs(value) <= kMaxAmount;
}

std::optional<double> parse_line_number(const QString& text) {
    double value = 0.0;
    if (!parseNumber(text.trimmed(), &value)) return std::nullopt;
    if (!within_amount_bound(value) || value < 0.0) return std::nullopt;
    const double rounded = round2(value);
    if (!within_amount_bound(rounded)) return std::nullopt;
    return rounded == 0.0 ? 0.0 : rounded;
}

std::optional<double> parse_gst_rate(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char('%'));
    t = t.trimmed();
    if (t.isEmpty()) return 0.0;
    int digits = 0;
    int decimals = -1;  // -1: no point yet
    for (const QChar c : t) {
        if (c == QLatin1Char('.')) {
            if (decimals >= 0) return std::nullopt;
            decimals = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
            if (decimals >= 0 && ++decimals > 2) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    double rate = 0.0;
    if (digits == 0 || !parseNumber(t, &rate) || rate > 100.0) return std::nullopt;
    return rate;
}

bool past_amount_bound(const QString& text) {
    double value = 0.0;
    return parseNumber(text, &value) && !within_amount_bound(value);
}

QString amount_bound_refused(const QString& what) {
    return QStringLiteral("%1 must be at most %2.").arg(what, fixedGrouped(kMaxAmount));
}

bool line_past_bound(const QString& qty, const QString& rate) {
    if (past_amount_bound(qty) || past_amount_bound(rate)) return true;
    double q = 0.0;
    double r = 0.0;
    return parseNumber(qty, &q) && parseNumber(rate, &r) && !within_amount_bound(q * r);
}

QString line_numbers_refused(const QString& qty, const QString& rate) {
    if (past_amount_bound(qty)) return amount_bound_refused(QStringLiteral("Quantity"));
    if (past_amount_bound(rate)) return amount_bound_refused(QStringLiteral("Rate"));
    if (line_past_bound(qty, rate)) return amount_bound_refused(QStringLiteral("Amount"));
    return QStringLiteral("Quantity and Rate must be valid numbers.");
}
QString line_amount_refused(const QString& amount) {
    if (past_amount_bound(amount)) return amount_bound_refused(QStringLiteral("Amount"));
    return QStringLiteral("Please enter a valid amount.");
}
QString gst_rate_refused() { return QStringLiteral("Please enter a valid GST rate."); }
QString voucher_amount_refused(const QString& amount) {
    if (past_amount_bound(amount)) return amount_bound_refused(QStringLiteral("Amount"));
    return QStringLiteral("Amount must be a valid number.");
}

double parse_gst_rate_text(const QString& text) { return parse_gst_rate(text).value_or(-1.0); }

}  // namespace zubo
