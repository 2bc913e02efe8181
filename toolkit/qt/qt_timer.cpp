#include "qt_timer.h"

#include <algorithm>

namespace sayac::qt {

void TickQueue::remove(const QtTimer& timer) { std::erase(timers_, &timer); }

QtTimer* TickQueue::nextDue(TickSchedule::TimePoint now) const
{
    QtTimer* best = nullptr;
    TickSchedule::TimePoint bestDue{};
    // Strictly earlier only: of those due at one instant the first made wins.
    for (QtTimer* timer : timers_) {
        const auto due = timer->schedule_.nextDue();
        if (due && *due <= now && (!best || *due < bestDue)) {
            best = timer;
            bestDue = *due;
        }
    }
    return best;
}

void TickQueue::deliverDue()
{
    // One reading of the clock: the catch-up ends with the ticks due when it began, so clicks
    // wait for no more than that.
    const auto now = clock_.now();
    while (!gate_.ended()) {
        QtTimer* timer = nextDue(now);
        if (!timer)
            break;
        // False when the backlog was dropped; the timer's next tick is then in the future.
        if (timer->schedule_.takeDueTick(now))
            gate_.deliver(timer->tick_);
    }
    // A handler may have disabled timers, enabled others or ended the program.
    for (QtTimer* timer : timers_)
        if (timer->schedule_.enabled())
            timer->arm();
}

QtTimer::QtTimer(const TimerDesign& design, TickQueue& queue)
    : name_(design.name), queue_(queue), schedule_(design.interval)
{
    queue_.add(*this);
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, &wake_, [this] { queue_.deliverDue(); });
    if (design.enabled)
        (void)setEnabled(true);
}

QtTimer::~QtTimer() { queue_.remove(*this); }

Status QtTimer::setEnabled(bool enabled)
{
    if (enabled) {
        const bool wasEnabled = schedule_.enabled();
        schedule_.enable(queue_.clock().now());
        if (!wasEnabled)
            arm();
    } else {
        schedule_.disable();
        wake_.stop();
    }
    return Status::ok;
}

void QtTimer::arm()
{
    const auto wait = schedule_.waitUntilNext(queue_.clock().now());
    if (!wait || queue_.gate().ended()) {
        wake_.stop();
        return;
    }
    wake_.start(*wait);
}

}  // namespace sayac::qt
