#include "win32_timer.h"

#include <algorithm>

namespace sayac::win32 {

Win32Timer::Win32Timer(HWND window, UINT_PTR id, const TimerDesign& design, const Clock& clock)
    : window_(window), id_(id), name_(design.name), clock_(clock), schedule_(design.interval)
{
    if (design.enabled)
        (void)setEnabled(true);
}

Win32Timer::~Win32Timer() { halt(); }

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
    schedule_.enable(clock_.now());
    if (!schedule_.nextDue())
        return Status::ok;
    return arm(schedule_.interval());
}

bool Win32Timer::takeDueTick()
{
    const auto due = schedule_.nextDue();
    const auto now = clock_.now();
    const bool taken = schedule_.takeDueTick(now);
    onGrid_ = taken && now - *due <= tolerance;
    return taken;
}

Status Win32Timer::keepOnGrid()
{
    const auto wait = schedule_.waitUntilNext(clock_.now());
    if (!wait) {
        halt();
        return Status::ok;
    }
    if (onGrid_)
        // Set now, one interval from a tick on time, the platform timer stays within the
        // tolerance of the grid.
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
}

}  // namespace sayac::win32
