/*
 * Tests the date helpers. parseDate must read the known formats and agree with QDate::fromString
 * over the same format list, and the helpers must convert between the stored yyyy-MM-dd form and
 * the displayed dd-MM-yyyy form.
 */
#include <gtest/gtest.h>

#include "common/dates.h"

namespace {

TEST(Dates, ParsesEveryKnownFormatAfterTrimming) {
    const QDate expected(2026, 4, 5);
    for (const char* text :
         {"2026-04-05", "05-04-2026", "05/04/2026", "5-4-2026", "5/4/2026", "  05-04-2026  "}) {
        EXPECT_EQ(zubo::parseDate(QString::fromLatin1(text)), expected) << text;
    }
    // 31 February fits a format but is no date, so the result must be an invalid QDate, not a
    // rolled-over one.
    EXPECT_FALSE(zubo::parseDate(QStringLiteral("31-02-2026")).isValid());
    EXPECT_FALSE(zubo::parseDate(QStringLiteral("tomorrow")).isValid());
}

// The quick reading of the common shapes must give what the toolkit's format parser gives.
TEST(Dates, QuickShapesAgreeWithTheFormatParser) {
    // The reference tries each known format in order on the trimmed text and takes the first valid
    // date.
    const auto reference = [](const QString& text) {
        for (const QString& format : zubo::knownDateFormats()) {
            const QDate date = QDate::fromString(text.trimmed(), format);
            if (date.isValid()) return date;
        }
        return QDate();
    };
    // The inputs probe leap days, out-of-range months and days, the year bounds, single digits,
    // stray characters, mixed separators, signs, full-width digits and a trailing tab.
    for (const char* text :
         {"2024-02-29", "2025-02-29", "2025-13-01",  "2025-00-10",     "0000-01-01",
          "9999-12-31", "2025-4-05",  "2025-04-5x",  "20250405",       "29-02-2024",
          "31-04-2025", "01/12/2025", "01-12/2025",  "1-12-2025",      "12/1/2025",
          "2025/04/05", "-025-04-05", "+2025-04-05", "２０２５-04-05", " 2025-04-05\t"}) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(zubo::parseDate(t), reference(t)) << text;
    }
}

TEST(Dates, DisplayLeavesUnknownTextAlone) {
    EXPECT_EQ(zubo::displayDateText(QStringLiteral("2026-01-31")), QStringLiteral("31-01-2026"));
    // Text that fits no known format comes back unchanged.
    EXPECT_EQ(zubo::displayDateText(QStringLiteral("n/a")), QStringLiteral("n/a"));
    EXPECT_EQ(zubo::storedDate(QDate(2026, 1, 31)), QStringLiteral("2026-01-31"));
}

}  // namespace
