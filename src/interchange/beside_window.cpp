/*
 * Runs a long step on a worker thread while the calling thread keeps calling a pause function,
 * then rethrows whatever either side threw. A process-wide hook, set through setBesideWindowHook,
 * is copied once per run and called on the worker before the work. The caller waits on a condition
 * variable in slices of kPauseEvery, calls pause between slices, and always joins the worker
 * before returning.
 */
#include "interchange/beside_window.h"

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace zubo::interchange {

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

void run_beside_window(const char* step, const std::function<void()>& work,
                       const std::function<void()>& pause) {
    if (!pause) {
        work();
        return;
    }
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
    // Copied before the thread starts, so a hook replaced during the run does not change this run.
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
    // When both sides threw, the work's failure wins; the pause's failure is rethrown only when
    // the work itself succeeded.
    if (failure) std::rethrow_exception(failure);
    if (pauseFailure) std::rethrow_exception(pauseFailure);
}

}  // namespace zubo::interchange
