// What both Tally exports share: the firm's state and tags, units and their reporting UQC, GST
// rates and their rate details, and the number texts Tally reads. Amounts follow Tally's rule of
// half-up rounding to paise in base ten, so they are held as whole paise.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "interchange/xml_writer.h"

namespace zubo::interchange {

// --- number texts built in place ---

// A short ASCII text built on the stack, so the many numbers of a large file cost no
// allocation: room for the widest double written positionally, and a unit after it.
class NumberText {
public:
    NumberText& operator+=(char c) {
        data_[size_++] = c;
        return *this;
    }
    NumberText& operator+=(std::string_view text) {
        std::memcpy(data_ + size_, text.data(), text.size());
        size_ += text.size();
        return *this;
    }
    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }
    QString toString() const { return QString::fromLatin1(data_, static_cast<int>(size_)); }

private:
    std::size_t size_ = 0;
    char data_[448];
};

// --- amounts (whole paise, exact) ---

// The amount rounded to paise, half away from zero, from its shortest decimal text (a text value
// from the text itself): 2.675 gives 268, 1.005 gives 101. No value and empty text are 0; a text
// that is no number is 0. A non-finite double, or one too large for paise, throws ZuboError.
std::int64_t money(const QVariant& value);
std::int64_t money(double value);
// "-12.34": exactly two decimals, no separators.
QString money_text(std::int64_t paise);
void append_money_text(NumberText& out, std::int64_t paise);

// Quantities, rates and GST rates: the number; no value, empty text, a text that is no number
// and a non-finite value are 0.
double safe_float(const QVariant& value);

// Tally's general number form: at most six significant digits, no trailing zeros or point
// (9, 2.5, 0.125, 12345.7). It never takes the exponent form and never a sign on zero: from a
// million up the whole number is written (1234567), zero is "0".
QString general_number(double value);
void append_general_number(NumberText& out, double value);
// "2 PCS", "-2 PCS".
QString quantity_text(double quantity, const QString& unit);
// "250.00/PCS": the rate rounded as an amount.
QString rate_text(double rate, const QString& unit);
// The same two into `out`, with a Tally unit.
void append_quantity_text(NumberText& out, double quantity, std::string_view unit);
void append_rate_text(NumberText& out, double rate, std::string_view unit);

// --- units, rates ---

// One of "PCS", "KGS", "LTR", "BOX"; anything else (and no value) is "PCS".
QString normalize_unit(const QVariant& unit);
// The same as the literal, which outlives every export.
const char* tallyUnitOf(const QVariant& unit);
// "PCS-PIECES", "KGS-KILOGRAMS", "LTR-LITRES", "BOX-BOX"; anything else "PCS-PIECES".
QString reporting_uqc(const QString& unit);
const char* reportingUqcOf(std::string_view unit);
// The first run of digits and points of a stock item's `gst` text as a number; 0 without one or
// when the run is no number ("18%" gives 18).
double extract_gst_rate(const QVariant& gst);
// The rate divided by two, to two decimals with exact ties to even (0.25 gives 0.12).
double half_rate(double rate);
// Appends the five "RATEDETAILS.LIST" elements of a GST rate.
void add_rate_details(XmlElement& parent, double rate);
// The same written into the open element of a stream.
void add_rate_details(XmlStream& out, double rate);

// --- the firm ---

// The values fixed at the start of an export.
struct TallyFirm {
    QString name;      // trimmed firm_name, "ZUBO" when nothing is left
    QString gstin;     // trimmed, may be empty
    QString state;     // firmStateNameOf, the state the GST split went by; never empty
    QString todayTag;  // yyyyMMdd
    QString fyTag;     // the year the financial year began, then "0401"
};
TallyFirm tally_firm(const QVariantMap& user, const QDate& today);
// The state of a code, or empty text.
QString state_for_code(const QString& code);

// Yes/No.
inline std::string_view yesNo(bool value) { return value ? "Yes" : "No"; }

}  // namespace zubo::interchange
