#include "common/numbers.h"

#include <gtest/gtest.h>

namespace {

struct RoundCase {
    const char* what;
    double value;
    const char* twoDecimals;
};

class Round2Test : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Round2Test, RoundsTheExactDoubleWithTiesToEven) {
    const RoundCase& c = GetParam();
    EXPECT_EQ(zubo::fixedText(c.value), c.twoDecimals) << c.what;
    EXPECT_EQ(zubo::fixedText(zubo::round2(c.value)), c.twoDecimals) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Ties, Round2Test,
    ::testing::Values(RoundCase{"exact tie goes to even (down)", 0.125, "0.12"},
                      RoundCase{"exact tie goes to even (up)", 0.375, "0.38"},
                      RoundCase{"2.675 is below the tie as a double", 2.675, "2.67"},
                      RoundCase{"1.005 is below the tie as a double", 1.005, "1.00"},
                      RoundCase{"negative tie to even", -0.125, "-0.12"},
                      RoundCase{"plain value", 1234.5678, "1234.57"},
                      RoundCase{"zero", 0.0, "0.00"},
                      RoundCase{"large amount keeps every digit", 98765432.1, "98765432.10"}));

TEST(RupeeRounding, HalvesGoToTheEvenRupee) {
    struct {
        double value;
        double rupees;
    } cases[] = {{100.5, 100}, {101.5, 102}, {100.49, 100}, {100.51, 101}, {-2.5, -2}, {0.5, 0}};
    for (const auto& c : cases) EXPECT_EQ(zubo::roundRupee(c.value), c.rupees) << c.value;
}

TEST(WithFraction, ShortestTextWithAPoint) {
    struct {
        double value;
        const char* text;
    } cases[] = {{18, "18.0"}, {2, "2.0"}, {0.1, "0.1"}, {12.5, "12.5"}, {0, "0.0"}, {1e16, "1e+16"}};
    for (const auto& c : cases) EXPECT_EQ(zubo::withFraction(c.value), c.text) << c.text;
}

TEST(ParseNumber, AcceptsDecimalsAndRejectsText) {
    double v = 0;
    EXPECT_TRUE(zubo::parseNumber(QStringLiteral(" 12.50 "), &v));
    EXPECT_EQ(v, 12.5);
    EXPECT_TRUE(zubo::parseNumber(QStringLiteral("-3"), &v));
    EXPECT_EQ(v, -3);
    EXPECT_FALSE(zubo::parseNumber(QStringLiteral("12abc"), &v));
    EXPECT_FALSE(zubo::parseNumber(QString(), &v));
}

}  // namespace
