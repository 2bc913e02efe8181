// SPDX-License-Identifier: MIT
#include "tick_schedule.h"

#include <algorithm>

namespace sayac {

TickSchedule::TickSchedule(std::chrono::milliseconds interval) : interval_(interval) {}

void TickSchedule::enable(TimePoint now)
{
    if (anchor_)
        return;
    anchor_ = now;
    delivered_ = 0;
}

void TickSchedule::disable()
{
    anchor_.reset();
    dozing_ = false;
}

std::optional<TickSchedule::TimePoint> TickSchedule::nextDue() const
{
    // This guard also keeps takeDueTick from dividing by a zero interval.
    if (!anchor_ || interval_ <= Duration::zero())
        return std::nullopt;
    return *anchor_ + (delivered_ + 1) * interval_;
}

std::optional<TickSchedule::TimePoint> TickSchedule::lastTaken() const
{
    if (!anchor_ || delivered_ == 0)
        return std::nullopt;
    return *anchor_ + delivered_ * interval_;
}

std::optional<std::chrono::milliseconds> TickSchedule::waitUntilNext(TimePoint now) const
{
    const auto due = nextDue();
    if (!due || dozing_)
        return std::nullopt;
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(*due - now), std::chrono::milliseconds::zero());
}

bool TickSchedule::takeDueTick(TimePoint now)
{
    const auto due = nextDue();
    if (!due || now < *due)
        return false;
    // With an interval of 100 ms and a tick 250 ms late, 250 / 100 + 1 gives 3 ticks due.
    const std::int64_t overdue = (now - *due) / interval_ + 1;  // this tick and every later one already due
    if (overdue > maxBacklog) {
        // A backlog of exactly 300 is still handed out; at 301 the next tick moves to one interval
        // after now.
        anchor_ = now;
        delivered_ = 0;
        return false;
    }
    ++delivered_;
    return true;
}

void TickSchedule::passDozedTicks(TimePoint now)
{
    // Ends once the next tick lies after now or a dropped backlog restarts the grid. It does
    // nothing unless dozing_ is still set, so QueuedTimer::changeDozing calls it before
    // setDozing(false).
    while (dozing_ && takeDueTick(now)) {
    }
}

}  // namespace sayac
