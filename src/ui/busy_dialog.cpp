#include "ui/busy_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "common/heap.h"
#include "common/timing.h"
#include "store/books.h"
#include "ui/scaling.h"

namespace ui {

namespace {

std::function<void(const char*)>& hookSlot() {
    static std::function<void(const char*)> hook;
    return hook;
}

// Short enough that the progress dialog repaints smoothly, long enough that the waiting costs
// nothing next to the work.
constexpr std::chrono::milliseconds kPauseEvery(15);

}  // namespace

void let_window_breathe() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void setBesideWindowHook(std::function<void(const char*)> hook) { hookSlot() = std::move(hook); }

void run_beside_window(zubo::Books* books, const char* step, const std::function<void()>& work,
                       const std::function<void()>& pause) {
    // Nothing on the window's thread reads the lists or uses the connection meanwhile.
    std::optional<zubo::Books::BusyBesideWindow> busy;
    if (books) busy.emplace(*books);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
    const std::function<void(const char*)> hook = hookSlot();
    std::thread worker([&] {
        try {
            if (hook) hook(step);
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
        ended.notify_one();
    });
    std::exception_ptr pauseFailure;
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!ended.wait_for(lock, kPauseEvery, [&done] { return done; })) {
            if (pauseFailure) continue;  // the work still uses what it was given: wait it out
            lock.unlock();
            try {
                pause();
            } catch (...) {
                pauseFailure = std::current_exception();
            }
            lock.lock();
        }
    }
    worker.join();
    if (failure) std::rethrow_exception(failure);
    if (pauseFailure) std::rethrow_exception(pauseFailure);
}

struct BusyDialog::Shown {
    Shown(QWidget* parent, const QString& label) : dialog(label, QString(), 0, 0, parent) {}
    QProgressDialog dialog;
    QPointer<QWidget> window;
    bool wasActive = false;
    bool closed = false;
};

BusyDialog::BusyDialog(QWidget* parent, const QString& title, const QString& label, int showAfterMs)
    : shown_(std::make_unique<Shown>(parent, label)) {
    QProgressDialog& dialog = shown_->dialog;
    shown_->window = parent ? parent->window() : nullptr;
    shown_->wasActive = shown_->window && shown_->window->isActiveWindow();
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setCancelButton(nullptr);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(showAfterMs);
    // Wide enough for its title, which the window's frame would cut otherwise.
    dialog.setMinimumWidth(scaled(360));
    dialog.setValue(0);  // counts the duration from now
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

BusyDialog::~BusyDialog() { close(); }

zubo::StepRunner BusyDialog::runner(zubo::Books* books) const {
    return [books](const char* step, const std::function<void()>& work) {
        run_beside_window(books, step, work);
    };
}

void BusyDialog::setProgress(int done, int total) {
    shown_->dialog.setMaximum(total);
    shown_->dialog.setValue(done);
    let_window_breathe();
}

void BusyDialog::close() {
    if (shown_->closed) return;
    shown_->closed = true;
    shown_->dialog.close();
    QApplication::restoreOverrideCursor();
    // A dialog that showed took the activation; without it back the window's keys would reach no
    // shortcut.
    QWidget* window = shown_->window;
    if (shown_->wasActive && window && !window->isActiveWindow()) window->activateWindow();
    zubo::Timing::instance().singleShot(0, nullptr, [] { zubo::give_back_freed_heap(); });
}

}  // namespace ui
