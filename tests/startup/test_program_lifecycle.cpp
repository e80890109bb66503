// The program's life through its own application object: a sign-in again after Logout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <string>
#include <thread>

#include "common/logging.h"
#include "interchange/beside_window.h"
#include "reports/announcements.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "startup/login_register_widget.h"
#include "startup/main_window.h"
#include "startup/zubo_application.h"
#include "store/books_fixture.h"
#include "support/recording_prompts.h"
#include "ui/scaling.h"

namespace {

using zubo::testing::ScopedEnv;

// Lines logged at WARNING and up while it lives.
class LoggedTrouble {
public:
    LoggedTrouble() {
        zubo::setLogSink([this](zubo::LogLevel level, const QString& line) {
            if (level >= zubo::LogLevel::Warning) lines << line;
        });
    }
    ~LoggedTrouble() { zubo::setLogSink({}); }
    QStringList lines;
};

// Logout while the work area still has pages to make, then a sign-in whose opening lets the window
// run for a while: nothing of the first work area runs on its closed books.
TEST(SignInAgain, AfterALogoutWithPagesWaitingOpensWithoutABoxOrAnError) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ScopedEnv local("LOCALAPPDATA", tmp.path().toUtf8());
    ScopedEnv computer("COMPUTERNAME", QByteArray("LOGOUT-PC"));
    ScopedEnv username("USERNAME", QByteArray("clerk"));
    testing_support::RecordingPrompts prompts;
    LoggedTrouble logged;
    MainWindow window;
    window.resize(1000, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    window.open_dashboard({{QStringLiteral("email"), QStringLiteral("wrong@firm.in")}});
    ASSERT_NE(window.dashboard_page, nullptr);
    DashboardWidget* first = window.dashboard_page;
    // Painted: the pages left for later and the postings build have started their steps.
    ASSERT_TRUE(QTest::qWaitFor([first] { return first->isVisible(); }));
    QApplication::processEvents();
    ASSERT_TRUE(first->shell().pages_pending());
    auto* logout = first->findChild<QPushButton*>(QStringLiteral("logoutButton"));
    ASSERT_NE(logout, nullptr);
    logout->click();
    ASSERT_EQ(window.stack->currentWidget(), static_cast<QWidget*>(window.login_page));

    // The opening of the next sign-in takes long enough for every waiting step to come due.
    zubo::interchange::setBesideWindowHook([](const char* step) {
        if (std::string(step) == "prepare books")
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
    });
    window.open_dashboard({{QStringLiteral("email"), QStringLiteral("right@firm.in")}});
    zubo::interchange::setBesideWindowHook({});
    ASSERT_NE(window.dashboard_page, nullptr);
    EXPECT_NE(window.dashboard_page, first);
    EXPECT_EQ(window.stack->currentWidget(), static_cast<QWidget*>(window.dashboard_page));
    // The new work area makes its own pages meanwhile, on its own books.
    DashboardWidget* second = window.dashboard_page;
    EXPECT_TRUE(QTest::qWaitFor([second] { return !second->shell().pages_pending(); }, 20000));

    for (const auto& box : prompts.boxes)
        ADD_FAILURE() << "box: " << box.title.toStdString() << ": " << box.text.toStdString();
    EXPECT_TRUE(logged.lines.isEmpty()) << logged.lines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    ZuboApplication app(argc, argv);
    ui::setDisplayFactorOverride(1.0);
    reports::set_background_fetch_enabled(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
