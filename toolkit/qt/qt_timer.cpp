#include "qt_timer.h"

namespace sayac::qt {

QtTimer::QtTimer(const TimerDesign& design, const Clock& clock, EventGate& gate)
    : name_(design.name), interval_(design.interval), clock_(clock), gate_(gate), schedule_(design.interval)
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
    const auto due = schedule_.nextDue();
    if (!due || gate_.ended()) {
        wake_.stop();
        return;
    }
    // Rounded up: a wake before the due time would only find nothing due and sleep again.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - clock_.now());
    wake_.start(std::max(wait, std::chrono::milliseconds::zero()));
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
