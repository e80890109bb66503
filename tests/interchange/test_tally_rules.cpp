// The shared rules of the Tally files: number texts, units, rates, the firm's state and tags,
// and the sharing of one ledger's amount over the lines that carry it.
#include <gtest/gtest.h>

#include <QDate>
#include <cmath>
#include <limits>

#include "common/errors.h"
#include "interchange/tally_common.h"
#include "interchange/tally_entries.h"

using namespace zubo::interchange;

namespace {

// One row of the money table: a label printed when the row fails, the input as a double, a text,
// or a null QVariant, and the text expected after money and then money_text.
struct MoneyCase {
    const char* what;
    QVariant value;
    const char* text;
};

// The rows show money rounding the decimal as written, not the binary double: 2.675 as a double
// lies a hair below the tie yet gives 2.68, and 1.005 gives 1.01. Ties round away from zero. Text
// is parsed as a number, exponent included. Unreadable text, empty text and a null value all give
// 0.00, and a negative that rounds to nothing prints without a minus sign.
TEST(TallyNumbers, MoneyRoundsTheShortestDecimalHalfAwayFromZero) {
    const MoneyCase cases[] = {
        {"2.675 is a decimal tie, not 2.67499...", 2.675, "2.68"},
        {"1.005 likewise", 1.005, "1.01"},
        {"negative tie goes away from zero", -2.675, "-2.68"},
        {"plain", 1180.0, "1180.00"},
        {"below a paisa", 0.004, "0.00"},
        {"half a paisa", 0.005, "0.01"},
        {"negative below a paisa has no sign", -0.004, "0.00"},
        {"text is read as written", QStringLiteral("2.675"), "2.68"},
        {"text with an exponent", QStringLiteral("1e3"), "1000.00"},
        {"text that is no number", QStringLiteral("abc"), "0.00"},
        {"two points", QStringLiteral("1.2.3"), "0.00"},
        {"empty text", QStringLiteral(""), "0.00"},
        {"no value", QVariant(), "0.00"},
        {"large", 12345678.905, "12345678.91"},
        {"exponent-form double", 1e15, "1000000000000000.00"},
    };
    // Each value goes through money and then money_text, so both halves are checked together; the
    // label is streamed so a failing row names itself.
    for (const MoneyCase& c : cases) {
        EXPECT_EQ(money_text(money(c.value)), QString::fromLatin1(c.text)) << c.what;
    }
}

// These inputs throw ZuboError instead of falling to 0.00 the way unreadable text does above.
TEST(TallyNumbers, MoneyRefusesWhatIsNoAmount) {
    EXPECT_THROW(money(std::numeric_limits<double>::infinity()), zubo::ZuboError);
    EXPECT_THROW(money(std::nan("")), zubo::ZuboError);
    EXPECT_THROW(money(1e300), zubo::ZuboError);  // beyond whole paise
}

// One ledger's amount over the lines that carry it: always exactly the total.
TEST(TallyShares, LinesShareALedgersAmountExactly) {
    // Amounts are in paise. The shares must always add up to the total. Own amounts that already
    // add up are kept as they are. Otherwise the difference goes to the largest line, the first of
    // equal ones: -1124 over -512, -99, -512 is one paisa more than -1123, so the first -512
    // becomes -513. A total far from the lines is shared by size: 1000 over 100 and 300 gives
    // 1000·100/400 = 250 and 750.
    const struct {
        const char* what;
        std::int64_t total;
        std::vector<std::int64_t> own;
        std::vector<std::int64_t> shares;
    } cases[] = {
        {"own amounts that add up are kept", -300, {-100, -200}, {-100, -200}},
        {"a paisa over goes to the largest line", -1124, {-512, -99, -512}, {-513, -99, -512}},
        {"a paisa short likewise", 1122, {512, 512, 99}, {511, 512, 99}},
        {"a total far from the lines is shared by their sizes", 1000, {100, 300}, {250, 750}},
        {"the rest goes to the first of equal lines", -1000, {-1, -1, -1}, {-334, -333, -333}},
        {"halves round away from zero before the rest", 5, {2, 2}, {2, 3}},
        {"nothing to share leaves every line at nothing", 0, {512, 99}, {0, 0}},
        {"lines of nothing leave the total to the first", 500, {0, 0}, {500, 0}},
        {"no lines", 500, {}, {}},
    };
    // Traced rows: -1000 over three -1 is -333.33 each, rounded to -333, and the paisa left over
    // goes to the first line. For 5 over 2 and 2, each 2.5 rounds away to 3, making 6; that is one
    // too many, and the first line gives it back, leaving 2 and 3. A zero total zeroes every line.
    // Lines of nothing leave the whole total on the first line. No lines give an empty result.
    for (const auto& c : cases) {
        EXPECT_EQ(share_paise(c.total, c.own), c.shares) << c.what;
    }
}

// The rows show six significant digits with no exponent: 12345.67 gives 12345.7 and 999999.7 gives
// 1000000. A whole part longer than six digits is printed in full and only the fraction is rounded
// away, so 1234567 stays as it is and -1234567.5 gives -1234568. Small values print as plain
// decimals (0.00001234), and -0.0 prints as 0.
TEST(TallyNumbers, GeneralNumberHasSixDigitsNoExponentNoSignedZero) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {9, "9"},
        {2.5, "2.5"},
        {14, "14"},
        {0.125, "0.125"},
        {12345.67, "12345.7"},
        {1.5, "1.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {-2, "-2"},
        {1234567, "1234567"},
        {1e6, "1000000"},
        {999999.7, "1000000"},
        {123456.4, "123456"},
        {0.00001234, "0.00001234"},
        {1e20, "100000000000000000000"},
        {-1234567.5, "-1234568"},
    };
    // The value itself is streamed on failure because the rows carry no label.
    for (const auto& c : cases) {
        EXPECT_EQ(general_number(c.value), QString::fromLatin1(c.text)) << c.value;
    }
    // quantity_text joins the general number and the unit with one space. rate_text rounds to two
    // places the way money does, so the tie 2.675 gives 2.68, and it appends "/" and the unit.
    EXPECT_EQ(quantity_text(-2, QStringLiteral("PCS")), QStringLiteral("-2 PCS"));
    EXPECT_EQ(rate_text(2.675, QStringLiteral("PCS")), QStringLiteral("2.68/PCS"));
}

// half_rate rounds half the rate to two places with ties to even: 0.25 halves to 0.125, which goes
// to 0.12 and not 0.13. An exact half such as 2.5 stays as it is.
TEST(TallyRates, HalfRateTiesToEvenAndRateDetailsSkipZero) {
    EXPECT_DOUBLE_EQ(half_rate(0.25), 0.12);
    EXPECT_DOUBLE_EQ(half_rate(18), 9);
    EXPECT_DOUBLE_EQ(half_rate(5), 2.5);
    // extract_gst_rate takes the number inside the text, ignoring words, blanks and the percent
    // sign. Text with no digits, or with two decimal points, gives 0.
    const struct {
        const char* gst;
        double rate;
    } rates[] = {{"18%", 18},          {"5%", 5}, {"", 0},  {"0.25%", 0.25},
                 {"GST 12.5 %", 12.5}, {"%", 0},  {".", 0}, {"1.2.3%", 0}};
    for (const auto& r : rates) {
        EXPECT_DOUBLE_EQ(extract_gst_rate(QString::fromLatin1(r.gst)), r.rate) << r.gst;
    }
    // A null QVariant is read as rate 0, not as an error.
    EXPECT_DOUBLE_EQ(extract_gst_rate(QVariant()), 0);

    // add_rate_details appends exactly five children to the parent. For 0.25, the first two carry
    // the halved rate (0.12 each), the third the full rate, and the last two carry no GSTRATE
    // child at all.
    XmlElement parent(QStringLiteral("P"));
    add_rate_details(parent, 0.25);
    ASSERT_EQ(parent.children().size(), 5u);
    const char* expected[] = {"0.12", "0.12", "0.25", nullptr, nullptr};
    for (int i = 0; i < 5; ++i) {
        const XmlElement* rate = parent.children()[i]->child(QStringLiteral("GSTRATE"));
        if (expected[i]) {
            ASSERT_NE(rate, nullptr) << i;
            EXPECT_EQ(rate->text(), QString::fromLatin1(expected[i]));
        } else {
            EXPECT_EQ(rate, nullptr) << i;
        }
    }
    // A rate of 0 still appends children, but none of them carries a GSTRATE; the loop checks only
    // that, not how many children there are.
    XmlElement none(QStringLiteral("P"));
    add_rate_details(none, 0);
    for (const auto& child : none.children())
        EXPECT_EQ(child->child(QStringLiteral("GSTRATE")), nullptr);
}

// normalize_unit trims the unit and ignores its case, then maps it to one of four codes. Anything
// it does not know (Nos, Dozen), empty text or a null value becomes PCS. reporting_uqc turns each
// code into its code-name form.
TEST(TallyUnits, FourTallyUnitsAndTheirUqc) {
    const struct {
        QVariant unit;
        const char* tally;
        const char* uqc;
    } cases[] = {
        {QStringLiteral("Kg"), "KGS", "KGS-KILOGRAMS"},
        {QStringLiteral(" kgs "), "KGS", "KGS-KILOGRAMS"},
        {QStringLiteral("Litre"), "LTR", "LTR-LITRES"},
        {QStringLiteral("Box"), "BOX", "BOX-BOX"},
        {QStringLiteral("Nos"), "PCS", "PCS-PIECES"},
        {QStringLiteral("Dozen"), "PCS", "PCS-PIECES"},
        {QStringLiteral(""), "PCS", "PCS-PIECES"},
        {QVariant(), "PCS", "PCS-PIECES"},
    };
    for (const auto& c : cases) {
        const QString unit = normalize_unit(c.unit);
        EXPECT_EQ(unit, QString::fromLatin1(c.tally)) << c.unit.toString().toStdString();
        EXPECT_EQ(reporting_uqc(unit), QString::fromLatin1(c.uqc));
    }
    // A code that normalize_unit never returns still gets the pieces form instead of an empty
    // text.
    EXPECT_EQ(reporting_uqc(QStringLiteral("DOZ")), QStringLiteral("PCS-PIECES"));
}

// The firm's state is taken first from the code in the GSTIN, even when the session names another
// state. Next comes the session's state, matched without regard to case, and Rajasthan when
// neither gives one. A GSTIN whose code matches no state falls through to the session's state.
// Where one name belongs to two codes, the name still comes back.
TEST(TallyFirmState, GstinThenSessionStateThenRajasthan) {
    const struct {
        const char* what;
        QVariantMap user;
        const char* state;
    } cases[] = {
        {"GSTIN code wins", {{"gstin", "27ABCDE1234F1Z5"}, {"state", "Tamil Nadu"}}, "Maharashtra"},
        {"state in lower case", {{"state", "tamil nadu"}}, "Tamil Nadu"},
        {"unknown state", {{"state", "Atlantis"}}, "Rajasthan"},
        {"no state at all", {}, "Rajasthan"},
        {"GSTIN of no code falls back to the state", {{"gstin", "99X"}, {"state", "Goa"}}, "Goa"},
        {"two codes of one name: the first", {{"state", "andhra pradesh"}}, "Andhra Pradesh"},
    };
    // The date only feeds the tags, so one fixed date serves every row.
    for (const auto& c : cases) {
        EXPECT_EQ(tally_firm(c.user, QDate(2024, 6, 1)).state, QString::fromLatin1(c.state))
            << c.what;
    }
}

// fyTag is the first of April that opens the financial year holding the day, so a day in March
// keeps the previous April's tag. todayTag is the day itself as yyyymmdd. The firm name is
// trimmed, and a name that is only blanks falls back to the default.
TEST(TallyFirmTags, FinancialYearBeginsInApril) {
    EXPECT_EQ(tally_firm({}, QDate(2024, 4, 1)).fyTag, QStringLiteral("20240401"));
    EXPECT_EQ(tally_firm({}, QDate(2025, 3, 31)).fyTag, QStringLiteral("20240401"));
    EXPECT_EQ(tally_firm({}, QDate(2024, 12, 31)).fyTag, QStringLiteral("20240401"));
    EXPECT_EQ(tally_firm({}, QDate(2025, 3, 31)).todayTag, QStringLiteral("20250331"));
    EXPECT_EQ(tally_firm({{"firm_name", "  "}}, QDate(2025, 1, 1)).name, QStringLiteral("ZUBO"));
    EXPECT_EQ(tally_firm({{"firm_name", " Shree Traders "}}, QDate(2025, 1, 1)).name,
              QStringLiteral("Shree Traders"));
}

}  // namespace
