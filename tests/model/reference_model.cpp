// SPDX-License-Identifier: MIT
#include "reference_model.h"

#include <algorithm>

namespace sayac::model {

namespace {

constexpr Colour black{0x00000000};
constexpr Colour red{0x000000FF};
constexpr Colour cyan{0x00FFFF00};
constexpr Colour lightCyan{0x00FFFF80};
constexpr Colour lightBlue{0x00FF8080};

constexpr Millis panelInterval{1000};
constexpr Millis monitorInterval{100};

// Both tests are strict: the first warning count is 9, and 0 is still shown before the wrap.
constexpr int warningBelow = 10;
constexpr int wrapBelow = 0;
// The band excludes its ends, so differences from -6 to 9 count as aligned.
constexpr int bandAbove = -7;
constexpr int bandBelow = 10;

constexpr std::string_view creditText = "MoRPiXeLaT @ Zümrütkaş";

}  // namespace

std::string_view nameOf(LabelId label)
{
    switch (label) {
    case LabelId::KaosB: return "KaosB";
    case LabelId::DepremB: return "DepremB";
    case LabelId::DirencB: return "DirencB";
    case LabelId::KaosD: return "KaosD";
    case LabelId::DepremD: return "DepremD";
    case LabelId::DirencD: return "DirencD";
    case LabelId::Label1: return "Label1";
    }
    return "?";
}

std::string_view nameOf(TimerId timer)
{
    switch (timer) {
    case TimerId::Esit: return "Esit";
    case TimerId::DirencT: return "DirencT";
    case TimerId::DepremT: return "DepremT";
    case TimerId::KaosT: return "KaosT";
    }
    return "?";
}

ReferenceModel::ReferenceModel(std::array<TimerId, 4> sameInstantOrder, Deviation deviation)
    : deviation_(deviation),
      kaos_{LabelId::KaosB, LabelId::KaosD, TimerId::KaosT, 44, 44, "44", cyan},
      deprem_{LabelId::DepremB, LabelId::DepremD, TimerId::DepremT, 39, 39, "39", cyan},
      direnc_{LabelId::DirencB, LabelId::DirencD, TimerId::DirencT, 299, 299, "299", cyan},
      background_(black)
{
    // Turns the order list into a rank by timer, so that nextEvent can compare two timers
    // directly. The list must name each timer once; one left out would keep rank 0 and tie with
    // the first.
    for (std::size_t i = 0; i < sameInstantOrder.size(); ++i)
        rank_[index(sameInstantOrder[i])] = static_cast<int>(i);
    for (TimerId timer : creationOrder)
        timers_[index(timer)].interval = timer == TimerId::Esit ? monitorInterval : panelInterval;
}

// ---- time

void ReferenceModel::beginAdvance(Millis duration) { until_ = now_ + duration; }

void ReferenceModel::beginHold(Millis duration)
{
    // Moving now_ and until_ together makes the missed ticks due in the past, so nextEvent reports
    // them all at the end of the hold.
    now_ += duration;
    until_ = now_;
}

std::optional<ModelEvent> ReferenceModel::nextEvent()
{
    // Each pass picks the enabled timer with the earliest due time, with rank_ settling ties. A
    // dropped backlog starts another pass, since it yields no event.
    for (;;) {
        std::optional<TimerId> next;
        for (TimerId timer : creationOrder) {
            const Grid& grid = timers_[index(timer)];
            if (!grid.enabled || grid.nextDue() > until_)
                continue;
            if (!next)
                next = timer;
            const Grid& best = timers_[index(*next)];
            if (grid.nextDue() < best.nextDue() ||
                (grid.nextDue() == best.nextDue() && rank_[index(timer)] < rank_[index(*next)]))
                next = timer;
        }
        if (!next) {
            now_ = std::max(now_, until_);
            return std::nullopt;
        }
        Grid& grid = timers_[index(*next)];
        // A tick missed during a hold is due before now_; the maximum keeps the clock from running
        // backwards.
        now_ = std::max(now_, grid.nextDue());
        // Grid points passed since the anchor, less those delivered. With a 100 ms interval, a
        // hold of 30000 ms from the anchor gives 300, which is still delivered; 30100 ms gives
        // 301, and the backlog is dropped.
        const std::int64_t overdue = (now_ - grid.anchor) / grid.interval - grid.delivered;
        if (overdue > maxBacklog) {
            grid.anchor = now_;
            grid.delivered = 0;
            ++grid.dropped;
            continue;
        }
        ++grid.delivered;
        tick(*next);
        return ModelEvent{std::string(nameOf(*next)) + ".Timer", now_};
    }
}

void ReferenceModel::enable(TimerId timer)
{
    Grid& grid = timers_[index(timer)];
    // Reached when Label1 is clicked while KaosT runs, or when a panel is started again while the
    // monitor is still on. Returning here keeps the phase of the ticks.
    if (grid.enabled && deviation_ != Deviation::enableRestartsPhase)
        return;
    grid.enabled = true;
    grid.anchor = now_;
    grid.delivered = 0;
}

// Anchor and delivered count may stay stale, because enable resets both before the grid is used
// again. Overdue ticks not yet delivered are lost.
void ReferenceModel::disable(TimerId timer) { timers_[index(timer)].enabled = false; }

// ---- what the window shows

LabelView ReferenceModel::label(LabelId label) const
{
    for (const Panel* panel : {&kaos_, &deprem_, &direnc_}) {
        // The returned text views the panel's own string, so it must be read before the next write
        // to that panel.
        if (label == panel->count)
            return {panel->running, panel->text, panel->colour};
        if (label == panel->title) {
            const std::string_view title = panel == &kaos_ ? "KAOS" : panel == &deprem_ ? "DEPREM" : "DİRENÇ";
            return {!panel->running, title, panel == &kaos_ ? lightCyan : cyan};
        }
    }
    return {true, creditText, red};
}

void ReferenceModel::paint(Colour colour)
{
    // Compare before assigning, or no change would ever be counted. Repainting the same colour
    // still counts as a write.
    if (colour != background_)
        ++backgroundChanges_;
    background_ = colour;
    ++backgroundWrites_;
}

void ReferenceModel::write(Panel& panel, int value)
{
    panel.value = value;
    panel.text = std::to_string(value);
}

// ---- panels

void ReferenceModel::startCountdown(Panel& panel)
{
    panel.running = true;
    enable(panel.timer);
}

void ReferenceModel::stopCountdown(Panel& panel)
{
    // The colour is left alone here; only countdownTick changes it.
    panel.running = false;
    disable(panel.timer);
    write(panel, panel.start);
}

void ReferenceModel::countdownTick(Panel& panel)
{
    // From 10 the tick gives 9, turns the count red and beeps. From 0 it gives -1, which beeps too
    // and then wraps to the start value in cyan, so -1 is never seen between events.
    write(panel, panel.value - 1);
    const bool warning = deviation_ == Deviation::redAtTen ? panel.value <= warningBelow : panel.value < warningBelow;
    if (warning) {
        panel.colour = red;
        beeps_.push_back({now_, panel.timer});
    }
    if (panel.value < wrapBelow) {
        write(panel, panel.start);
        panel.colour = cyan;
    }
}

// ---- monitor

void ReferenceModel::startRule(const Panel& partner)
{
    // The caller has already started its own panel, so the monitor comes on only once both
    // countdowns run.
    if (timerEnabled(partner.timer))
        enable(TimerId::Esit);
}

void ReferenceModel::stopRule(const Panel& partner)
{
    // The monitor stays on until both countdowns have stopped. Black is then painted here because
    // no further monitor tick will do it.
    if (timerEnabled(partner.timer))
        return;
    disable(TimerId::Esit);
    paint(black);
}

void ReferenceModel::creditRule()
{
    // Unlike stopRule, switching the monitor off here leaves the background as it was.
    if (timerEnabled(TimerId::DepremT))
        enable(TimerId::Esit);
    else
        disable(TimerId::Esit);
}

void ReferenceModel::checkAlignment()
{
    // The start values 44 and 39 differ by 5, so they are aligned. A stopped panel takes part with
    // its start value.
    const int difference = kaos_.value - deprem_.value;
    paint(difference > bandAbove && difference < bandBelow ? lightBlue : black);
}

// ---- events

bool ReferenceModel::click(LabelId label)
{
    // Title and count labels are never visible together, so a panel's start click reaches it only
    // when stopped and its stop click only when running. Label1 is always visible and can reach a
    // running panel.
    if (!this->label(label).visible)
        return false;
    switch (label) {
    case LabelId::KaosB:
        startCountdown(kaos_);
        startRule(deprem_);
        break;
    case LabelId::DepremB:
        startCountdown(deprem_);
        startRule(kaos_);
        break;
    case LabelId::DirencB: startCountdown(direnc_); break;
    case LabelId::KaosD:
        stopCountdown(kaos_);
        stopRule(deprem_);
        break;
    case LabelId::DepremD:
        stopCountdown(deprem_);
        stopRule(kaos_);
        break;
    case LabelId::DirencD: stopCountdown(direnc_); break;
    case LabelId::Label1:
        startCountdown(kaos_);
        creditRule();
        break;
    }
    return true;
}

void ReferenceModel::tick(TimerId timer)
{
    switch (timer) {
    case TimerId::Esit: checkAlignment(); break;
    case TimerId::DirencT: countdownTick(direnc_); break;
    case TimerId::DepremT: countdownTick(deprem_); break;
    case TimerId::KaosT: countdownTick(kaos_); break;
    }
}

}  // namespace sayac::model
