// Amounts in words: the Indian grouping, rupees and paise, and amounts a 64-bit whole cannot hold.
#include <gtest/gtest.h>

#include <limits>

#include "common/amount_words.h"
#include "common/errors.h"

namespace {

// Each row carries its name so a failure reports which case broke. Together the rows pin the
// Indian grouping of thousand, lakh and crore; the plural Rupees even for one; no "and" inside a
// number, only before the paise; paise rounded from the exact double with ties to even; and 1e20,
// past 64 bits, worded by repeating Crore.
TEST(AmountInWords, IndianGroupingWithRupeesAndPaise) {
    struct Row {
        const char* what;
        double amount;
        const char* words;
    } rows[] = {
        {"zero", 0.0, "Zero Rupees"},
        {"paise only", 0.05, "Zero Rupees and Five Paise"},
        {"one", 1.0, "One Rupees"},
        {"teens", 19.0, "Nineteen Rupees"},
        {"tens without units", 40.0, "Forty Rupees"},
        {"no and inside a number", 101.0, "One Hundred One Rupees"},
        {"hundred", 100.0, "One Hundred Rupees"},
        {"thousand", 1000.0, "One Thousand Rupees"},
        {"thousand and one", 1001.0, "One Thousand One Rupees"},
        {"an invoice total", 1180.0, "One Thousand One Hundred Eighty Rupees"},
        {"with paise", 1180.50, "One Thousand One Hundred Eighty Rupees and Fifty Paise"},
        {"one lakh", 100000.0, "One Lakh Rupees"},
        {"lakhs and thousands", 2345678.0,
         "Twenty Three Lakh Forty Five Thousand Six Hundred Seventy Eight Rupees"},
        {"one crore", 10000000.0, "One Crore Rupees"},
        {"crore and lakhs", 12500000.0, "One Crore Twenty Five Lakh Rupees"},
        {"every group", 123456789.05,
         "Twelve Crore Thirty Four Lakh Fifty Six Thousand Seven Hundred Eighty Nine Rupees and "
         "Five Paise"},
        {"crores are worded by the same rules", 1200000000.0, "One Hundred Twenty Crore Rupees"},
        {"a hundred crore", 1000000000.0, "One Hundred Crore Rupees"},
        {"paise rounded from the exact double, a tie to even", 0.125,
         "Zero Rupees and Twelve Paise"},
        {"2.675 is below the tie as a double", 2.675, "Two Rupees and Sixty Seven Paise"},
        {"rounding up into the next rupee", 99.996, "One Hundred Rupees"},
        {"negative", -12.5, "Minus Twelve Rupees and Fifty Paise"},
        {"negative that rounds to nothing has no sign", -0.004, "Zero Rupees"},
        {"beyond 64 bits of rupees", 1e20, "Ten Lakh Crore Crore Rupees"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(zubo::amountInWords(row.amount), QString::fromUtf8(row.words)) << row.what;
    }
}

// Past a crore, the part above it is worded again with lakh and crore. The unsigned long long
// maximum shows this by naming Crore twice.
TEST(AmountInWords, WholeNumbers) {
    EXPECT_EQ(zubo::numberInWords(0), QStringLiteral("Zero"));
    EXPECT_EQ(zubo::numberInWords(99), QStringLiteral("Ninety Nine"));
    EXPECT_EQ(zubo::numberInWords(100001), QStringLiteral("One Lakh One"));
    EXPECT_EQ(zubo::numberInWords(10000001), QStringLiteral("One Crore One"));
    EXPECT_EQ(zubo::numberInWords(std::numeric_limits<unsigned long long>::max()),
              QStringLiteral("One Lakh Eighty Four Thousand Four Hundred Sixty Seven Crore Forty "
                             "Four Lakh Seven Thousand Three Hundred Seventy Crore Ninety Five "
                             "Lakh Fifty One Thousand Six Hundred Fifteen"));
}

// NaN and infinity have no words and must throw ZuboError rather than return text.
TEST(AmountInWords, RefusesWhatIsNoNumber) {
    EXPECT_THROW(zubo::amountInWords(std::numeric_limits<double>::quiet_NaN()), zubo::ZuboError);
    EXPECT_THROW(zubo::amountInWords(std::numeric_limits<double>::infinity()), zubo::ZuboError);
}

}  // namespace
