// SPDX-License-Identifier: MIT
#include "win32_timer.h"

#include <algorithm>

namespace sayac::win32 {

void TickQueue::remove(const Win32Timer& timer) { std::erase(timers_, &timer); }

Win32Timer* TickQueue::nextDue(TickSchedule::TimePoint now) const
{
    Win32Timer* best = nullptr;
    TickSchedule::TimePoint bestDue{};
    // Strictly earlier only: of those due at one instant the first made wins.
    for (Win32Timer* timer : timers_) {
        const auto due = timer->schedule_.nextDue();
        if (due && *due <= now && (!best || *due < bestDue)) {
            best = timer;
            bestDue = *due;
        }
    }
    return best;
}

Win32Timer* TickQueue::deliverDue(const std::function<bool(const EventHandler&)>& deliver)
{
    // One reading of the clock: the catch-up ends with the ticks due when it began, so clicks
    // wait for no more than that.
    const auto now = clock_.now();
    delivering_ = true;
    bool running = true;
    while (running) {
        Win32Timer* timer = nextDue(now);
        if (!timer)
            break;
        const bool dozing = timer->dozing();
        // False when the backlog was dropped; the timer's next tick is then in the future.
        if (timer->takeDueTick(now) && !dozing)
            running = deliver(timer->tick_);
    }
    delivering_ = false;
    if (!running)
        return nullptr;
    // A handler may have disabled timers, enabled others or set them dozing.
    for (Win32Timer* timer : timers_)
        if (timer->schedule_.enabled() && timer->keepOnGrid() == Status::failed)
            return timer;
    return nullptr;
}

Win32Timer::Win32Timer(HWND window, UINT_PTR id, const TimerDesign& design, TickQueue& queue)
    : window_(window), id_(id), name_(design.name), queue_(queue), schedule_(design.interval)
{
    queue_.add(*this);
    if (design.enabled)
        (void)setEnabled(true);
}

Win32Timer::~Win32Timer()
{
    halt();
    queue_.remove(*this);
}

Status Win32Timer::setEnabled(bool enabled)
{
    if (!enabled) {
        schedule_.disable();
        halt();
        return Status::ok;
    }
    // A running timer keeps its phase, and so does the platform timer under it.
    if (schedule_.enabled())
        return Status::ok;
    schedule_.enable(queue_.clock().now());
    if (!schedule_.nextDue())
        return Status::ok;
    return arm(schedule_.interval());
}

Status Win32Timer::setDozing(bool dozing)
{
    if (dozing == schedule_.dozing())
        return Status::ok;
    // Outside a delivery the ticks due by now have passed while it dozed; during one, those due
    // after the tick being delivered still come in their turn.
    if (!dozing && !queue_.delivering())
        schedule_.passDozedTicks(queue_.clock().now());
    schedule_.setDozing(dozing);
    // A delivery sets every timer when it is over.
    return queue_.delivering() ? Status::ok : keepOnGrid();
}

bool Win32Timer::takeDueTick(TickSchedule::TimePoint now)
{
    const auto due = schedule_.nextDue();
    if (schedule_.takeDueTick(now)) {
        onGrid_ = now - *due <= tolerance;
        lastTaken_ = due;
        return true;
    }
    // The expiry of a tick that another timer's expiry delivered on time just before: the
    // platform timer is on the grid still. Anything else found nothing due and is off it.
    onGrid_ = onGrid_ && lastTaken_ && now - *lastTaken_ <= tolerance;
    return false;
}

Status Win32Timer::keepOnGrid()
{
    const auto wait = schedule_.waitUntilNext(queue_.clock().now());
    if (!wait) {
        halt();
        return Status::ok;
    }
    if (onGrid_)
        // Set one interval from a tick on time, the platform timer stays within the tolerance of
        // the grid.
        return armedDelay_ == schedule_.interval() ? Status::ok : arm(schedule_.interval());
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
