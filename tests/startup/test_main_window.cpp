#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/timing.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "shell/page_table.h"
#include "startup/login_register_widget.h"
#include "startup/main_window.h"
#include "store/books_fixture.h"
#include "store/books_read_ahead.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "support/recording_prompts.h"
#include "ui/busy_dialog.h"

namespace {

struct GeometryCase {
    const char* what;
    double factor;
    QSize available;
    QSize minimum;
    QSize target;
    bool maximized;
};

class MainWindowGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(MainWindowGeometryTest, FollowsTheAvailableArea) {
    const GeometryCase& c = GetParam();
    const auto g = zubo::plan_main_window_geometry(c.factor, c.available);
    EXPECT_EQ(g.minimum, c.minimum) << c.what;
    EXPECT_EQ(g.target, c.target) << c.what;
    EXPECT_EQ(g.maximized, c.maximized) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MainWindowGeometryTest,
    ::testing::Values(
        GeometryCase{"full HD", 1.0, {1920, 1040}, {960, 680}, {1840, 960}, false},
        GeometryCase{"laptop, too low", 1.0, {1366, 728}, {960, 680}, {1286, 728}, true},
        GeometryCase{"exactly wide enough", 1.0, {1280, 984}, {960, 680}, {1200, 904}, false},
        GeometryCase{
            "tiny screen keeps the plain floor", 1.0, {800, 600}, {820, 640}, {800, 600}, true},
        GeometryCase{"125 percent", 1.25, {1280, 680}, {1200, 646}, {1280, 680}, true},
        GeometryCase{"150 percent, large", 1.5, {2560, 1400}, {1440, 1020}, {2440, 1280}, false}));

TEST(MainWindowGeometry, WithoutAScreen) {
    const auto g = zubo::plan_main_window_geometry(1.0, std::nullopt);
    EXPECT_EQ(g.target, QSize(1180, 840));
    EXPECT_EQ(g.minimum, QSize(960, 680));
    EXPECT_FALSE(g.maximized);
}

TEST(MainWindow, SignInLogoutAndSignInAgainKeepsOneWorkArea) {
    testing_support::RecordingPrompts prompts;
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ZUBO TOQ Powered by ZUBO HARVELO"));
    window.login_page->email_field->setText(QStringLiteral("  typed@firm.in "));
    window.login_page->password_field->setText(QStringLiteral("secret"));
    window.login_page->register_fields[0]->setText(QStringLiteral("Kept Firm"));

    // A reply without "email" still gives a session with the typed address.
    window.open_dashboard({{QStringLiteral("status"), QStringLiteral("success")}});
    ASSERT_NE(window.dashboard_page, nullptr);
    EXPECT_EQ(window.dashboard_page->books().user.value(QStringLiteral("email")).toString(),
              QStringLiteral("typed@firm.in"));
    EXPECT_EQ(window.stack->currentWidget(), window.dashboard_page);

    auto* logout = window.dashboard_page->findChild<QPushButton*>(QStringLiteral("logoutButton"));
    ASSERT_NE(logout, nullptr);
    logout->click();
    EXPECT_EQ(window.stack->currentWidget(), window.login_page);
    EXPECT_TRUE(window.login_page->email_field->text().isEmpty());
    EXPECT_TRUE(window.login_page->password_field->text().isEmpty());
    EXPECT_EQ(window.login_page->register_fields[0]->text(), QStringLiteral("Kept Firm"));
    // The hidden work area stays until the next sign-in.
    EXPECT_EQ(window.stack->count(), 2);

    QPointer<DashboardWidget> first = window.dashboard_page;
    window.open_dashboard({{QStringLiteral("email"), QStringLiteral("b@firm.in")}});
    EXPECT_EQ(window.stack->count(), 2);
    EXPECT_NE(window.stack->widget(1), first.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(prompts.boxes.empty());
}

// The sign-in makes the home page alone; a page is made at its first showing, and the rest one at
// a time once the window has painted, each once and in its own place in the stack.
TEST(MainWindow, SignInMakesTheHomePageFirstAndTheOthersWhenNeeded) {
    testing_support::RecordingPrompts prompts;
    std::vector<int> made;
    std::map<int, QPointer<QWidget>> pages;
    shell::ScopedPageTableOverride counting([&](DashboardWidget&, shell::PageTable& t) {
        for (int i = 0; i < shell::kPageCount; ++i) {
            t.pages[i].build = [&made, &pages, i, build = t.pages[i].build]() -> QWidget* {
                made.push_back(i);
                QWidget* page = build ? build() : nullptr;
                pages[i] = page;
                return page;
            };
        }
    });
    MainWindow window;
    window.resize(1000, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.open_dashboard({{QStringLiteral("email"), QStringLiteral("op@firm.in")}});
    ASSERT_NE(window.dashboard_page, nullptr);
    DashboardWidget& area = *window.dashboard_page;
    EXPECT_EQ(made, std::vector<int>{shell::HomePage});
    ASSERT_EQ(area.content_stack->count(), shell::kPageCount);

    // Shown before its turn: made at the switch, in its place.
    area.switch_page(shell::SalesPage);
    EXPECT_EQ(made, (std::vector<int>{shell::HomePage, shell::SalesPage}));
    EXPECT_EQ(area.content_stack->widget(shell::SalesPage), pages[shell::SalesPage].data());
    EXPECT_FALSE(area.sales_page.isNull());

    EXPECT_TRUE(QTest::qWaitFor([&area] { return !area.shell().pages_pending(); }, 20000));
    const std::vector<int> expected{0, 6, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(made, expected);
    ASSERT_EQ(area.content_stack->count(), shell::kPageCount);
    for (int i = 0; i < shell::kPageCount; ++i)
        EXPECT_EQ(area.content_stack->widget(i), pages[i].data()) << "page " << i;
    EXPECT_EQ(area.content_stack->currentIndex(), shell::SalesPage);
    EXPECT_TRUE(prompts.boxes.empty());
}

// A page whose making fails keeps its place held: the failure passes on, and the page is made at
// its next showing instead of standing blank for the rest of the session.
TEST(MainWindow, APageWhoseMakingFailedIsMadeAtItsNextShowing) {
    testing_support::RecordingPrompts prompts;
    int attempts = 0;
    shell::ScopedPageTableOverride failingOnce([&attempts](DashboardWidget&, shell::PageTable& t) {
        t.pages[shell::SalesPage].build = [&attempts]() -> QWidget* {
            if (++attempts == 1) throw std::runtime_error("the sales page could not be made");
            auto* page = new QLineEdit();
            page->setObjectName(QStringLiteral("made_sales_page"));
            return page;
        };
    });
    MainWindow window;
    window.resize(1000, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.open_dashboard({{QStringLiteral("email"), QStringLiteral("op@firm.in")}});
    ASSERT_NE(window.dashboard_page, nullptr);
    DashboardWidget& area = *window.dashboard_page;

    EXPECT_THROW(area.switch_page(shell::SalesPage), std::runtime_error);
    EXPECT_EQ(area.content_stack->count(), shell::kPageCount);
    EXPECT_TRUE(area.shell().pages_pending());

    area.switch_page(shell::SalesPage);
    EXPECT_EQ(attempts, 2);
    ASSERT_EQ(area.content_stack->count(), shell::kPageCount);
    EXPECT_EQ(area.content_stack->widget(shell::SalesPage)->objectName(),
              QStringLiteral("made_sales_page"));
}

TEST(MainWindow, AfterLogoutTheOperatorTypesIntoEmailAndShellKeysTypeNothing) {
    zubo::VirtualTiming timing;
    zubo::ScopedTiming scopedTiming(&timing);
    testing_support::RecordingPrompts prompts;
    // A sales page with a first field for the switch below to focus.
    QPointer<QLineEdit> salesFirst;
    shell::ScopedPageTableOverride salesPage([&salesFirst](DashboardWidget&, shell::PageTable& t) {
        t.pages[shell::SalesPage].build = [&salesFirst] {
            salesFirst = new QLineEdit();
            return salesFirst.data();
        };
        t.pages[shell::SalesPage].first_field = [&salesFirst]() -> QWidget* {
            return salesFirst.data();
        };
    });
    MainWindow window;
    window.resize(1000, 760);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    LoginRegisterWidget* login = window.login_page;
    login->email_field->setText(QStringLiteral("op@firm.in"));
    login->password_field->setText(QStringLiteral("secret"));
    login->password_field->setFocus();

    window.open_dashboard({{QStringLiteral("email"), QStringLiteral("op@firm.in")}});
    ASSERT_NE(window.dashboard_page, nullptr);
    // A page switch whose focus steps are still pending when Logout is pressed.
    window.dashboard_page->shell().switch_page(shell::SalesPage);
    timing.advance(shell::kFadeMs);
    auto* logout = window.dashboard_page->findChild<QPushButton*>(QStringLiteral("logoutButton"));
    ASSERT_NE(logout, nullptr);
    logout->click();
    timing.advance(1000);
    QApplication::processEvents();

    ASSERT_EQ(window.stack->currentWidget(), login);
    EXPECT_TRUE(login->email_field->hasFocus());
    // Alt+A, Alt+1, Ctrl+U and Ctrl+Alt+J are the work area's, which is hidden now.
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    press(Qt::Key_A, Qt::AltModifier);
    press(Qt::Key_1, Qt::AltModifier);
    press(Qt::Key_U, Qt::ControlModifier);
    press(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("me@firm.in"));
    EXPECT_EQ(login->email_field->text(), QStringLiteral("me@firm.in"));
    EXPECT_TRUE(login->password_field->text().isEmpty());
    ASSERT_TRUE(salesFirst);
    EXPECT_TRUE(salesFirst->text().isEmpty());
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST(MainWindow, DamagedBooksGiveABoxNamingTheFileAndTheDamage) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    zubo::testing::ScopedEnv local("LOCALAPPDATA", tmp.path().toUtf8());
    zubo::testing::ScopedEnv computer("COMPUTERNAME", QByteArray("DAMAGE-PC"));
    zubo::testing::ScopedEnv username("USERNAME", QByteArray("clerk"));
    testing_support::RecordingPrompts prompts;
    MainWindow window;
    window.open_dashboard({{QStringLiteral("email"), QStringLiteral("a@firm.in")}});
    ASSERT_NE(window.dashboard_page, nullptr);
    window.show_login();
    window.dashboard_page->close_books();

    // Every page after the first overwritten, as a failing disk leaves them: the first page
    // still opens under the key, so the damage shows as soon as the tables are read.
    const QString path = zubo::resolveDataPaths().db_path;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_GT(file.size(), 8192);
    ASSERT_TRUE(file.seek(1024));
    file.write(QByteArray(static_cast<int>(file.size()) - 1024, 'X'));
    file.close();

    window.login_page->email_field->setText(QStringLiteral("a@firm.in"));
    window.open_dashboard({{QStringLiteral("email"), QStringLiteral("a@firm.in")}});
    EXPECT_EQ(window.dashboard_page, nullptr);
    EXPECT_EQ(window.stack->currentWidget(), window.login_page);
    EXPECT_EQ(window.login_page->email_field->text(), QStringLiteral("a@firm.in"));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Dashboard Error"));
    const QString text = prompts.boxes[0].text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("damaged"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("restart the app"))) << text.toStdString();
}

// Another program's database at the books' path: the sign-in ends in a box that names the file
// and what it holds, and the file is not touched (it was once encrypted in place).
TEST(MainWindow, AnotherProgramsDatabaseAtTheBooksPathIsNamedAndLeftAlone) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    zubo::testing::ScopedEnv local("LOCALAPPDATA", tmp.path().toUtf8());
    zubo::testing::ScopedEnv computer("COMPUTERNAME", QByteArray("FOREIGN-PC"));
    zubo::testing::ScopedEnv username("USERNAME", QByteArray("clerk"));
    testing_support::RecordingPrompts prompts;
    const QString path = zubo::resolveDataPaths().db_path;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    {
        zubo::Database other(path, 0);
        other.execute(
            QStringLiteral("CREATE TABLE ledgers (id INTEGER PRIMARY KEY, account TEXT, "
                           "balance REAL)"));
        other.execute(QStringLiteral("CREATE TABLE journal (id INTEGER PRIMARY KEY, memo TEXT)"));
        other.execute(QStringLiteral("INSERT INTO ledgers (account, balance) VALUES ('Rent', 5)"));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    MainWindow window;
    window.login_page->email_field->setText(QStringLiteral("a@firm.in"));
    window.open_dashboard({{QStringLiteral("email"), QStringLiteral("a@firm.in")}});
    EXPECT_EQ(window.dashboard_page, nullptr);
    EXPECT_EQ(window.stack->currentWidget(), window.login_page);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Dashboard Error"));
    const QString text = prompts.boxes[0].text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("not these books"))) << text.toStdString();
    // Its own table beside a ledgers of another shape: the shape is what makes it no books.
    EXPECT_TRUE(text.contains(QStringLiteral("its ledgers table has no column address")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("restart the app"))) << text.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// The books read ahead may still need seconds when the operator signs in (the rest of the reading,
// or the first start of older books in a firm other than their upgrade guessed): the window goes
// on repainting meanwhile, shows a progress once the wait lasts, and then opens the work area on
// the books read ahead.
TEST(MainWindow, TheWindowRepaintsWhileTheBooksReadAheadAreMadeReady) {
    testing_support::RecordingPrompts prompts;
    MainWindow window;
    window.resize(1000, 760);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    zubo::start_reading_books_ahead();
    zubo::wait_for_books_read_ahead();
    std::atomic<bool> preparing{false};
    ui::setBesideWindowHook([&preparing](const char* step) {
        if (std::string(step) != "prepare books") return;
        preparing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    });
    int turns = 0;
    bool progressShown = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!preparing) return;
        ++turns;
        for (auto* progress : window.findChildren<QProgressDialog*>())
            progressShown = progressShown ||
                            (progress->isVisible() && progress->windowTitle() == "Opening Books");
    });
    tick.start(10);
    window.open_dashboard({{QStringLiteral("email"), QStringLiteral("op@firm.in")}});
    tick.stop();
    ui::setBesideWindowHook({});
    ASSERT_TRUE(preparing);
    EXPECT_GT(turns, 10);
    EXPECT_TRUE(progressShown);
    ASSERT_NE(window.dashboard_page, nullptr);
    EXPECT_EQ(window.stack->currentWidget(), window.dashboard_page);
    EXPECT_FALSE(zubo::books_read_ahead_started());
    EXPECT_TRUE(window.findChildren<QProgressDialog*>().isEmpty());
    // The window is the active one again, so that the work area's keys reach their shortcuts.
    EXPECT_TRUE(QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }));
    EXPECT_TRUE(prompts.boxes.empty());
}

}  // namespace
