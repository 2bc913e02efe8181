#pragma once

#include "event_gate.h"
#include "toolkit/tick_schedule.h"
#include "toolkit/toolkit.h"

#include <QTimer>

#include <string>

namespace sayac::qt {

// The seam's timer. Its ticks follow the tick schedule's grid: one precise single-shot QTimer
// is armed for the next due tick and re-armed after it, so a late wake never shifts the later
// ticks; a disabled timer has nothing armed.
class QtTimer final : public Timer {
public:
    QtTimer(const TimerDesign& design, const Clock& clock, EventGate& gate);

    std::string_view name() const override { return name_; }
    std::optional<bool> enabled() const override { return schedule_.enabled(); }
    Status setEnabled(bool enabled) override;
    std::chrono::milliseconds interval() const override { return schedule_.interval(); }
    void setTimerHandler(EventHandler handler) override { tick_ = std::move(handler); }

    // Whether a wake-up is armed.
    bool armed() const { return wake_.isActive(); }

private:
    void arm();
    void wake();

    std::string name_;
    const Clock& clock_;
    EventGate& gate_;
    TickSchedule schedule_;
    QTimer wake_;
    EventHandler tick_;
};

}  // namespace sayac::qt
