// SPDX-License-Identifier: MIT
#include "qt_timer.h"

#include <algorithm>

namespace sayac::qt {

void TickQueue::remove(const QtTimer& timer) { std::erase(timers_, &timer); }

QtTimer* TickQueue::nextDue(TickSchedule::TimePoint now) const
{
    QtTimer* best = nullptr;
    TickSchedule::TimePoint bestDue{};
    // Strictly earlier only: of those due at one instant the first made wins.
    for (QtTimer* timer : timers_) {
        const auto due = timer->schedule_.nextDue();
        if (due && *due <= now && (!best || *due < bestDue)) {
            best = timer;
            bestDue = *due;
        }
    }
    return best;
}

void TickQueue::deliverDue()
{
    // One reading of the clock: the catch-up ends with the ticks due when it began, so clicks
    // wait for no more than that.
    const auto now = clock_.now();
    delivering_ = true;
    while (!gate_.ended()) {
        QtTimer* timer = nextDue(now);
        if (!timer)
            break;
        const bool dozing = timer->schedule_.dozing();
        // False when the backlog was dropped; the timer's next tick is then in the future.
        if (timer->schedule_.takeDueTick(now) && !dozing)
            gate_.deliver(timer->tick_);
    }
    delivering_ = false;
    // A handler may have disabled timers, enabled others or ended the program.
    for (QtTimer* timer : timers_)
        if (timer->schedule_.enabled())
            timer->keepOnGrid(now);
}

QtTimer::QtTimer(const TimerDesign& design, TickQueue& queue)
    : name_(design.name), queue_(queue), schedule_(design.interval)
{
    queue_.add(*this);
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, &wake_, [this] {
        woke(queue_.clock().now());
        queue_.deliverDue();
    });
    if (design.enabled)
        (void)setEnabled(true);
}

QtTimer::~QtTimer() { queue_.remove(*this); }

Status QtTimer::setEnabled(bool enabled)
{
    if (enabled) {
        const bool wasEnabled = schedule_.enabled();
        schedule_.enable(queue_.clock().now());
        if (!wasEnabled)
            arm();
    } else {
        schedule_.disable();
        wake_.stop();
        wakeFor_.reset();
    }
    return Status::ok;
}

Status QtTimer::setDozing(bool dozing)
{
    if (dozing == schedule_.dozing())
        return Status::ok;
    const auto now = queue_.clock().now();
    // Outside a delivery the ticks due by now have passed while it dozed; during one, those due
    // after the tick being delivered still come in their turn.
    if (!dozing && !queue_.delivering())
        schedule_.passDozedTicks(now);
    schedule_.setDozing(dozing);
    // A delivery arms every timer when it is over.
    if (!queue_.delivering())
        keepOnGrid(now);
    return Status::ok;
}

void QtTimer::woke(TickSchedule::TimePoint now)
{
    if (!wakeFor_)
        return;
    const std::chrono::milliseconds interval = schedule_.interval();
    // An interval or more late: Qt has either moved its grid to this moment or may have; the
    // next wake is unknown until it is registered again.
    if (now - *wakeFor_ >= interval) {
        wakeFor_.reset();
        return;
    }
    *wakeFor_ += interval;
    // The first wake of a registration for a tick less than an interval away: from here on
    // once an interval, counted from this wake, which came at or just after its tick.
    if (wake_.intervalAsDuration() != interval) {
        wake_.setInterval(interval);
        ++registrations_;
    }
}

void QtTimer::keepOnGrid(TickSchedule::TimePoint now)
{
    if (queue_.gate().ended() || schedule_.dozing()) {
        wake_.stop();
        wakeFor_.reset();
        return;
    }
    const auto due = schedule_.nextDue();
    if (due && wakeFor_ && wake_.isActive()) {
        if (*due == *wakeFor_)
            return;
        // Another timer's wake delivered this one's tick just before its own wake, which is
        // still to come and then goes on to the next tick.
        if (*wakeFor_ <= now && *due == *wakeFor_ + schedule_.interval())
            return;
    }
    arm();
}

void QtTimer::arm()
{
    const auto wait = schedule_.waitUntilNext(queue_.clock().now());
    if (!wait || queue_.gate().ended()) {
        wake_.stop();
        wakeFor_.reset();
        return;
    }
    wakeFor_ = schedule_.nextDue();
    wake_.start(*wait);
    ++registrations_;
}

}  // namespace sayac::qt
