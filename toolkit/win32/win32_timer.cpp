// SPDX-License-Identifier: MIT
#include "win32_timer.h"

#include <algorithm>

namespace sayac::win32 {

const QueuedTimer* TimerQueue::deliverDue(TickSchedule::TimePoint now,
                                          const std::function<bool(const EventHandler&)>& deliver)
{
    return ticks_.deliverDue(now, [&deliver](const QueuedTimer& timer, TickSchedule::TimePoint /*at*/) {
        return deliver(timer.tickHandler());
    });
}

Win32Timer::Win32Timer(HWND window, UINT_PTR id, const TimerDesign& design, TimerQueue& queue)
    : QueuedTimer(queue.ticks(), design.name, design.interval), window_(window), id_(id), queue_(queue)
{
    if (design.enabled)
        (void)setEnabled(true);
}

Win32Timer::~Win32Timer() { halt(); }

Status Win32Timer::setEnabled(bool enabled)
{
    if (!enabled) {
        schedule().disable();
        halt();
        return Status::ok;
    }
    // A running timer keeps its phase, and so does the platform timer under it.
    if (schedule().enabled())
        return Status::ok;
    schedule().enable(queue_.clock().now());
    if (!schedule().nextDue())
        return Status::ok;
    return arm(schedule().interval());
}

Status Win32Timer::setDozing(bool dozing)
{
    // A delivery sets every timer when it is over.
    if (!changeDozing(dozing, queue_.clock().now()) || queue_.delivering())
        return Status::ok;
    return keepOnGrid();
}

void Win32Timer::woke(TickSchedule::TimePoint now)
{
    const auto due = schedule().nextDue();
    if (due && *due <= now)
        return;
    // Nothing of its own due: the expiry of a tick that another timer's expiry delivered on time
    // just before keeps it on the grid; anything else (an early expiry) is off it.
    onGrid_ = onGrid_ && lastTaken_ && now - *lastTaken_ <= tolerance;
}

Status Win32Timer::caughtUp(TickSchedule::TimePoint now)
{
    // The program ended during the delivery, which killed every platform timer.
    if (queue_.ticks().ended())
        return Status::ok;
    const auto taken = schedule().lastTaken();
    if (taken != lastTaken_)
        // Ticks were taken, or the backlog dropped and the grid restarted at now.
        onGrid_ = taken && now - *taken <= tolerance;
    lastTaken_ = taken;
    return keepOnGrid();
}

Status Win32Timer::keepOnGrid()
{
    const auto wait = schedule().waitUntilNext(queue_.clock().now());
    if (!wait) {
        halt();
        return Status::ok;
    }
    if (onGrid_)
        // Set one interval from a tick on time, the platform timer stays within the tolerance of
        // the grid.
        return armedDelay_ == schedule().interval() ? Status::ok : arm(schedule().interval());
    // For the next due tick; the tick after it puts the interval back.
    return arm(*wait);
}

Status Win32Timer::arm(std::chrono::milliseconds delay)
{
    const auto elapse = static_cast<UINT>(std::clamp<long long>(delay.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    ++settings_;
    if (!::SetTimer(window_, id_, elapse, nullptr)) {
        armedDelay_ = std::chrono::milliseconds::zero();
        return Status::failed;
    }
    armedDelay_ = std::chrono::milliseconds(elapse);
    return Status::ok;
}

void Win32Timer::halt()
{
    ::KillTimer(window_, id_);
    armedDelay_ = std::chrono::milliseconds::zero();
    onGrid_ = false;
}

}  // namespace sayac::win32
