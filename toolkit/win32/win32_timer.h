// SPDX-License-Identifier: MIT
#pragma once

// Timers on the shared tick schedule. The platform timer repeats with the timer's interval
// from the moment it is enabled; Wine counts each expiry from the one before, so the platform
// timer stays on the grid by itself and costs no call to the window server per tick. It is set
// again only when a tick comes off the grid: late past a tolerance (a busy thread, or Windows,
// which counts from when it noticed the expiry, in steps of its clock tick), or early. A
// stopped or dozing timer leaves nothing scheduled.

#include "toolkit/tick_queue.h"
#include "toolkit/toolkit.h"
#include "win32_api.h"

#include <chrono>
#include <functional>

namespace sayac::win32 {

// The timers of one window, on the shared tick queue: the WM_TIMER of any of them delivers the
// ticks of all of them due by then before the next message is read.
class TimerQueue {
public:
    explicit TimerQueue(const Clock& clock) : clock_(clock) {}

    const Clock& clock() const { return clock_; }
    TickQueue& ticks() { return ticks_; }
    bool delivering() const { return ticks_.delivering(); }

    // Runs deliver with the handler of each tick due at now, as long as deliver returns true (the
    // program goes on), then sets each timer for its next tick. The first timer whose platform
    // timer could not be set, or nullptr.
    const QueuedTimer* deliverDue(TickSchedule::TimePoint now, const std::function<bool(const EventHandler&)>& deliver);

private:
    const Clock& clock_;
    TickQueue ticks_;
};

class Win32Timer final : public QueuedTimer {
public:
    // How late a tick may come and still count as on the grid.
    static constexpr std::chrono::milliseconds tolerance{4};

    // One of the queue's timers; the queue outlives it.
    Win32Timer(HWND window, UINT_PTR id, const TimerDesign& design, TimerQueue& queue);
    ~Win32Timer() override;
    Win32Timer(const Win32Timer&) = delete;
    Win32Timer& operator=(const Win32Timer&) = delete;

    Status setEnabled(bool enabled) override;
    Status setDozing(bool dozing) override;

    UINT_PTR id() const { return id_; }
    bool dozing() const { return schedule().dozing(); }
    // Its platform timer expired at now, before the ticks due are delivered.
    void woke(TickSchedule::TimePoint now);
    // Leaves the platform timer alone while it keeps the grid, or sets it for the next due tick;
    // kills it when none is coming.
    Status keepOnGrid();
    // Kills the platform timer and leaves the schedule alone: the program is ending.
    void halt();

    // What the platform timer repeats with (zero while killed), and how often it was set: each
    // setting is a round trip to the window server.
    std::chrono::milliseconds armedDelay() const { return armedDelay_; }
    int settings() const { return settings_; }

private:
    // After a delivery at now: whether the ticks it took were on the grid, then keepOnGrid.
    Status caughtUp(TickSchedule::TimePoint now) override;
    Status arm(std::chrono::milliseconds delay);

    HWND window_;
    UINT_PTR id_;
    TimerQueue& queue_;
    // What the platform timer repeats with; zero while it is killed.
    std::chrono::milliseconds armedDelay_{0};
    int settings_ = 0;
    // Whether the last tick was taken within the tolerance of its due time.
    bool onGrid_ = false;
    // The due time of the tick last taken, as the last delivery left it.
    std::optional<TickSchedule::TimePoint> lastTaken_;
};

}  // namespace sayac::win32
