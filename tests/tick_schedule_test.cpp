#include "toolkit/tick_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace sayac {
namespace {

using namespace std::chrono_literals;
using TimePoint = TickSchedule::TimePoint;

const TimePoint t0 = TimePoint{} + 10h;

// Delivers every tick that is due up to until, the way a backend does when its thread is free at
// the given wake-up moments; returns the moments ticks were delivered.
std::vector<TimePoint> drain(TickSchedule& schedule, TimePoint at)
{
    std::vector<TimePoint> delivered;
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
    EXPECT_FALSE(schedule.takeDueTick(t0 + 999ms));
    EXPECT_TRUE(schedule.takeDueTick(t0 + 1s));
    EXPECT_EQ(schedule.nextDue(), t0 + 2s);
}

TEST(TickSchedule, LateDeliveriesDoNotShiftTheGrid)
{
    TickSchedule schedule(1000ms);
    schedule.enable(t0);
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
        EXPECT_EQ(drain(schedule, t0 + c.freeAt).size(), c.delivered) << c.freeAt.count();
        EXPECT_EQ(schedule.nextDue(), c.nextDue) << c.freeAt.count();
    }
}

TEST(TickSchedule, AfterADroppedBacklogTheNewGridRunsNormally)
{
    TickSchedule schedule(1000ms);
    schedule.enable(t0);
    EXPECT_FALSE(schedule.takeDueTick(t0 + 1000s));
    EXPECT_FALSE(schedule.takeDueTick(t0 + 1000s + 999ms));
    EXPECT_TRUE(schedule.takeDueTick(t0 + 1001s));
}

TEST(TickSchedule, EnablingAnEnabledScheduleKeepsItsPhase)
{
    TickSchedule schedule(1000ms);
    schedule.enable(t0);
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
    EXPECT_FALSE(schedule.takeDueTick(t0 + 6s));
}

TEST(TickSchedule, ZeroIntervalNeverTicks)
{
    TickSchedule schedule(0ms);
    schedule.enable(t0);
    EXPECT_FALSE(schedule.nextDue().has_value());
    EXPECT_FALSE(schedule.takeDueTick(t0 + 1s));
}

}  // namespace
}  // namespace sayac
