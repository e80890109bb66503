#include "common/dates.h"

#include <gtest/gtest.h>

namespace {

TEST(Dates, ParsesEveryKnownFormatAfterTrimming) {
    const QDate expected(2026, 4, 5);
    for (const char* text : {"2026-04-05", "05-04-2026", "05/04/2026", "5-4-2026", "5/4/2026",
                             "  05-04-2026  "}) {
        EXPECT_EQ(zubo::parseDate(QString::fromLatin1(text)), expected) << text;
    }
    EXPECT_FALSE(zubo::parseDate(QStringLiteral("31-02-2026")).isValid());
    EXPECT_FALSE(zubo::parseDate(QStringLiteral("tomorrow")).isValid());
}

TEST(Dates, DisplayLeavesUnknownTextAlone) {
    EXPECT_EQ(zubo::displayDateText(QStringLiteral("2026-01-31")), QStringLiteral("31-01-2026"));
    EXPECT_EQ(zubo::displayDateText(QStringLiteral("n/a")), QStringLiteral("n/a"));
    EXPECT_EQ(zubo::storedDate(QDate(2026, 1, 31)), QStringLiteral("2026-01-31"));
}

}  // namespace
