// The window's run, for the benchmarks that drive the main window: waiting for the event loop to
// go idle as a window waiting for the operator's next key does, limiting a profile to the
// measured spans, and whether Qt's accessibility bridge is on.
#pragma once

#include <QObject>
#include <functional>

namespace bench {

// Calls `then` the first time the event loop is about to wait and `ready` holds; with
// `needIdle`, only when it waits with nothing to do (no posted event, no timer due, no
// window-system or bus message): where a window would sit waiting for the operator's next key.
class WhenIdle : public QObject {
public:
    explicit WhenIdle(std::function<void()> then, std::function<bool()> ready = {},
                      bool needIdle = true);

private:
    std::function<void()> then_;
    std::function<bool()> ready_;
    bool fired_ = false;
};

// Runs the event loop until it has nothing to do (or `limitMs` has passed).
void run_until_idle(int limitMs = 300000);

// Under `perf record -D -1 --control fifo:CTL,ACK`, with ZUBO_PERF_CONTROL=CTL,ACK in the
// environment, samples are taken inside the measured spans alone, not in the books' set-up.
void profile(bool on);

// Qt's accessibility bridge (xcb on an AT-SPI bus) comes up a moment after it is first asked
// for; a window that has shown its sign-in screen has it up, so the figures wait for it.
bool accessibility_active();

}  // namespace bench
