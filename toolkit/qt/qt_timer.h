// SPDX-License-Identifier: MIT
#pragma once

#include "event_gate.h"
#include "toolkit/tick_schedule.h"
#include "toolkit/toolkit.h"

#include <QTimer>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sayac::qt {

class QtTimer;

// The timers of one window. Whichever of them Qt wakes delivers every tick of all of them that
// is due by then, earliest first and those due at the same instant in the order the timers were
// made, each a whole event, before Qt gets back to its event loop: what a late wake catches up
// reaches the screen in one repaint, and the sounds it asks for come at one instant.
class TickQueue {
public:
    TickQueue(const Clock& clock, EventGate& gate) : clock_(clock), gate_(gate) {}

    void add(QtTimer& timer) { timers_.push_back(&timer); }
    void remove(const QtTimer& timer);
    // Delivers the ticks due at now, then makes sure every timer wakes for its next one.
    void deliverDue();

    const Clock& clock() const { return clock_; }
    EventGate& gate() const { return gate_; }
    // Whether deliverDue is running: it arms every timer once it has delivered.
    bool delivering() const { return delivering_; }

private:
    QtTimer* nextDue(TickSchedule::TimePoint now) const;

    const Clock& clock_;
    EventGate& gate_;
    std::vector<QtTimer*> timers_;
    bool delivering_ = false;
};

// The seam's timer. Its ticks follow the tick schedule's grid: one precise repeating QTimer,
// whose timeouts Qt keeps on a grid of its own, wakes it once an interval. Registering a timer
// with the event loop costs more than the tick it wakes for, so the wake is re-registered only
// when it has left the schedule's grid: when a wake came an interval or more late (Qt then
// restarts its grid from that moment), the schedule dropped a backlog, or the clock disagrees.
// A late wake never shifts the later ticks; a disabled or dozing timer has nothing armed, and
// the ticks a dozing one lets pass are taken in their turn by whichever wake comes next.
class QtTimer final : public Timer {
public:
    // One of the queue's timers; the queue outlives it.
    QtTimer(const TimerDesign& design, TickQueue& queue);
    QtTimer(const QtTimer&) = delete;
    QtTimer& operator=(const QtTimer&) = delete;
    QtTimer(QtTimer&&) = delete;
    QtTimer& operator=(QtTimer&&) = delete;
    ~QtTimer() override;

    std::string_view name() const override { return name_; }
    std::optional<bool> enabled() const override { return schedule_.enabled(); }
    Status setEnabled(bool enabled) override;
    std::chrono::milliseconds interval() const override { return schedule_.interval(); }
    void setTimerHandler(EventHandler handler) override { tick_ = std::move(handler); }
    Status setDozing(bool dozing) override;

    // Whether a wake-up is armed.
    bool armed() const { return wake_.isActive(); }
    bool dozing() const { return schedule_.dozing(); }
    // How often the wake has been registered with the event loop since the timer was made.
    std::int64_t registrations() const { return registrations_; }

private:
    friend class TickQueue;

    // Qt woke this timer at now: which due tick its next timeout is for.
    void woke(TickSchedule::TimePoint now);
    // After a delivery at now: re-registers the wake unless Qt already wakes it for its next tick.
    void keepOnGrid(TickSchedule::TimePoint now);
    // Registers a wake for the next due tick, from which Qt goes on once an interval.
    void arm();

    std::string name_;
    TickQueue& queue_;
    TickSchedule schedule_;
    QTimer wake_;
    // The due tick the wake's next timeout is for; nullopt when that is not known.
    std::optional<TickSchedule::TimePoint> wakeFor_;
    std::int64_t registrations_ = 0;
    EventHandler tick_;
};

}  // namespace sayac::qt
