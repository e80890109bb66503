/*
 * Puts deferred calls and a monotonic clock behind the Timing interface, with one process-wide
 * instance that a test can replace. RealTiming drives each call with its own heap QTimer, tracked
 * by id so it can be cancelled; VirtualTiming keeps calls in an ordered map and runs them only
 * when advance() moves its clock. Both drop a call whose context object was destroyed, while a
 * null context means the call always runs.
 */
#include "common/timing.h"

#include <QElapsedTimer>
#include <QTimer>
#include <unordered_map>

namespace zubo {

namespace {
Timing* g_override = nullptr;
}

Timing& Timing::instance() {
    // The installed pointer is not owned and must outlive its use; set(nullptr) returns to the
    // static real instance.
    if (g_override) return *g_override;
    static RealTiming real;
    return real;
}

void Timing::set(Timing* timing) { g_override = timing; }

struct RealTiming::Impl {
    QElapsedTimer clock;
    std::unordered_map<Id, QTimer*> timers;
    Id next = 1;
};

RealTiming::RealTiming() : impl_(std::make_unique<Impl>()) { impl_->clock.start(); }

RealTiming::~RealTiming() {
    // Timers still pending have no parent and are owned by the map, so they are deleted here.
    for (auto& entry : impl_->timers) delete entry.second;
}

Timing::Id RealTiming::singleShot(int ms, const QObject* context, std::function<void()> fn) {
    const Id id = impl_->next++;
    // Made without a parent and kept in the map, so cancel() and the destructor can find and free
    // it by id.
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    impl_->timers.emplace(id, timer);
    QPointer<const QObject> guard(context);
    const bool hasContext = context != nullptr;
    // The timer is the connection's context, so the lambda is disconnected when the timer goes.
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, guard, hasContext, fn]() {
        auto it = impl_->timers.find(id);
        if (it == impl_->timers.end()) return;
        // deleteLater because the timer is still emitting timeout; the entry is erased before fn
        // runs, so a cancel of this id from inside fn is ignored.
        it->second->deleteLater();
        impl_->timers.erase(it);
        // A context given but since destroyed drops the call; a null context never does.
        if (hasContext && !guard) return;
        fn();
    });
    timer->start(ms < 0 ? 0 : ms);
    return id;
}

void RealTiming::cancel(Id id) {
    auto it = impl_->timers.find(id);
    if (it == impl_->timers.end()) return;
    it->second->stop();
    it->second->deleteLater();
    impl_->timers.erase(it);
}

std::int64_t RealTiming::nowMs() const { return impl_->clock.elapsed(); }

Timing::Id VirtualTiming::singleShot(int ms, const QObject* context, std::function<void()> fn) {
    const Id id = next_++;
    Call call;
    call.context = context;
    call.hasContext = context != nullptr;
    call.fn = std::move(fn);
    // Negative delays run as zero; the sequence id in the key keeps equal moments in start order.
    pending_.emplace(std::make_pair(now_ + (ms < 0 ? 0 : ms), id), std::move(call));
    return id;
}

void VirtualTiming::cancel(Id id) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->first.second == id) {
            pending_.erase(it);
            return;
        }
    }
}

void VirtualTiming::advance(int ms) {
    const std::int64_t target = now_ + (ms < 0 ? 0 : ms);
    while (!pending_.empty() && pending_.begin()->first.first <= target) {
        auto it = pending_.begin();
        // The clock is set to the call's own moment before it runs, so a call it starts is timed
        // from there and runs in this same advance if it falls within the target.
        now_ = it->first.first;
        Call call = std::move(it->second);
        pending_.erase(it);
        // The call is erased before running, so cancelling its own id inside fn does nothing.
        if (call.hasContext && !call.context) continue;
        call.fn();
    }
    // After the last due call the clock still lands on the target, e.g. advance(100) from 0 with
    // one call at 30 ends at 100.
    now_ = target;
}

}  // namespace zubo
