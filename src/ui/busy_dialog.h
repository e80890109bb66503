// The busy dialog of a long change (a backup, a restore, an import, an export, the opening of the
// books): it holds the window from the start, window-modal, with a busy cursor, and the change's
// long steps run on a thread of their own meanwhile, so that the window repaints instead of
// freezing for seconds on large books while what the operator types waits. When it closes the
// window gets back the activation the dialog took.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "store/long_change.h"

class QWidget;

namespace zubo {
class Books;
}

namespace ui {

// The pause of a window held by a busy dialog: repaints and timers run, what the operator types
// waits until the work is over.
void let_window_breathe();

// Runs `work` on a thread of its own and calls `pause` (the window's breath) on the calling thread
// every few milliseconds until it ends; what `work` throws is thrown here, and so is what the
// pause throws (once the work has ended: it uses what it was given until then). Meanwhile `books`,
// when given, are marked busy beside the window (zubo::Books::BusyBesideWindow): the window's own
// idle steps leave the lists and the connection alone. Nothing else may use what the work uses
// until it returns: the window is held by a window-modal dialog and the pause lets no input
// through.
void run_beside_window(zubo::Books* books, const char* step, const std::function<void()>& work,
                       const std::function<void()>& pause = let_window_breathe);

// For tests: called with the step's name on the step's own thread, before the work. An empty
// function removes it.
void setBesideWindowHook(std::function<void(const char* step)> hook);

class BusyDialog {
public:
    // Shown at once, or once the work has lasted `showAfterMs`.
    BusyDialog(QWidget* parent, const QString& title, const QString& label, int showAfterMs = 0);
    ~BusyDialog();
    BusyDialog(const BusyDialog&) = delete;
    BusyDialog& operator=(const BusyDialog&) = delete;

    // The runner a change's long steps are given: each runs beside the window (run_beside_window)
    // with `books` marked busy.
    zubo::StepRunner runner(zubo::Books* books) const;
    // How far the work is, shown in the bar, and a breath for the window.
    void setProgress(int done, int total);
    // The work is over: the dialog goes, the cursor and the window's activation come back, and
    // what the work freed (hundreds of megabytes on books of years) goes back to the system on
    // the window's next idle turn. Idempotent; the destructor calls it.
    void close();

private:
    struct Shown;
    std::unique_ptr<Shown> shown_;
};

}  // namespace ui
