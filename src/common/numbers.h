// Money and quantity arithmetic helpers: the only place where amounts are rounded or turned
// into text. Rounding works on the exact binary value of the double, so 0.125 is a true tie
// (goes to even, 0.12) while 2.675 is really 2.67499999... (goes down, 2.67).
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace zubo {

// Nearest hundredth of the exact double; exact ties go to the even hundredth.
double round2(double value);

// Nearest multiple of 10^-decimals with exact ties to even (decimals 0..15).
double roundTo(double value, int decimals);

// Nearest whole rupee; an exact half goes to the even rupee (100.5 -> 100, 101.5 -> 102). Zero
// comes back as 0, never -0.
double roundRupee(double value);

// Locale-free fixed-point text, correctly rounded from the exact double ("0.12" for 0.125). A
// value that rounds to zero at these decimals has no sign (-0.004 gives "0.00").
std::string fixedText(double value, int decimals = 2);
QString fixed(double value, int decimals = 2);

// fixed() with a comma between groups of three integer digits, counted from the point
// ("100,000.00", "-1,500.00", "999.00"). Not the lakh grouping: printed vouchers group by
// thousands.
QString fixedGrouped(double value, int decimals = 2);

// The "general" form with `significant` digits, as printf's %g writes it, but locale-free and
// correctly rounded: trailing zeros and a bare point dropped (2, 2.5, 1234.5), the exponent form
// beyond the digits (1.23457e+06, 1e-05).
QString generalText(double value, int significant = 6);

// The shortest text that reads back to the same double, with ".0" added when it has no point
// (18 -> "18.0", 0.1 -> "0.1", 100000 -> "100000.0"). Positional for 1e-4 <= |v| < 1e16
// ("0.0001", "1000000000000000.0"); outside that range the exponent form with at least two
// exponent digits ("1e+16", "1e-05", "1.5e+20"). Zero is "0.0" whatever its sign.
QString withFraction(double value);

// Locale-free parse of a plain decimal number text, surrounding blanks allowed: an optional
// sign, digits with an optional point (at least one digit), an optional exponent ("1e3", as the
// exponent form above is stored). False for anything else: "nan", "inf", a second sign, "1,000",
// inner blanks, an empty text, and a value a double cannot hold (1e400). "-0" gives 0.
bool parseNumber(const QString& text, double* out);

// The largest quantity, rate, amount or balance the books take: one lakh crore
// (1,00,00,00,00,000.00). Every figure below it, and every sum of a voucher's lines, stays a
// plain two-decimal text that reads back exactly.
inline constexpr double kMaxAmount = 1e12;
// Whether a figure lies within the bound (its size at most kMaxAmount, and finite).
bool within_amount_bound(double value);

// A quantity, rate or amount typed on a voucher line: a plain finite number, not below zero and
// not above kMaxAmount, kept with the two decimals the stored items text holds; none for
// anything else (empty, "abc", "nan", "-1", "1e300"). The text carries no sign, so nothing
// could read a negative one back.
std::optional<double> parse_line_number(const QString& text);

// A GST rate as typed or listed ("18%", " 12.5 ", "5"): every "%" removed, trimmed; empty is 0;
// otherwise a plain decimal (digits with an optional point and at most two decimals, no sign,
// no exponent) from 0 to 100. None for anything else ("abc", "0.00001", "1e16", "150", "-5"),
// so every stored line text holds a rate its readers read back.
std::optional<double> parse_gst_rate(const QString& text);

// Whether the text reads as a number (parseNumber) whose size passes kMaxAmount: a figure the
// books cannot keep, which is told by the bound, not as a text that is no number.
bool past_amount_bound(const QString& text);
// "{what} must be at most 1,000,000,000,000.00."
QString amount_bound_refused(const QString& what);

// What the voucher pages and the savers say of a value the two readers above refuse: a line's
// quantity or rate, a ledger line's amount, a GST rate, a voucher's amount. Given the typed
// texts, a number past the bound is named with the bound (a quantity and rate within it whose
// product passes it, as the amount).
QString line_numbers_refused(const QString& qty = QString(), const QString& rate = QString());
// Whether a line's typed quantity, rate or their product reads as a number past the bound: the
// one refusal of an entry row that is told even where the row otherwise refuses in silence.
bool line_past_bound(const QString& qty, const QString& rate);
QString line_amount_refused(const QString& amount = QString());
QString gst_rate_refused();
QString voucher_amount_refused(const QString& amount = QString());

// The same for a rate read from a stock item or a line: a rate parse_gst_rate refuses gives -1,
// which every caller refuses.
double parse_gst_rate_text(const QString& text);

}  // namespace zubo
