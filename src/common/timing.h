// Deferred calls and the clock behind one seam, so that every timed step of the interface
// (search debounce, suppression windows, fades, deferred focus, the slide timer) can be driven
// by virtual time in tests.
#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace zubo {

class Timing {
public:
    using Id = std::uint64_t;

    virtual ~Timing() = default;

    // Runs fn once after ms milliseconds on the event loop. A call whose context object is gone
    // by then is dropped. Calls due at the same moment run in the order they were started.
    virtual Id singleShot(int ms, const QObject* context, std::function<void()> fn) = 0;
    // Drops a call that has not run yet; unknown ids are ignored.
    virtual void cancel(Id id) = 0;
    // Milliseconds on a monotonic clock.
    virtual std::int64_t nowMs() const = 0;
    // The calendar day, for everything that counts from today (report periods).
    virtual QDate today() const { return QDate::currentDate(); }

    // The process-wide instance (real time unless a test installed its own).
    static Timing& instance();
    // Installs an instance; nullptr restores real time. The caller keeps ownership.
    static void set(Timing* timing);
};

// Real time through the Qt event loop.
class RealTiming : public Timing {
public:
    RealTiming();
    ~RealTiming() override;
    Id singleShot(int ms, const QObject* context, std::function<void()> fn) override;
    void cancel(Id id) override;
    std::int64_t nowMs() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Virtual time for tests: nothing runs until advance() moves the clock past a call's moment.
class VirtualTiming : public Timing {
public:
    Id singleShot(int ms, const QObject* context, std::function<void()> fn) override;
    void cancel(Id id) override;
    std::int64_t nowMs() const override { return now_; }
    // The day set with setToday(), else the real one.
    QDate today() const override { return today_.isValid() ? today_ : QDate::currentDate(); }
    void setToday(const QDate& day) { today_ = day; }

    // Moves the clock by ms, running every call that falls due on the way, in order of moment
    // then of start (calls started by those calls run too when they fall inside the window).
    void advance(int ms);
    // Runs the calls due now (zero-delay calls) without moving the clock.
    void runDue() { advance(0); }
    int pendingCount() const { return static_cast<int>(pending_.size()); }

private:
    struct Call {
        QPointer<const QObject> context;
        bool hasContext = false;
        std::function<void()> fn;
    };
    // Keyed by (moment, sequence) so that equal moments keep their start order.
    std::map<std::pair<std::int64_t, Id>, Call> pending_;
    std::int64_t now_ = 0;
    Id next_ = 1;
    QDate today_;
};

// Sets a Timing for the lifetime of a scope (tests).
class ScopedTiming {
public:
    explicit ScopedTiming(Timing* timing) { Timing::set(timing); }
    ~ScopedTiming() { Timing::set(nullptr); }
    ScopedTiming(const ScopedTiming&) = delete;
    ScopedTiming& operator=(const ScopedTiming&) = delete;
};

}  // namespace zubo
