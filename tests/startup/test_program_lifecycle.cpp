// The program's life through its own application object: one program on the books at a time,
// and a sign-in again after Logout.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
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

// Whether this process has mounts of its own, where it may make full and read-only folders.
bool g_ownMounts = false;

bool enterOwnMountNamespace() {
    if (::geteuid() != 0) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // Mapped to root inside, as the mounts need; every file stays this user's outside.
        const auto put = [](const char* path, const QByteArray& text) {
            QFile file(QString::fromLatin1(path));
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        if (!put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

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

// A lock file that names no live program on this computer is taken over at the start whatever
// its time, without a word; one whose program runs is not, and one that names another computer is
// named in the box and left as it is.
TEST_F(OneProgramTest, ADeadLockIsTakenOverAndAnotherComputersIsNamed) {
    QProcess ended;
    ended.start(QStringLiteral("true"), QStringList());
    ASSERT_TRUE(ended.waitForFinished());
    const qint64 endedPid = ended.processId();
    QProcess other;  // another program, alive, under a process id a lock may name again
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    const QByteArray otherPid = QByteArray::number(other.processId());
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray here = host + '\n' + QSysInfo::machineUniqueId() + '\n';
    const QByteArray thisBoot = here + QSysInfo::bootUniqueId() + '\n';
    // Names of computers are the same in any case.
    const QByteArray otherCase = host.toUpper() != host ? host.toUpper() : host.toLower();
    QByteArray noise;  // bytes of no lock file, the same at every run
    std::mt19937 bytes(66);
    for (int i = 0; i < 200; ++i) noise += static_cast<char>(bytes() & 0xff);
    noise[0] = 'x';

    const QString taken;  // no box
    const QString running = QStringLiteral("ZUBO Accounting is already running.");
    const QString lockPath = QDir::toNativeSeparators(zubo::program_lock_path(dataDir()));
    const QString elsewhere =
        QStringLiteral("The books cannot be opened: the lock file ") + lockPath +
        QStringLiteral(
            " says that ZUBO Accounting has them open on the computer \"OFFICE-PC\"."
            "\n\nIf no other computer uses this data folder, remove that file; the "
            "program then starts.");
    const struct {
        const char* what;
        QByteArray content;
        qint64 ageSeconds;  // negative: dated in the future
        QString box;
    } cases[] = {
        {"empty, a minute old", {}, 60, taken},
        {"empty, dated a day ahead (the clock set back)", {}, -86400, taken},
        {"empty, of this moment", {}, 0, taken},
        {"a process that has ended", QByteArray::number(endedPid) + "\nzubo\n" + thisBoot, 0,
         taken},
        {"random bytes", noise, 0, taken},
        {"a live process of another program", otherPid + "\nzubo\n" + thisBoot, 0, taken},
        {"a live process, but written before the computer last started",
         otherPid + "\nsleep\n" + here + "00000000-0000-0000-0000-000000000000\n", 0, taken},
        {"a live process named as it runs", otherPid + "\nsleep\n" + thisBoot, 0, running},
        {"a live process, this computer's name in another case",
         otherPid + "\nsleep\n" + otherCase + '\n' + QSysInfo::machineUniqueId() + '\n' +
             QSysInfo::bootUniqueId() + '\n',
         0, running},
        {"another computer", otherPid + "\nzubo\nOFFICE-PC\n0123\n4567\n", 0, elsewhere},
        {"another computer, dated ahead", "4242\nzubo\nOFFICE-PC\n", -86400, elsewhere},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QDir().mkpath(dataDir()));
        const QString path = zubo::program_lock_path(dataDir());
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << c.what;
            ASSERT_EQ(file.write(c.content), c.content.size()) << c.what;
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds),
                                         QFileDevice::FileModificationTime))
                << c.what;
        }
        testing_support::RecordingPrompts prompts;
        const std::optional<zubo::ProgramLock> lock = zubo::open_as_the_only_program(dataDir());
        if (c.box.isEmpty()) {
            ASSERT_TRUE(lock.has_value()) << c.what;
            EXPECT_EQ(lockHolder(), QCoreApplication::applicationPid()) << c.what;
            EXPECT_TRUE(prompts.boxes.empty()) << c.what;
        } else {
            EXPECT_FALSE(lock.has_value()) << c.what;
            ASSERT_EQ(prompts.boxes.size(), 1u) << c.what;
            EXPECT_EQ(prompts.boxes[0].text, c.box) << c.what;
            // Left as it was for its program, or for the operator to remove.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
            EXPECT_EQ(file.readAll(), c.content) << c.what;
        }
        if (!lock) QFile::remove(path);
    }
    other.kill();
    other.waitForFinished();
}

// A folder where the lock cannot be written (a full disk, a read-only folder): the program says
// why and ends before it opens the books; nothing of them is made.
TEST_F(OneProgramTest, NoLockNoBooks) {
    if (!g_ownMounts) GTEST_SKIP() << "no file systems of its own can be made here";
    const QByteArray mountPoint = QFile::encodeName(tmp_.path());
    const auto mountSmall = [&] {
        return ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=256k") == 0 &&
               QDir().mkpath(dataDir());
    };
    const auto readOnly = [&] {
        return ::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                       "size=256k") == 0;
    };
    const auto fill = [&] {
        QFile filler(QDir(tmp_.path()).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly)) return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        return true;
    };
    QProcess ended;
    ended.start(QStringLiteral("true"), QStringList());
    ASSERT_TRUE(ended.waitForFinished());
    const QByteArray deadContent = QByteArray::number(ended.processId()) + "\nzubo\n" +
                                   QSysInfo::machineHostName().toUtf8() + '\n';
    const auto deadLock = [&] {
        QFile file(zubo::program_lock_path(dataDir()));
        return file.open(QIODevice::WriteOnly) && file.write(deadContent) == deadContent.size();
    };
    const struct {
        const char* what;
        std::function<bool()> make;
        bool lockLeft;  // the dead lock made before the folder went read-only
    } cases[] = {
        {"a full file system", [&] { return mountSmall() && fill(); }, false},
        {"a read-only folder", [&] { return mountSmall() && readOnly(); }, false},
        {"a read-only folder holding a dead program's lock",
         [&] { return mountSmall() && deadLock() && readOnly(); }, true},
    };
    struct Unmounted {
        const QByteArray& at;
        ~Unmounted() { ::umount2(at.constData(), MNT_DETACH); }
    };
    for (const auto& c : cases) {
        const Unmounted unmounted{mountPoint};
        ASSERT_TRUE(c.make()) << c.what << ": " << std::strerror(errno);
        testing_support::RecordingPrompts prompts;
        LoggedTrouble logged;
        EXPECT_FALSE(zubo::open_as_the_only_program(dataDir()).has_value()) << c.what;
        ASSERT_EQ(prompts.boxes.size(), 1u) << c.what;
        EXPECT_EQ(prompts.boxes[0].kind, ui::BoxKind::Critical) << c.what;
        EXPECT_EQ(prompts.boxes[0].text,
                  QStringLiteral("The books cannot be opened: the data folder ") +
                      QDir::toNativeSeparators(dataDir()) +
                      QStringLiteral(" cannot be written (the disk may be full or read-only)."
                                     "\n\nFree some space, or make the folder writable, and "
                                     "start again."))
            << c.what;
        EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  c.lockLeft ? QStringList{QStringLiteral("zubo.lock")} : QStringList())
            << c.what;
        EXPECT_EQ(logged.lines.size(), 1) << c.what;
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
    // Before any thread starts: the file systems the tests make are this process's alone and go
    // with it.
    g_ownMounts = enterOwnMountNamespace();
    ZuboApplication app(argc, argv);
    ui::setDisplayFactorOverride(1.0);
    reports::set_background_fetch_enabled(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
