// Amounts in words for printed documents, in the Indian grouping (Hundred, Thousand, Lakh,
// Crore): 1180.50 reads "One Thousand One Hundred Eighty Rupees and Fifty Paise".
#pragma once

#include <QString>

namespace zubo {

// The words of a whole number: "Zero" to "Nineteen", tens ("Twenty" ... "Ninety") with their
// units, then Hundred, Thousand, Lakh and Crore, the crores themselves worded by the same rules
// (120 crore is "One Hundred Twenty Crore"). No "and" inside a number: 101 is "One Hundred One".
QString numberInWords(unsigned long long number);

// The amount rounded to paise: the rupees' words and " Rupees", then " and ", the paise's words
// and " Paise" when there are paise. A negative amount reads "Minus " and the words of its
// magnitude. Throws ZuboError for a value that is not finite.
QString amountInWords(double amount);

}  // namespace zubo
