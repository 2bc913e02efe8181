// SPDX-License-Identifier: MIT
#include "tick_queue.h"

#include <algorithm>

namespace sayac {

QueuedTimer::QueuedTimer(TickQueue& queue, std::string_view name, std::chrono::milliseconds interval)
    : queue_(queue), name_(name), schedule_(interval)
{
    queue_.timers_.push_back(this);
}

QueuedTimer::~QueuedTimer() { std::erase(queue_.timers_, this); }

bool QueuedTimer::changeDozing(bool dozing, TimePoint now)
{
    if (dozing == schedule_.dozing())
        return false;
    if (!dozing && !queue_.delivering())
        schedule_.passDozedTicks(now);
    schedule_.setDozing(dozing);
    return true;
}

Status QueuedTimer::caughtUp(TimePoint /*now*/) { return Status::ok; }

QueuedTimer* TickQueue::nextDue(TimePoint until) const
{
    QueuedTimer* best = nullptr;
    TimePoint bestDue{};
    // Strictly before only: of equals the first made wins.
    for (QueuedTimer* timer : timers_) {
        const auto due = timer->schedule_.nextDue();
        if (!due || *due > until)
            continue;
        if (!best || *due < bestDue || (*due == bestDue && timer->rank_ < best->rank_)) {
            best = timer;
            bestDue = *due;
        }
    }
    return best;
}

QueuedTimer* TickQueue::deliverDue(TimePoint from, TimePoint until, const Deliver& deliver)
{
    delivering_ = true;
    // Each pass looks afresh: a handler may have disabled, enabled or destroyed other timers.
    while (!ended_) {
        QueuedTimer* timer = nextDue(until);
        const std::optional<TimePoint> due = timer ? timer->schedule_.nextDue() : std::nullopt;
        if (!due)
            break;
        const TimePoint at = std::max(from, *due);
        const bool dozing = timer->schedule_.dozing();
        // False when the backlog was dropped; the timer's next tick is then in the future.
        if (timer->schedule_.takeDueTick(at) && !dozing && !deliver(*timer, at))
            ended_ = true;
    }
    delivering_ = false;
    for (QueuedTimer* timer : timers_)
        if (timer->schedule_.enabled() && timer->caughtUp(until) == Status::failed)
            return timer;
    return nullptr;
}

}  // namespace sayac
