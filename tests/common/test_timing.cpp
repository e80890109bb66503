/*
 * Tests VirtualTiming, a clock moved only by advance(): singleShot calls fire in order of their
 * due moment, and calls due at the same moment fire in the order they were started. A call started
 * by a firing call still runs if it falls due within the same advance. Cancelled calls never run,
 * and neither do calls whose context object has been destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/timing.h"

namespace {

TEST(VirtualTiming, RunsCallsInMomentThenStartOrder) {
    zubo::VirtualTiming t;
    QStringList order;
    t.singleShot(35, nullptr, [&] { order << "b35"; });
    t.singleShot(0, nullptr, [&] { order << "a0"; });
    t.singleShot(35, nullptr, [&] { order << "c35"; });
    t.advance(34);
    EXPECT_EQ(order, QStringList({"a0"}));
    t.advance(1);
    EXPECT_EQ(order, QStringList({"a0", "b35", "c35"}));
    EXPECT_EQ(t.nowMs(), 35);
}

TEST(VirtualTiming, CallsStartedInsideTheWindowRunAndCancelledOnesDoNot) {
    zubo::VirtualTiming t;
    int chained = 0;
    // The inner call is due at 20, inside the advance to 25, so chained ends at 1.
    t.singleShot(10, nullptr, [&] { t.singleShot(10, nullptr, [&] { ++chained; }); });
    const auto dropped = t.singleShot(15, nullptr, [&] { chained += 100; });
    t.cancel(dropped);
    t.advance(25);
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(t.pendingCount(), 0);
}

TEST(VirtualTiming, DropsCallsWhoseContextIsGone) {
    zubo::VirtualTiming t;
    bool ran = false;
    auto context = std::make_unique<QObject>();
    t.singleShot(5, context.get(), [&] { ran = true; });
    context.reset();
    t.advance(10);
    EXPECT_FALSE(ran);
}

}  // namespace
