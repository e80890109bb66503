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

}  // namespace

std::string fixedText(double value, int decimals) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    }
    // 309 integer digits + sign + point + up to 20 decimals fit comfortably.
    std::array<char, 400> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed,
                             decimals);
    return std::string(buf.data(), res.ptr);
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

double roundRupee(double value) { return std::nearbyint(value); }

QString withFraction(double value) {
    if (!std::isfinite(value)) return fixed(value);
    std::array<char, 64> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    std::string text(buf.data(), res.ptr);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return QString::fromStdString(text);
}

bool parseNumber(const QString& text, double* out) {
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty()) return false;
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (*first == '+') ++first;
    double value = 0.0;
    auto res = std::from_chars(first, last, value);
    if (res.ec != std::errc() || res.ptr != last) return false;
    *out = value;
    return true;
}

}  // namespace zubo
