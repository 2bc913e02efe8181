#pragma once

// A timer on the shared tick schedule. The platform timer is a one-shot in effect: it is
// armed for the next due tick and, after every WM_TIMER, armed again or killed, so lateness
// never accumulates and a stopped timer leaves nothing scheduled.

#include "toolkit/tick_schedule.h"
#include "toolkit/toolkit.h"
#include "win32_api.h"

#include <string>

namespace sayac::win32 {

class Win32Timer final : public Timer {
public:
    Win32Timer(HWND window, UINT_PTR id, const TimerDesign& design, const Clock& clock);
    ~Win32Timer() override;
    Win32Timer(const Win32Timer&) = delete;
    Win32Timer& operator=(const Win32Timer&) = delete;

    std::string_view name() const override { return name_; }
    std::optional<bool> enabled() const override { return schedule_.enabled(); }
    Status setEnabled(bool enabled) override;
    std::chrono::milliseconds interval() const override { return schedule_.interval(); }
    void setTimerHandler(EventHandler handler) override { tick_ = std::move(handler); }

    UINT_PTR id() const { return id_; }
    const EventHandler& tickHandler() const { return tick_; }
    // On WM_TIMER: whether a tick is due now, which then counts as delivered.
    bool takeDueTick();
    // Arms the platform timer for the next due tick, or kills it when there is none.
    Status rearm();
    // Kills the platform timer and leaves the schedule alone: the program is ending.
    void halt();

private:
    HWND window_;
    UINT_PTR id_;
    std::string name_;
    const Clock& clock_;
    TickSchedule schedule_;
    EventHandler tick_;
};

}  // namespace sayac::win32
