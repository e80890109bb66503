/*
 * Tests the number helpers. Two-decimal and rupee rounding must round the exact double with ties
 * to even. The tests also cover the shortest round-tripping text, fixed and comma-grouped text
 * with no sign on a rounded zero, the strict decimal reader and its stored-value wrapper, and the
 * bounded readers of line numbers and GST rates. Several tests pass a writer's text back through
 * parseNumber to prove it yields the same double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/records.h"

namespace {

struct RoundCase {
    const char* what;
    double value;
    const char* twoDecimals;
};

class Round2Test : public ::testing::TestWithParam<RoundCase> {};

// Each case goes to fixedText both directly and after round2, so both paths must agree on the
// rounding of the exact double.
TEST_P(Round2Test, RoundsTheExactDoubleWithTiesToEven) {
    const RoundCase& c = GetParam();
    EXPECT_EQ(zubo::fixedText(c.value), c.twoDecimals) << c.what;
    EXPECT_EQ(zubo::fixedText(zubo::round2(c.value)), c.twoDecimals) << c.what;
}

// 0.125 and 0.375 are exact in binary and so true ties, rounded to the even hundredth. 2.675 and
// 1.005 are stored slightly below the half, so they round down.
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

// Whole values keep a point (18 prints as 18.0), and 1e16 already takes the exponent form.
TEST(WithFraction, ShortestTextWithAPoint) {
    struct {
        double value;
        const char* text;
    } cases[] = {{18, "18.0"},   {2, "2.0"}, {0.1, "0.1"},
                 {12.5, "12.5"}, {0, "0.0"}, {1e16, "1e+16"}};
    for (const auto& c : cases) EXPECT_EQ(zubo::withFraction(c.value), c.text) << c.text;
}

TEST(WithFraction, PositionalFromTenThousandthsToBelowTenQuadrillionThenExponent) {
    struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0001, "0.0001"},
        {-0.0001, "-0.0001"},
        {0.00012, "0.00012"},
        {1e5, "100000.0"},
        {1e6, "1000000.0"},
        {-1e6, "-1000000.0"},
        {123456.75, "123456.75"},
        {1234567.891, "1234567.891"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {-1e16, "-1e+16"},
        {1.5e20, "1.5e+20"},
        {1e-5, "1e-05"},
        {9.99e-5, "9.99e-05"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {5e-324, "5e-324"},
        {-0.0, "0.0"},
    };
    // Every text must read back through parseNumber as the same double. 0.1 + 0.2 needs seventeen
    // digits to do so, and the shortest text must still carry them.
    for (const auto& c : cases) {
        const QString text = zubo::withFraction(c.value);
        EXPECT_EQ(text.toStdString(), c.text);
        double back = 0;
        ASSERT_TRUE(zubo::parseNumber(text, &back)) << c.text;
        EXPECT_EQ(back, c.value) << c.text << " reads back";
    }
}

TEST(WithFraction, EveryWrittenTextReadsBackExactly) {
    // Powers of ten either side of both switch points, and values a bit off them.
    for (int exp = -8; exp <= 20; ++exp) {
        // 9.999999999999999 and 3.0000000000000004 sit one step from round values, so the written
        // text must grow extra digits to read back exactly.
        for (double mantissa : {1.0, 1.5, 9.999999999999999, 3.0000000000000004}) {
            for (double sign : {1.0, -1.0}) {
                const double value = sign * mantissa * std::pow(10.0, exp);
                const QString text = zubo::withFraction(value);
                double back = 0;
                ASSERT_TRUE(zubo::parseNumber(text, &back)) << text.toStdString();
                EXPECT_EQ(back, value) << text.toStdString();
                EXPECT_TRUE(text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('e')))
                    << text.toStdString();
                // The expected form follows the two switch points: positional for magnitudes from
                // 1e-4 up to just below 1e16, and the exponent form otherwise.
                const bool positional = std::fabs(value) >= 1e-4 && std::fabs(value) < 1e16;
                EXPECT_EQ(!text.contains(QLatin1Char('e')), positional) << text.toStdString();
            }
        }
    }
}

// Values that round to zero must print without a minus at every decimal count. -0.005001 lies past
// the half, so it keeps its sign as -0.01.
TEST(Fixed, ARoundedZeroHasNoSign) {
    struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {zubo::round2(-0.004), 2, "0.00"},
        {-0.001, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {zubo::roundRupee(100.004) - 100.004, 2, "0.00"},  // the round-off of 100.004
        {-0.4, 0, "0"},
        {-0.00004, 4, "0.0000"},
        {-0.005001, 2, "-0.01"},
        {-0.01, 2, "-0.01"},
        {-10.0, 2, "-10.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(zubo::fixedText(c.value, c.decimals), c.text);
    // round2 and roundRupee must return positive zero themselves, not only print it without a
    // sign.
    EXPECT_FALSE(std::signbit(zubo::round2(-0.004)));
    EXPECT_FALSE(std::signbit(zubo::roundRupee(-0.4)));
}

// 999.999 rounds to 1000.00 before grouping, so the carried digit gets its comma.
TEST(GroupedFixed, CommaEveryThreeWholeDigits) {
    struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.0, 2, "0.00"},
        {999.999, 2, "1,000.00"},  // rounding carries into a new group
        {1770.0, 2, "1,770.00"},
        {-1234.5, 2, "-1,234.50"},
        {-0.004, 2, "0.00"},  // no sign on a rounded zero
        {123456789.126, 2, "123,456,789.13"},
        {100000.0, 0, "100,000"},
        {-100.0, 2, "-100.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zubo::fixedGrouped(c.value, c.decimals).toStdString(), c.text) << c.value;
}

// Surrounding blanks are trimmed, while trailing letters and empty text are refused.
TEST(ParseNumber, AcceptsDecimalsAndRejectsText) {
    double v = 0;
    EXPECT_TRUE(zubo::parseNumber(QStringLiteral(" 12.50 "), &v));
    EXPECT_EQ(v, 12.5);
    EXPECT_TRUE(zubo::parseNumber(QStringLiteral("-3"), &v));
    EXPECT_EQ(v, -3);
    EXPECT_FALSE(zubo::parseNumber(QStringLiteral("12abc"), &v));
    EXPECT_FALSE(zubo::parseNumber(QString(), &v));
}

// Only a plain optional sign, digits with at most one point, and an optional exponent are taken.
// Spellings of NaN or infinity, repeated signs, thousands separators, hex, inner blanks and
// currency signs are all refused, and so is overflow such as 1e400 rather than being read as
// infinity.
TEST(ParseNumber, TakesOnlyPlainFiniteDecimals) {
    struct {
        const char* text;
        bool reads;
        double value;
    } cases[] = {
        {"nan", false, 0},      {"NaN", false, 0},        {"-nan", false, 0},
        {"nan(1)", false, 0},   {"inf", false, 0},        {"-INF", false, 0},
        {"+inf", false, 0},     {"infinity", false, 0},   {"Infinity", false, 0},
        {"+-1", false, 0},      {"--1", false, 0},        {"-+1", false, 0},
        {"++1", false, 0},      {"1,000", false, 0},      {"", false, 0},
        {"   ", false, 0},      {"-", false, 0},          {".", false, 0},
        {"1e", false, 0},       {"e3", false, 0},         {"1e+-3", false, 0},
        {"0x10", false, 0},     {"1 000", false, 0},      {"12.5.1", false, 0},
        {"\u20b912", false, 0}, {"1e400", false, 0},      {"-1e400", false, 0},
        {" 12 ", true, 12},     {"\t-3.5\n", true, -3.5}, {"+7", true, 7},
        {"1e3", true, 1000},    {"1E3", true, 1000},      {"2.5e-3", true, 0.0025},
        {"1e+16", true, 1e16},  {"1e-05", true, 1e-5},    {"1.", true, 1},
        {".5", true, 0.5},      {"-.5", true, -0.5},      {"007", true, 7},
    };
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(zubo::parseNumber(QString::fromUtf8(c.text), &v), c.reads) << c.text;
        // A refused text leaves the output alone.
        EXPECT_EQ(v, c.reads ? c.value : -99) << c.text;
    }
}

TEST(ParseNumber, MinusZeroIsZero) {
    // Every accepted spelling of negative zero must give positive zero, so neither fixedText nor
    // withFraction prints a sign.
    for (const char* text : {"-0", "-0.0", "-0e5", " -0.00 ", "-1e-400"}) {
        double v = -99;
        if (!zubo::parseNumber(QString::fromUtf8(text), &v)) continue;  // underflow is refused
        EXPECT_EQ(v, 0.0) << text;
        EXPECT_FALSE(std::signbit(v)) << text;
        EXPECT_EQ(zubo::fixedText(v), "0.00") << text;
        EXPECT_EQ(zubo::withFraction(v).toStdString(), "0.0") << text;
    }
}

// numberOf reads an empty variant or blank text as 0 and numeric variants as their value. It
// throws ZuboError on any text parseNumber refuses and on non-finite doubles.
TEST(NumberOf, StoredValuesRefuseWhatParseNumberRefuses) {
    EXPECT_EQ(zubo::numberOf(QVariant()), 0.0);
    EXPECT_EQ(zubo::numberOf(QStringLiteral("  ")), 0.0);
    EXPECT_EQ(zubo::numberOf(QStringLiteral(" 12.5 ")), 12.5);
    EXPECT_EQ(zubo::numberOf(QStringLiteral("1e+16")), 1e16);
    EXPECT_EQ(zubo::numberOf(42), 42.0);
    for (const QVariant& zero :
         {QVariant(QStringLiteral("-0")), QVariant(-0.0), QVariant(QStringLiteral("-0.00"))}) {
        const double v = zubo::numberOf(zero);
        EXPECT_EQ(v, 0.0) << zero.toString().toStdString();
        EXPECT_FALSE(std::signbit(v)) << zero.toString().toStdString();
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (const QVariant& bad :
         {QVariant(QStringLiteral("nan")), QVariant(QStringLiteral("-nan")),
          QVariant(QStringLiteral("inf")), QVariant(QStringLiteral("+-1")),
          QVariant(QStringLiteral("1,000")), QVariant(std::numeric_limits<double>::quiet_NaN()),
          QVariant(inf), QVariant(-inf)}) {
        EXPECT_THROW(zubo::numberOf(bad), zubo::ZuboError) << bad.toString().toStdString();
    }
}

}  // namespace

namespace {

// -0.004 prints unsigned, and 0.125, an exact tie, goes to the even 0.12.
TEST(FixedGrouped, CommasBetweenGroupsOfThreeFromThePoint) {
    struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {100000, 2, "100,000.00"},   {-1500, 2, "-1,500.00"}, {0, 2, "0.00"},
        {999.995, 2, "1,000.00"},  // the rounding can add a digit and so a group
        {999, 2, "999.00"},          {-999, 2, "-999.00"},    {1234567.891, 2, "1,234,567.89"},
        {12345678, 0, "12,345,678"}, {-0.004, 2, "0.00"},     {0.125, 2, "0.12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zubo::fixedGrouped(c.value, c.decimals), QString::fromLatin1(c.text)) << c.text;
    }
}

// Six significant digits: 1234567 becomes 1.23457e+06, 2.0000001 drops its tail to 2, and negative
// zero prints as 0.
TEST(GeneralText, SixSignificantDigitsWithoutTrailingZeros) {
    struct {
        double value;
        const char* text;
    } cases[] = {
        {2, "2"},           {2.5, "2.5"},     {1234.5, "1234.5"},       {0.1, "0.1"},
        {0, "0"},           {-0.0, "0"},      {1234567, "1.23457e+06"}, {123456, "123456"},
        {0.00001, "1e-05"}, {2.0000001, "2"}, {-3.25, "-3.25"},         {1e16, "1e+16"},
    };
    for (const auto& c : cases) EXPECT_EQ(zubo::generalText(c.value), QString::fromLatin1(c.text));
}

}  // namespace

namespace {

// The typed-number readers at and past their bounds: whatever they take reads back from a
// stored text exactly, and whatever they refuse could not.
TEST(BoundedReaders, LineNumbersAndGstRatesAtAndPastTheirBounds) {
    // parse_line_number accepts up to 1e12 and rounds to two decimals (2.675 to 2.67, 0.001 to 0);
    // it refuses blank, negative and percent text. parse_gst_rate takes 0 to 100 with at most two
    // decimals, reads blank as 0 and accepts a trailing percent sign; it refuses 0.001 and 2.675
    // rather than rounding them.
    const struct {
        const char* text;
        std::optional<double> line;  // parse_line_number
        std::optional<double> gst;   // parse_gst_rate
    } cases[] = {
        {"0", 0.0, 0.0},
        {"", std::nullopt, 0.0},
        {"18%", std::nullopt, 18.0},
        {"12.5", 12.5, 12.5},
        {"0.25", 0.25, 0.25},
        {"100", 100.0, 100.0},
        {"100.01", 100.01, std::nullopt},
        {"0.001", 0.0, std::nullopt},
        {"0.00001", 0.0, std::nullopt},
        {"1e16", std::nullopt, std::nullopt},
        {"1e3", 1000.0, std::nullopt},
        {"-5", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"1000000000000", 1e12, std::nullopt},
        {"1000000000000.01", std::nullopt, std::nullopt},
        {"1e300", std::nullopt, std::nullopt},
        {"2.675", 2.67, std::nullopt},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(zubo::parse_line_number(text), c.line) << c.text;
        EXPECT_EQ(zubo::parse_gst_rate(text), c.gst) << c.text;
        // A taken rate must be written by withFraction without an exponent and read back exactly.
        if (const auto rate = zubo::parse_gst_rate(text)) {
            double back = 0.0;
            EXPECT_TRUE(zubo::parseNumber(zubo::withFraction(*rate), &back)) << c.text;
            EXPECT_EQ(back, *rate) << c.text;
            EXPECT_FALSE(zubo::withFraction(*rate).contains(QLatin1Char('e'))) << c.text;
        }
        // A taken line number must survive fixed followed by parseNumber unchanged.
        if (const auto value = zubo::parse_line_number(text)) {
            double back = 0.0;
            EXPECT_TRUE(zubo::parseNumber(zubo::fixed(*value), &back)) << c.text;
            EXPECT_EQ(back, *value) << c.text;
        }
    }
}

}  // namespace
