// SPDX-License-Identifier: MIT
#include "toolkit/tick_schedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace sayac {
namespace {

using namespace std::chrono_literals;
using TimePoint = TickSchedule::TimePoint;

// Ten hours past the clock's epoch. The tests hand the schedule moments built on this one and read
// no clock, so their results don't depend on how fast they run.
const TimePoint t0 = TimePoint{} + 10h;

// Delivers every tick that is due at the moment at, one by one, the way a backend does when its
// thread comes free then; returns the moments ticks were delivered.
std::vector<TimePoint> drain(TickSchedule& schedule, TimePoint at)
{
    std::vector<TimePoint> delivered;
    // The loop ends because at stands still while each tick taken moves the next due time one
    // interval on, or because a backlog over the limit is dropped and the call returns false.
    while (schedule.takeDueTick(at))
        delivered.push_back(at);
    return delivered;
}

TEST(TickSchedule, FirstTickOneIntervalAfterEnabling)
{
    TickSchedule schedule(1000ms);
    EXPECT_FALSE(schedule.nextDue().has_value());
    schedule.enable(t0);
    EXPECT_EQ(schedule.nextDue(), t0 + 1s);
    // The due moment itself counts: one millisecond before it nothing is taken, at it the tick is.
    EXPECT_FALSE(schedule.takeDueTick(t0 + 999ms));
    EXPECT_TRUE(schedule.takeDueTick(t0 + 1s));
    EXPECT_EQ(schedule.nextDue(), t0 + 2s);
}

TEST(TickSchedule, TheLastTickTakenIsOnTheCurrentGrid)
{
    TickSchedule schedule(100ms);
    schedule.enable(t0);
    EXPECT_EQ(schedule.lastTaken(), std::nullopt);
    ASSERT_TRUE(schedule.takeDueTick(t0 + 130ms));
    ASSERT_TRUE(schedule.takeDueTick(t0 + 230ms));
    EXPECT_EQ(schedule.lastTaken(), t0 + 200ms) << "the due time, not when it was taken";
    // The last tick taken was due at 200 ms, so by 40 s there are 398 more, over the limit of 300.
    // They are dropped, the call returns false, and no tick of the new grid has been taken yet.
    EXPECT_FALSE(schedule.takeDueTick(t0 + 40s));
    EXPECT_EQ(schedule.lastTaken(), std::nullopt) << "a dropped backlog restarts the grid";
    schedule.disable();
    EXPECT_EQ(schedule.lastTaken(), std::nullopt);
}

TEST(TickSchedule, LateDeliveriesDoNotShiftTheGrid)
{
    TickSchedule schedule(1000ms);
    schedule.enable(t0);
    // Each lateness is under the 1000 ms interval, so one tick is due at each call. The delays
    // must not add up: five ticks taken leave the next one at 6 s, however late they came.
    for (const auto lateness : {0ms, 370ms, 999ms, 15ms, 640ms}) {
        const TimePoint due = *schedule.nextDue();
        ASSERT_TRUE(schedule.takeDueTick(due + lateness));
        EXPECT_EQ(*schedule.nextDue(), due + 1s) << "after a delivery " << lateness.count() << " ms late";
    }
    EXPECT_EQ(*schedule.nextDue(), t0 + 6s);
}

TEST(TickSchedule, AHoldUpDeliversEveryMissedTickOneByOne)
{
    TickSchedule schedule(1000ms);
    schedule.enable(t0);
    // Thread busy from 0.5 s to 4.7 s: ticks 1 to 4 are overdue when it is free.
    EXPECT_EQ(drain(schedule, t0 + 4700ms).size(), 4u);
    EXPECT_EQ(schedule.nextDue(), t0 + 5s);
}

TEST(TickSchedule, BacklogLimit)
{
    struct Case {
        std::chrono::milliseconds freeAt;
        std::size_t delivered;
        TimePoint nextDue;
    };
    // 100 ms interval: at 30.0 s exactly 300 ticks are due (kept); at 30.1 s there are 301 (dropped).
    const Case cases[] = {
        {30000ms, 300, t0 + 30100ms},
        {30099ms, 300, t0 + 30100ms},
        {30100ms, 0, t0 + 30200ms},
        {3600000ms, 0, t0 + 3600100ms},
    };
    for (const Case& c : cases) {
        TickSchedule schedule(100ms);
        schedule.enable(t0);
        // drain stops at the first false. With 300 ticks due that comes after the last of them;
        // with 301 due it comes on the first call, so the count is 0 and not 300.
        EXPECT_EQ(drain(schedule, t0 + c.freeAt).size(), c.delivered) << c.freeAt.count();
        EXPECT_EQ(schedule.nextDue(), c.nextDue) << c.freeAt.count();
    }
}

TEST(TickSchedule, AfterADroppedBacklogTheNewGridRunsNormally)
{
    TickSchedule schedule(1000ms);
    schedule.enable(t0);
    // A thousand ticks are due here and all are dropped. The new grid starts at 1000 s, so 999 ms
    // later is still too soon and its first tick falls on 1001 s.
    EXPECT_FALSE(schedule.takeDueTick(t0 + 1000s));
    EXPECT_FALSE(schedule.takeDueTick(t0 + 1000s + 999ms));
    EXPECT_TRUE(schedule.takeDueTick(t0 + 1001s));
}

TEST(TickSchedule, EnablingAnEnabledScheduleKeepsItsPhase)
{
    TickSchedule schedule(1000ms);
    schedule.enable(t0);
    // If this second call restarted the grid, the next tick would move from 1000 ms to 1700 ms.
    schedule.enable(t0 + 700ms);
    EXPECT_EQ(schedule.nextDue(), t0 + 1s);
}

TEST(TickSchedule, DisablingForgetsTheGrid)
{
    TickSchedule schedule(1000ms);
    schedule.enable(t0);
    ASSERT_TRUE(schedule.takeDueTick(t0 + 1s));
    schedule.disable();
    EXPECT_FALSE(schedule.nextDue().has_value());
    EXPECT_FALSE(schedule.takeDueTick(t0 + 5s));
    schedule.enable(t0 + 5300ms);
    EXPECT_EQ(schedule.nextDue(), t0 + 6300ms);
    // On the forgotten grid a tick would fall on 6 s. The new grid, begun at 5.3 s, has its first
    // at 6.3 s.
    EXPECT_FALSE(schedule.takeDueTick(t0 + 6s));
}

// What a backend arms its platform timer with: the time to the next grid point, in whole
// milliseconds rounded up, never below zero.
TEST(TickSchedule, WaitUntilTheNextTick)
{
    struct Case {
        const char* what;
        std::chrono::milliseconds interval;
        bool enabled;
        int delivered;  // ticks taken at their due times before asking
        TickSchedule::Duration sinceEnabled;
        std::optional<std::chrono::milliseconds> wait;
    };
    const Case cases[] = {
        {"just enabled", 1000ms, true, 0, 0ms, 1000ms},
        {"a sub-millisecond remainder rounds up", 1000ms, true, 0, 400ms + 1ns, 600ms},
        {"a remainder under a millisecond is a whole one", 100ms, true, 0, 99ms + 999us, 1ms},
        {"due now", 1000ms, true, 0, 1s, 0ms},
        {"overdue", 1000ms, true, 0, 1250ms, 0ms},
        {"measured from the grid, not from the last delivery", 1000ms, true, 1, 1300ms, 700ms},
        {"disabled", 1000ms, false, 0, 500ms, std::nullopt},
        {"zero interval", 0ms, true, 0, 500ms, std::nullopt},
    };
    for (const Case& c : cases) {
        TickSchedule schedule(c.interval);
        if (c.enabled)
            schedule.enable(t0);
        // Ticks are taken exactly when due, so the grid stands where the case assumes: with the
        // tick at 1000 ms taken, asking at 1300 ms leaves 700 ms to the grid point at 2000 ms.
        for (int k = 1; k <= c.delivered; ++k)
            ASSERT_TRUE(schedule.takeDueTick(t0 + k * c.interval)) << c.what;
        EXPECT_EQ(schedule.waitUntilNext(t0 + c.sinceEnabled), c.wait) << c.what;
    }
}

TEST(TickSchedule, ZeroIntervalNeverTicks)
{
    TickSchedule schedule(0ms);
    schedule.enable(t0);
    // With no time between ticks a loop such as drain would have no end, so even an enabled
    // schedule has no next tick here.
    EXPECT_FALSE(schedule.nextDue().has_value());
    EXPECT_FALSE(schedule.takeDueTick(t0 + 1s));
}

TEST(TickSchedule, ADozingScheduleKeepsItsGridAndWaitsForNothing)
{
    TickSchedule schedule(100ms);
    schedule.setDozing(true);
    EXPECT_FALSE(schedule.dozing()) << "a disabled schedule has nothing to doze through";
    schedule.enable(t0);
    schedule.setDozing(true);
    EXPECT_EQ(schedule.waitUntilNext(t0), std::nullopt);
    EXPECT_EQ(schedule.nextDue(), t0 + 100ms) << "its ticks still come due, for the backend to pass";
    // Passes the ticks at 100, 200 and 300 ms without delivering them; the one at 400 ms is still
    // to come.
    schedule.passDozedTicks(t0 + 350ms);
    EXPECT_EQ(schedule.nextDue(), t0 + 400ms);
    schedule.setDozing(false);
    EXPECT_EQ(schedule.waitUntilNext(t0 + 350ms), 50ms);
    // On a schedule that is awake this call changes nothing: the ticks from 400 ms to 1 s stay due
    // for takeDueTick.
    schedule.passDozedTicks(t0 + 1s);
    EXPECT_EQ(schedule.nextDue(), t0 + 400ms) << "awake, its ticks are delivered, not passed";
    schedule.setDozing(true);
    schedule.disable();
    schedule.enable(t0 + 2s);
    EXPECT_FALSE(schedule.dozing()) << "disabling wakes it";
}

TEST(TickSchedule, DozingThroughALongHoldDropsTheBacklogAsDeliveringWould)
{
    TickSchedule schedule(100ms);
    schedule.enable(t0);
    schedule.setDozing(true);
    schedule.passDozedTicks(t0 + 40s);  // 400 ticks due at once
    EXPECT_EQ(schedule.nextDue(), t0 + 40s + 100ms) << "the grid restarts where the thread came free";
}

}  // namespace
}  // namespace sayac
