// Money and quantity arithmetic helpers: the only place where amounts are rounded or turned
// into text. Rounding works on the exact binary value of the double, so 0.125 is a true tie
// (goes to even, 0.12) while 2.675 is really 2.67499999... (goes down, 2.67).
#pragma once

#include <QString>

#include <string>

namespace zubo {

// Nearest hundredth of the exact double; exact ties go to the even hundredth.
double round2(double value);

// Nearest multiple of 10^-decimals with exact ties to even (decimals 0..15).
double roundTo(double value, int decimals);

// Nearest whole rupee; an exact half goes to the even rupee (100.5 -> 100, 101.5 -> 102).
double roundRupee(double value);

// Locale-free fixed-point text, correctly rounded from the exact double ("0.12" for 0.125).
std::string fixedText(double value, int decimals = 2);
QString fixed(double value, int decimals = 2);

// The shortest text that reads back to the same double, with ".0" added when it has no
// fraction or exponent (18 -> "18.0", 0.1 -> "0.1", 2.5 -> "2.5").
QString withFraction(double value);

// Locale-free parse of a whole decimal number text (surrounding blanks allowed); false when the
// text is not a number.
bool parseNumber(const QString& text, double* out);

}  // namespace zubo
