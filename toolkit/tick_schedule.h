// SPDX-License-Identifier: MIT
#pragma once

// When a timer's ticks are due. Tick k after enabling is due at enable time + k x interval,
// whatever the lateness of earlier ticks, so a late delivery never shifts later ones. Ticks
// missed while the user-interface thread was busy are handed out one by one as soon as it is
// free; a backlog longer than maxBacklog ticks (the process was stopped or the thread held that
// long) is dropped and the grid restarts from that moment. A dozing schedule keeps its grid and
// its ticks come due as ever, but nothing needs to wake for them: the backend takes them in their
// turn and runs no handler. The tick queue drives every backend's timers and the test double's
// with it.

#include <chrono>
#include <cstdint>
#include <optional>

namespace sayac {

class TickSchedule {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;

    static constexpr std::int64_t maxBacklog = 300;

    explicit TickSchedule(std::chrono::milliseconds interval);

    // Starts a new grid at now; an already enabled schedule keeps its grid.
    void enable(TimePoint now);
    // Forgets the grid; a later enable starts awake.
    void disable();
    bool enabled() const { return anchor_.has_value(); }
    std::chrono::milliseconds interval() const { return interval_; }

    // When the next tick is due; nullopt while disabled (and always for a zero interval).
    std::optional<TimePoint> nextDue() const;
    // When the last tick taken on the current grid was due; nullopt before its first one.
    std::optional<TimePoint> lastTaken() const;
    // How long a platform timer armed at now waits for the next tick: rounded up, since a wake
    // before the due time would find nothing due, and zero once it is due; nullopt when no tick
    // is coming or the schedule dozes.
    std::optional<std::chrono::milliseconds> waitUntilNext(TimePoint now) const;

    // Called when the thread is free at now: true when a tick is due, which it then counts as
    // delivered. When more than maxBacklog ticks are overdue it drops them, restarts the grid at
    // now and returns false.
    bool takeDueTick(TimePoint now);

    // While dozing, the ticks taken are passed over: their handler does not run.
    void setDozing(bool dozing) { dozing_ = dozing && enabled(); }
    bool dozing() const { return dozing_; }
    // Passes over the ticks due by now while dozing, as a thread free all along would have.
    void passDozedTicks(TimePoint now);

private:
    std::chrono::milliseconds interval_;
    std::optional<TimePoint> anchor_;
    std::int64_t delivered_ = 0;
    bool dozing_ = false;
};

}  // namespace sayac
