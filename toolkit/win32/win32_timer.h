#pragma once

// A timer on the shared tick schedule. The platform timer repeats with the timer's interval
// from the moment it is enabled; Wine counts each expiry from the one before, so the platform
// timer stays on the grid by itself and costs no call to the window server per tick. It is set
// again only when a tick comes off the grid: late past a tolerance (a busy thread, or Windows,
// which counts from when it noticed the expiry, in steps of its clock tick), or early. A
// stopped timer leaves nothing scheduled.

#include "toolkit/tick_schedule.h"
#include "toolkit/toolkit.h"
#include "win32_api.h"

#include <chrono>
#include <string>

namespace sayac::win32 {

class Win32Timer final : public Timer {
public:
    // How late a tick may come and still count as on the grid.
    static constexpr std::chrono::milliseconds tolerance{4};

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
    // After takeDueTick: leaves the platform timer alone while it keeps the grid, or sets it for
    // the next due tick; kills it when none is coming.
    Status keepOnGrid();
    // Kills the platform timer and leaves the schedule alone: the program is ending.
    void halt();

    // What the platform timer repeats with (zero while killed), and how often it was set: each
    // setting is a round trip to the window server.
    std::chrono::milliseconds armedDelay() const { return armedDelay_; }
    int settings() const { return settings_; }

private:
    Status arm(std::chrono::milliseconds delay);

    HWND window_;
    UINT_PTR id_;
    std::string name_;
    const Clock& clock_;
    TickSchedule schedule_;
    EventHandler tick_;
    // What the platform timer repeats with; zero while it is killed.
    std::chrono::milliseconds armedDelay_{0};
    int settings_ = 0;
    // Whether the last WM_TIMER delivered a tick within the tolerance of its due time.
    bool onGrid_ = false;
};

}  // namespace sayac::win32
