#include "win32_timer.h"

#include <algorithm>

namespace sayac::win32 {

Win32Timer::Win32Timer(HWND window, UINT_PTR id, const TimerDesign& design, const Clock& clock)
    : window_(window), id_(id), name_(design.name), clock_(clock), schedule_(design.interval)
{
    if (design.enabled) {
        schedule_.enable(clock_.now());
        (void)rearm();
    }
}

Win32Timer::~Win32Timer() { halt(); }

Status Win32Timer::setEnabled(bool enabled)
{
    if (enabled)
        schedule_.enable(clock_.now());
    else
        schedule_.disable();
    return rearm();
}

bool Win32Timer::takeDueTick() { return schedule_.takeDueTick(clock_.now()); }

Status Win32Timer::rearm()
{
    const auto wait = schedule_.waitUntilNext(clock_.now());
    if (!wait) {
        halt();
        return Status::ok;
    }
    const auto delay = static_cast<UINT>(std::clamp<long long>(wait->count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    return ::SetTimer(window_, id_, delay, nullptr) ? Status::ok : Status::failed;
}

void Win32Timer::halt() { ::KillTimer(window_, id_); }

}  // namespace sayac::win32
