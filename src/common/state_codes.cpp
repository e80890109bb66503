/*
 * Holds the fixed code-to-name table of GST state codes and answers look-ups both ways. The
 * forward look-up walks the table in order; the reverse look-up reads a hash built once from that
 * same walk. Names are matched trimmed and in any case, but codes only as exact text.
 */
#include "common/state_codes.h"

namespace zubo {

const std::vector<std::pair<QString, QString>>& STATE_CODE_MAP() {
    // A function-local static, so the table is built once on first use. Andhra Pradesh appears
    // under both "28" and "37".
    static const std::vector<std::pair<QString, QString>> map = {
        {QStringLiteral("01"), QStringLiteral("Jammu & Kashmir")},
        {QStringLiteral("02"), QStringLiteral("Himachal Pradesh")},
        {QStringLiteral("03"), QStringLiteral("Punjab")},
        {QStringLiteral("04"), QStringLiteral("Chandigarh")},
        {QStringLiteral("05"), QStringLiteral("Uttarakhand")},
        {QStringLiteral("06"), QStringLiteral("Haryana")},
        {QStringLiteral("07"), QStringLiteral("Delhi")},
        {QStringLiteral("08"), QStringLiteral("Rajasthan")},
        {QStringLiteral("09"), QStringLiteral("Uttar Pradesh")},
        {QStringLiteral("10"), QStringLiteral("Bihar")},
        {QStringLiteral("11"), QStringLiteral("Sikkim")},
        {QStringLiteral("12"), QStringLiteral("Arunachal Pradesh")},
        {QStringLiteral("13"), QStringLiteral("Nagaland")},
        {QStringLiteral("14"), QStringLiteral("Manipur")},
        {QStringLiteral("15"), QStringLiteral("Mizoram")},
        {QStringLiteral("16"), QStringLiteral("Tripura")},
        {QStringLiteral("17"), QStringLiteral("Meghalaya")},
        {QStringLiteral("18"), QStringLiteral("Assam")},
        {QStringLiteral("19"), QStringLiteral("West Bengal")},
        {QStringLiteral("20"), QStringLiteral("Jharkhand")},
        {QStringLiteral("21"), QStringLiteral("Odisha")},
        {QStringLiteral("22"), QStringLiteral("Chhattisgarh")},
        {QStringLiteral("23"), QStringLiteral("Madhya Pradesh")},
        {QStringLiteral("24"), QStringLiteral("Gujarat")},
        {QStringLiteral("25"), QStringLiteral("Daman & Diu")},
        {QStringLiteral("26"), QStringLiteral("Dadra & Nagar Haveli and Daman & Diu")},
        {QStringLiteral("27"), QStringLiteral("Maharashtra")},
        {QStringLiteral("28"), QStringLiteral("Andhra Pradesh")},
        {QStringLiteral("29"), QStringLiteral("Karnataka")},
        {QStringLiteral("30"), QStringLiteral("Goa")},
        {QStringLiteral("31"), QStringLiteral("Lakshadweep")},
        {QStringLiteral("32"), QStringLiteral("Kerala")},
        {QStringLiteral("33"), QStringLiteral("Tamil Nadu")},
        {QStringLiteral("34"), QStringLiteral("Puducherry")},
        {QStringLiteral("35"), QStringLiteral("Andaman & Nicobar Islands")},
        {QStringLiteral("36"), QStringLiteral("Telangana")},
        {QStringLiteral("37"), QStringLiteral("Andhra Pradesh")},
        {QStringLiteral("38"), QStringLiteral("Ladakh")},
    };
    return map;
}

QString stateNameForCode(const QString& code) {
    // A linear walk with an exact match, so "1" or " 01" finds nothing; the first matching entry
    // wins.
    for (const auto& entry : STATE_CODE_MAP()) {
        if (entry.first == code) return entry.second;
    }
    return QString();
}

const QHash<QString, QString>& STATE_NAME_TO_CODE() {
    // Built once from the table on first call; later changes to STATE_CODE_MAP's contents could
    // not reach it.
    static const QHash<QString, QString> reverse = [] {
        QHash<QString, QString> out;
        for (const auto& entry : STATE_CODE_MAP())
            out.insert(entry.second.trimmed().toLower(), entry.first);
        return out;
    }();
    return reverse;
}

QString stateCodeForName(const QString& name) {
    // Normalised the same way as the keys, so "  TAMIL nadu " finds "33"; an unknown name gives
    // empty text.
    return STATE_NAME_TO_CODE().value(name.trimmed().toLower());
}

}  // namespace zubo
