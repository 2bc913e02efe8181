// SPDX-License-Identifier: MIT
#include "qt_timer.h"

namespace sayac::qt {

void TimerQueue::deliverDue()
{
    (void)ticks_.deliverDue(clock_.now(), [this](const QueuedTimer& timer, TickSchedule::TimePoint /*at*/) {
        gate_.deliver(timer.tickHandler());
        return !gate_.ended();
    });
}

QtTimer::QtTimer(const TimerDesign& design, TimerQueue& queue)
    : QueuedTimer(queue.ticks(), design.name, design.interval), queue_(queue)
{
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, &wake_, [this] {
        woke(queue_.clock().now());
        queue_.deliverDue();
    });
    if (design.enabled)
        (void)setEnabled(true);
}

Status QtTimer::setEnabled(bool enabled)
{
    if (enabled) {
        const bool wasEnabled = schedule().enabled();
        schedule().enable(queue_.clock().now());
        if (!wasEnabled)
            arm();
    } else {
        schedule().disable();
        wake_.stop();
        wakeFor_.reset();
    }
    return Status::ok;
}

Status QtTimer::setDozing(bool dozing)
{
    const auto now = queue_.clock().now();
    // A delivery arms every timer when it is over.
    if (changeDozing(dozing, now) && !queue_.delivering())
        keepOnGrid(now);
    return Status::ok;
}

void QtTimer::woke(TickSchedule::TimePoint now)
{
    const std::chrono::milliseconds interval = schedule().interval();
    if (!wakeFor_)
        return;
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

Status QtTimer::caughtUp(TickSchedule::TimePoint now)
{
    // A handler may have disabled timers, enabled others or ended the program.
    keepOnGrid(now);
    return Status::ok;
}

void QtTimer::keepOnGrid(TickSchedule::TimePoint now)
{
    if (queue_.gate().ended() || schedule().dozing()) {
        wake_.stop();
        wakeFor_.reset();
        return;
    }
    const auto due = schedule().nextDue();
    if (due && wakeFor_ && wake_.isActive()) {
        if (*due == *wakeFor_)
            return;
        // Another timer's wake delivered this one's tick just before its own wake, which is
        // still to come and then goes on to the next tick.
        if (*wakeFor_ <= now && *due == *wakeFor_ + schedule().interval())
            return;
    }
    arm();
}

void QtTimer::arm()
{
    const auto wait = schedule().waitUntilNext(queue_.clock().now());
    if (!wait || queue_.gate().ended()) {
        wake_.stop();
        wakeFor_.reset();
        return;
    }
    wakeFor_ = schedule().nextDue();
    wake_.start(*wait);
    ++registrations_;
}

}  // namespace sayac::qt
