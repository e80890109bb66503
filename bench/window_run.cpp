// The window-run helpers the main-window benchmarks share (see window_run.h): waiting for the
// event loop to go idle, the profile switched on and off, and the accessibility bridge's state.
#include "window_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QTest>
#include <QTimer>
#include <cstring>

namespace bench {

// Calls `then` once, the first time the dispatcher is about to block while `ready` (if given)
// returns true and, when needIdle is set, no events are pending. `fired_` stops any later call
// while the object lives.
WhenIdle::WhenIdle(std::function<void()> then, std::function<bool()> ready, bool needIdle)
    : then_(std::move(then)), ready_(std::move(ready)) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // With `this` as context, the connection ends when the WhenIdle is destroyed.
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            [this, dispatcher, needIdle] {
                if (fired_ || (needIdle && dispatcher->hasPendingEvents()) || (ready_ && !ready_()))
                    return;
                fired_ = true;
                then_();
            });
}

// The timer bounds a loop that never goes idle, so the call returns after at most limitMs.
void run_until_idle(int limitMs) {
    QEventLoop loop;
    WhenIdle idle([&loop] { loop.quit(); });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// Opens the two comma-separated paths in ZUBO_PERF_CONTROL once, for writing and reading. Each
// call then writes "enable" or "disable" and blocks on the reply. With no variable, or a failed
// open, every call does nothing.
void profile(bool on) {
    static int control = -1;
    static int ack = -1;
    static const bool attached = [] {
        const QList<QByteArray> paths = qgetenv("ZUBO_PERF_CONTROL").split(',');
        if (paths.size() != 2) return false;
        control = ::open(paths[0].constData(), O_WRONLY);
        ack = ::open(paths[1].constData(), O_RDONLY);
        return control >= 0 && ack >= 0;
    }();
    if (!attached) return;
    const char* word = on ? "enable\n" : "disable\n";
    if (::write(control, word, std::strlen(word)) < 0) return;
    char reply[16];
    if (::read(ack, reply, sizeof reply) < 0) return;
}

// Computed once. When QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set, it processes events in 20 ms waits
// for up to 10 seconds until the bridge comes up. Later calls return that first answer.
bool accessibility_active() {
    static const bool active = [] {
        const bool wanted = qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && wanted && waited.elapsed() < 10000) QTest::qWait(20);
        return QAccessible::isActive();
    }();
    return active;
}

}  // namespace bench
