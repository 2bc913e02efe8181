// SPDX-License-Identifier: MIT
#pragma once

// Timers on the shared tick schedule. The platform timer repeats with the timer's interval
// from the moment it is enabled; Wine counts each expiry from the one before, so the platform
// timer stays on the grid by itself and costs no call to the window server per tick. It is set
// again only when a tick comes off the grid: late past a tolerance (a busy thread, or Windows,
// which counts from when it noticed the expiry, in steps of its clock tick), or early. A
// stopped or dozing timer leaves nothing scheduled.

#include "toolkit/tick_schedule.h"
#include "toolkit/toolkit.h"
#include "win32_api.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace sayac::win32 {

class Win32Timer;

// The timers of one window. The WM_TIMER of any of them delivers every tick of all of them that
// is due by then, earliest first and those due at one instant in the order the timers were made,
// each a whole event, before the next message is read: a late wake, as after the process was
// stopped, catches up in one go, which reaches the screen in one repaint.
class TickQueue {
public:
    explicit TickQueue(const Clock& clock) : clock_(clock) {}

    void add(Win32Timer& timer) { timers_.push_back(&timer); }
    void remove(const Win32Timer& timer);
    const Clock& clock() const { return clock_; }
    // Whether deliverDue is running: it sets every timer once it has delivered.
    bool delivering() const { return delivering_; }

    // Runs deliver with the handler of each tick due now, as long as deliver returns true (the
    // program goes on), then sets each timer for its next tick. The first timer whose platform
    // timer could not be set, or nullptr.
    Win32Timer* deliverDue(const std::function<bool(const EventHandler&)>& deliver);

private:
    Win32Timer* nextDue(TickSchedule::TimePoint now) const;

    const Clock& clock_;
    std::vector<Win32Timer*> timers_;
    bool delivering_ = false;
};

class Win32Timer final : public Timer {
public:
    // How late a tick may come and still count as on the grid.
    static constexpr std::chrono::milliseconds tolerance{4};

    // One of the queue's timers; the queue outlives it.
    Win32Timer(HWND window, UINT_PTR id, const TimerDesign& design, TickQueue& queue);
    ~Win32Timer() override;
    Win32Timer(const Win32Timer&) = delete;
    Win32Timer& operator=(const Win32Timer&) = delete;

    std::string_view name() const override { return name_; }
    std::optional<bool> enabled() const override { return schedule_.enabled(); }
    Status setEnabled(bool enabled) override;
    std::chrono::milliseconds interval() const override { return schedule_.interval(); }
    void setTimerHandler(EventHandler handler) override { tick_ = std::move(handler); }
    Status setDozing(bool dozing) override;

    UINT_PTR id() const { return id_; }
    const EventHandler& tickHandler() const { return tick_; }
    bool dozing() const { return schedule_.dozing(); }
    // Whether a tick is due at now, which then counts as delivered.
    bool takeDueTick(TickSchedule::TimePoint now);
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
    friend class TickQueue;

    Status arm(std::chrono::milliseconds delay);

    HWND window_;
    UINT_PTR id_;
    std::string name_;
    TickQueue& queue_;
    TickSchedule schedule_;
    EventHandler tick_;
    // What the platform timer repeats with; zero while it is killed.
    std::chrono::milliseconds armedDelay_{0};
    int settings_ = 0;
    // Whether the last tick was taken within the tolerance of its due time.
    bool onGrid_ = false;
    std::optional<TickSchedule::TimePoint> lastTaken_;
};

}  // namespace sayac::win32
