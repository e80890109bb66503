/*
 * Tests the layout of a log line and that the sink receives Info and above while Debug is dropped.
 */
#include <gtest/gtest.h>

#include "common/logging.h"

namespace {

TEST(Logging, LineFormatMatchesTheSystemFormat) {
    const QDateTime when(QDate(2026, 1, 31), QTime(14, 5, 9, 123));
    EXPECT_EQ(zubo::formatLogLine(when, zubo::LogLevel::Warning, QStringLiteral("zubo.store"),
                                  QStringLiteral("disk full")),
              QStringLiteral("2026-01-31 14:05:09,123 WARNING zubo.store: disk full"));
}

TEST(Logging, DropsDebugAndKeepsInfoAndUp) {
    QStringList lines;
    zubo::setLogSink([&](zubo::LogLevel, const QString& line) { lines << line; });
    const zubo::Logger logger("zubo.test");
    logger.debug(QStringLiteral("hidden"));
    logger.info(QStringLiteral("shown"));
    logger.critical(QStringLiteral("loud"));
    // The sink is cleared before the asserts, because the capturing lambda refers to the local
    // list and a failed assert would otherwise leave it installed.
    zubo::setLogSink({});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" INFO zubo.test: shown")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" CRITICAL zubo.test: loud")));
}

}  // namespace
