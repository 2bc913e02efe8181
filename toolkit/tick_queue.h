// SPDX-License-Identifier: MIT
#pragma once

// The timers of one window, and the order their ticks run in. Whenever the thread comes free it
// delivers every tick of all of them due by then, earliest first and those due at one instant in
// the order the timers were made, each a whole event, before anything else is read: what a late
// wake catches up reaches the screen in one repaint, and the sounds it asks for come at one
// instant. Every backend and the test double deliver through it and keep only how they wake.

#include "tick_schedule.h"
#include "toolkit.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sayac {

class TickQueue;

// The seam's timer on a queue: its name, its schedule and its handler; a backend says how it is
// enabled, dozes and wakes. It joins the queue when made and leaves it when destroyed, also from
// another timer's handler while its own tick is due; the queue outlives it.
class QueuedTimer : public Timer {
public:
    using TimePoint = TickSchedule::TimePoint;

    QueuedTimer(TickQueue& queue, std::string_view name, std::chrono::milliseconds interval);
    QueuedTimer(const QueuedTimer&) = delete;
    QueuedTimer& operator=(const QueuedTimer&) = delete;
    QueuedTimer(QueuedTimer&&) = delete;
    QueuedTimer& operator=(QueuedTimer&&) = delete;
    ~QueuedTimer() override;

    std::string_view name() const override { return name_; }
    std::optional<bool> enabled() const override { return schedule_.enabled(); }
    std::chrono::milliseconds interval() const override { return schedule_.interval(); }
    void setTimerHandler(EventHandler handler) override { handler_ = std::move(handler); }

    TickSchedule& schedule() { return schedule_; }
    const TickSchedule& schedule() const { return schedule_; }
    const EventHandler& tickHandler() const { return handler_; }

    // Of ticks due at one instant, those of the lower rank come first, those of one rank in the
    // order the timers were made. Every timer has the same rank unless a test says otherwise.
    void setSameInstantRank(std::size_t rank) { rank_ = rank; }

protected:
    // Sets it dozing or wakes it; false when it already was so. Woken outside a delivery, the
    // ticks due by now have passed as for a thread free all along; woken during one, those due
    // after the tick being delivered still come in their turn.
    bool changeDozing(bool dozing, TimePoint now);
    // After each delivery, for every enabled timer: the backend's wake for the next tick is set
    // up (the test double has none). Status::failed when the platform would not have it.
    virtual Status caughtUp(TimePoint now);

private:
    friend class TickQueue;

    TickQueue& queue_;
    std::string name_;
    TickSchedule schedule_;
    EventHandler handler_;
    std::size_t rank_ = std::numeric_limits<std::size_t>::max();
};

class TickQueue {
public:
    using TimePoint = TickSchedule::TimePoint;
    // Runs one tick of timer, taken at the moment at; false when the program has ended.
    using Deliver = std::function<bool(const QueuedTimer& timer, TimePoint at)>;

    TickQueue() = default;
    TickQueue(const TickQueue&) = delete;
    TickQueue& operator=(const TickQueue&) = delete;
    TickQueue(TickQueue&&) = delete;
    TickQueue& operator=(TickQueue&&) = delete;
    ~TickQueue() = default;

    // Hands deliver, one by one, every tick due by now; the ticks of a dozing timer are taken and
    // not delivered. One reading of the clock: the catch-up ends with the ticks due when it
    // began, so clicks wait for no more than that. Then the enabled timers set up their wakes, up
    // to the first that cannot, which it returns; nullptr when all did.
    QueuedTimer* deliverDue(TimePoint now, const Deliver& deliver) { return deliverDue(now, now, deliver); }
    // The same for a clock that moves from tick to tick: each tick due by until is taken at the
    // later of its due time and from.
    QueuedTimer* deliverDue(TimePoint from, TimePoint until, const Deliver& deliver);

    // Whether deliverDue is running.
    bool delivering() const { return delivering_; }
    // Whether a deliver has said the program ended: from then on nothing is delivered.
    bool ended() const { return ended_; }

private:
    friend class QueuedTimer;

    QueuedTimer* nextDue(TimePoint until) const;

    std::vector<QueuedTimer*> timers_;  // in the order made
    bool delivering_ = false;
    bool ended_ = false;
};

}  // namespace sayac
