// The program's life through its own application object: one program on the books at a time,
// and a sign-in again after Logout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <string>
#include <thread>

#include "common/logging.h"
#include "reports/announcements.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "startup/login_register_widget.h"
#include "startup/main_window.h"
#include "startup/one_program.h"
#include "startup/zubo_application.h"
#include "store/books_fixture.h"
#include "store/data_folder.h"
#include "store/program_lock.h"
#include "support/recording_prompts.h"
#include "ui/busy_dialog.h"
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

// An installation of its own, for this program and the programs it starts.
class OneProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    void TearDown() override {
        for (auto& program : programs_) {
            program->kill();
            program->waitForFinished();
        }
    }

    QString dataDir() const { return zubo::resolveDataPaths().data_dir; }

    // The program itself, started as the operator starts it, on the same installation.
    QProcess& startProgram() {
        programs_.push_back(std::make_unique<QProcess>());
        QProcess& program = *programs_.back();
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(ZUBO_PROGRAM_PATH), QStringList());
        EXPECT_TRUE(program.waitForStarted());
        return program;
    }

    // The process named in the data folder's lock file (0 for none).
    qint64 lockHolder() const {
        QLockFile probe(zubo::program_lock_path(dataDir()));
        qint64 pid = 0;
        QString host;
        QString app;
        return probe.getLockInfo(&pid, &host, &app) ? pid : 0;
    }

    bool holdsTheBooks(const QProcess& program) const {
        return QTest::qWaitFor([&] { return lockHolder() == program.processId(); }, 20000);
    }

    QTemporaryDir tmp_;
    ScopedEnv local_{"LOCALAPPDATA", tmp_.path().toUtf8()};
    ScopedEnv computer_{"COMPUTERNAME", QByteArray("ONE-PC")};
    ScopedEnv username_{"USERNAME", QByteArray("clerk")};
    std::vector<std::unique_ptr<QProcess>> programs_;
};

TEST_F(OneProgramTest, ASecondProgramOnTheSameBooksIsRefusedAndTheFirstGoesOn) {
    QProcess& first = startProgram();
    ASSERT_TRUE(holdsTheBooks(first));

    testing_support::RecordingPrompts prompts;
    EXPECT_FALSE(zubo::open_as_the_only_program(dataDir()).has_value());
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, ui::BoxKind::Information);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("ZUBO Accounting is already running."));

    // The first still runs and still has the books.
    QTest::qWait(200);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(lockHolder(), first.processId());
    EXPECT_EQ(zubo::take_program_lock(dataDir()).state, zubo::ProgramLockState::HeldElsewhere);
}

TEST_F(OneProgramTest, TheLockOfAKilledProgramIsTakenOverAtTheNextStart) {
    QProcess& killed = startProgram();
    ASSERT_TRUE(holdsTheBooks(killed));
    killed.kill();  // SIGKILL: nothing of the program runs to remove its lock
    ASSERT_TRUE(killed.waitForFinished());
    ASSERT_TRUE(QFile::exists(zubo::program_lock_path(dataDir())));

    QProcess& next = startProgram();
    EXPECT_TRUE(holdsTheBooks(next));
    next.kill();
    ASSERT_TRUE(next.waitForFinished());

    // And without a word: the box of a refusal is the only one a start shows before sign-in.
    testing_support::RecordingPrompts prompts;
    const auto lock = zubo::open_as_the_only_program(dataDir());
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(lock->state, zubo::ProgramLockState::Taken);
    EXPECT_EQ(lockHolder(), QCoreApplication::applicationPid());
    EXPECT_TRUE(prompts.boxes.empty());
}

// A lock file that names no program (cut off while being written, a power cut) is taken over once
// it is old; a young one may be a program starting this very moment.
TEST_F(OneProgramTest, ALockFileNamingNoProgramIsTakenOverOnceOld) {
    struct Case {
        const char* what;
        int ageSeconds;
        zubo::ProgramLockState expected;
    };
    const Case cases[] = {
        {"an empty file of a minute ago", 60, zubo::ProgramLockState::Taken},
        {"an empty file of this moment", 0, zubo::ProgramLockState::HeldElsewhere},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QDir().mkpath(dataDir()));
        const QString path = zubo::program_lock_path(dataDir());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << c.what;
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds),
                                     QFileDevice::FileModificationTime))
            << c.what;
        file.close();
        EXPECT_EQ(zubo::take_program_lock(dataDir()).state, c.expected) << c.what;
        QFile::remove(path);
    }
}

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
    ui::setBesideWindowHook([](const char* step) {
        if (std::string(step) == "prepare books")
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
    });
    window.open_dashboard({{QStringLiteral("email"), QStringLiteral("right@firm.in")}});
    ui::setBesideWindowHook({});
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
