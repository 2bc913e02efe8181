#include "qt_timer.h"

namespace sayac::qt {

QtTimer::QtTimer(const TimerDesign& design, const Clock& clock, EventGate& gate)
    : name_(design.name), clock_(clock), gate_(gate), schedule_(design.interval)
{
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, &wake_, [this] { wake(); });
    if (design.enabled)
        (void)setEnabled(true);
}

Status QtTimer::setEnabled(bool enabled)
{
    if (enabled) {
        const bool wasEnabled = schedule_.enabled();
        schedule_.enable(clock_.now());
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
    const auto wait = schedule_.waitUntilNext(clock_.now());
    if (!wait || gate_.ended()) {
        wake_.stop();
        return;
    }
    wake_.start(*wait);
}

void QtTimer::wake()
{
    if (schedule_.takeDueTick(clock_.now()))
        gate_.deliver(tick_);
    // The handler may have disabled this timer, or ended the program.
    if (schedule_.enabled())
        arm();
}

}  // namespace sayac::qt
