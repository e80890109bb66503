// An exception escaping a slot is logged at CRITICAL, shown as "Unexpected Error", and the event
// loop goes on.
#include <gtest/gtest.h>

#include <QTimer>

#include "common/errors.h"
#include "common/logging.h"
#include "startup/zubo_application.h"
#include "support/recording_prompts.h"

namespace {

TEST(LastResortHandler, LogsShowsTheBoxAndTheLoopGoesOn) {
    testing_support::RecordingPrompts prompts;
    QStringList critical;
    zubo::setLogSink([&](zubo::LogLevel level, const QString& line) {
        if (level == zubo::LogLevel::Critical) critical << line;
    });
    bool ranAfter = false;
    // The zero-delay timer throws out of its slot; the later timers show that the loop went on
    // past it and then end the loop.
    QTimer::singleShot(0, [] { throw zubo::ZuboError(QStringLiteral("broken slot")); });
    QTimer::singleShot(5, [&] { ranAfter = true; });
    QTimer::singleShot(10, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    // The sink captures locals by reference, so it is cleared before they go out of scope.
    zubo::setLogSink({});

    EXPECT_TRUE(ranAfter);
    ASSERT_EQ(critical.size(), 1);
    EXPECT_TRUE(
        critical[0].contains(QStringLiteral("CRITICAL zubo.startup: Unhandled exception:\n")));
    EXPECT_TRUE(critical[0].contains(QStringLiteral("broken slot")));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Unexpected Error"));
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Something went wrong. Please restart the app and try again."));
}

}  // namespace

int main(int argc, char** argv) {
    // The application is built before any test runs, so the QCoreApplication::exec call in the
    // test runs this application's loop.
    ZuboApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
