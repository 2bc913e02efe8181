// SPDX-License-Identifier: MIT
#pragma once

#include "event_gate.h"
#include "toolkit/tick_queue.h"
#include "toolkit/toolkit.h"

#include <QTimer>

#include <chrono>
#include <cstdint>
#include <optional>

namespace sayac::qt {

// The timers of one window, on the shared tick queue: whichever of them Qt wakes delivers the
// ticks of all of them due by then through the event gate, before Qt gets back to its event loop.
class TimerQueue {
public:
    TimerQueue(const Clock& clock, EventGate& gate) : clock_(clock), gate_(gate) {}

    // Delivers the ticks due at now, then makes sure every timer wakes for its next one.
    void deliverDue();

    const Clock& clock() const { return clock_; }
    EventGate& gate() const { return gate_; }
    TickQueue& ticks() { return ticks_; }
    // Whether deliverDue is running: it arms every timer once it has delivered.
    bool delivering() const { return ticks_.delivering(); }

private:
    const Clock& clock_;
    EventGate& gate_;
    TickQueue ticks_;
};

// The seam's timer. Its ticks follow the tick schedule's grid: one precise repeating QTimer,
// whose timeouts Qt keeps on a grid of its own, wakes it once an interval. Registering a timer
// with the event loop costs more than the tick it wakes for, so the wake is re-registered only
// when it has left the schedule's grid: when a wake came an interval or more late (Qt then
// restarts its grid from that moment), the schedule dropped a backlog, or the clock disagrees.
// A late wake never shifts the later ticks; a disabled or dozing timer has nothing armed, and
// the ticks a dozing one lets pass are taken in their turn by whichever wake comes next.
class QtTimer final : public QueuedTimer {
public:
    // One of the queue's timers; the queue outlives it.
    QtTimer(const TimerDesign& design, TimerQueue& queue);
    QtTimer(const QtTimer&) = delete;
    QtTimer& operator=(const QtTimer&) = delete;
    QtTimer(QtTimer&&) = delete;
    QtTimer& operator=(QtTimer&&) = delete;
    ~QtTimer() override = default;

    Status setEnabled(bool enabled) override;
    Status setDozing(bool dozing) override;

    // Whether a wake-up is armed.
    bool armed() const { return wake_.isActive(); }
    bool dozing() const { return schedule().dozing(); }
    // How often the wake has been registered with the event loop since the timer was made.
    std::int64_t registrations() const { return registrations_; }

private:
    // Qt woke this timer at now: which due tick its next timeout is for.
    void woke(TickSchedule::TimePoint now);
    // After a delivery at now: re-registers the wake unless Qt already wakes it for its next tick.
    Status caughtUp(TickSchedule::TimePoint now) override;
    void keepOnGrid(TickSchedule::TimePoint now);
    // Registers a wake for the next due tick, from which Qt goes on once an interval.
    void arm();

    TimerQueue& queue_;
    QTimer wake_;
    // The due tick the wake's next timeout is for; nullopt when that is not known.
    std::optional<TickSchedule::TimePoint> wakeFor_;
    std::int64_t registrations_ = 0;
};

}  // namespace sayac::qt
