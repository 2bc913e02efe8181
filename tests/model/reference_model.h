// SPDX-License-Identifier: MIT
#pragma once

// A reference model of everything the window shows and sounds: the three countdown panels, the
// alignment monitor, the background, the beeps and the timer grids. It is written apart from the
// window model and shares no code with it, so a test can run both side by side and compare them
// after every event.
//
// Time is whole milliseconds since the window was made. Ticks are due on a grid: tick k of a
// timer at enable time + k x interval; enabling an enabled timer keeps its grid, disabling forgets
// it. Ticks missed while the thread is held are delivered one by one in due order when it is
// free; more than maxBacklog overdue ticks of one timer are dropped and its grid restarts then.

#include "toolkit/colour.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sayac::model {

using Millis = std::chrono::milliseconds;

enum class LabelId { KaosB, DepremB, DirencB, KaosD, DepremD, DirencD, Label1 };
inline constexpr std::array<LabelId, 7> allLabels{LabelId::KaosB,   LabelId::DepremB, LabelId::DirencB, LabelId::KaosD,
                                                  LabelId::DepremD, LabelId::DirencD, LabelId::Label1};
std::string_view nameOf(LabelId label);

// In the order the window creates them, which is also the default order of ticks due together.
enum class TimerId { Esit, DirencT, DepremT, KaosT };
inline constexpr std::array<TimerId, 4> creationOrder{TimerId::Esit, TimerId::DirencT, TimerId::DepremT,
                                                      TimerId::KaosT};
std::string_view nameOf(TimerId timer);

// Deliberately wrong variants, so a test can show that the comparison catches a fault.
enum class Deviation {
    none,
    redAtTen,             // the warning test is <= 10 instead of < 10
    enableRestartsPhase,  // enabling an enabled timer starts a new grid
};

struct LabelView {
    bool visible = false;
    std::string_view text;
    Colour colour;
};

struct Beep {
    Millis at{0};
    TimerId timer;  // whose tick sounded it
};

struct ModelEvent {
    std::string name;  // "KaosT.Timer", "KaosB.Click"
    Millis at{0};
};

class ReferenceModel {
public:
    static constexpr std::int64_t maxBacklog = 300;

    // sameInstantOrder ranks timers whose ticks fall on the same instant, first first.
    explicit ReferenceModel(std::array<TimerId, 4> sameInstantOrder = creationOrder,
                            Deviation deviation = Deviation::none);

    Millis now() const { return now_; }

    // A click at the current time. A hidden label takes no click: false, and nothing happens.
    bool click(LabelId label);

    // Time starts to pass up to now + duration, the thread free: ticks come at their due times.
    void beginAdvance(Millis duration);
    // The thread is held for duration: the clock jumps and what was missed is delivered after.
    void beginHold(Millis duration);
    // Delivers the next tick due up to the end of the current advance or hold; nullopt when none
    // is left, and the clock is then at the end.
    std::optional<ModelEvent> nextEvent();

    LabelView label(LabelId label) const;
    bool timerEnabled(TimerId timer) const { return timers_[index(timer)].enabled; }
    Colour background() const { return background_; }
    std::size_t backgroundWrites() const { return backgroundWrites_; }
    // Writes that changed the colour.
    std::size_t backgroundChanges() const { return backgroundChanges_; }
    const std::vector<Beep>& beeps() const { return beeps_; }
    // How often the timer's backlog was dropped and its grid restarted.
    std::int64_t backlogsDropped(TimerId timer) const { return timers_[index(timer)].dropped; }

private:
    struct Panel {
        LabelId title;
        LabelId count;
        TimerId timer;
        int start;
        int value;  // the count its label shows
        std::string text;
        Colour colour;
        bool running = false;  // count label shown, title hidden
    };

    struct Grid {
        Millis interval{0};
        bool enabled = false;
        Millis anchor{0};
        std::int64_t delivered = 0;
        std::int64_t dropped = 0;
        Millis nextDue() const { return anchor + interval * (delivered + 1); }
    };

    static std::size_t index(TimerId timer) { return static_cast<std::size_t>(timer); }

    void enable(TimerId timer);
    void disable(TimerId timer);
    void paint(Colour colour);
    void write(Panel& panel, int value);

    void startCountdown(Panel& panel);
    void stopCountdown(Panel& panel);
    void countdownTick(Panel& panel);
    void startRule(const Panel& partner);
    void stopRule(const Panel& partner);
    void creditRule();
    void checkAlignment();
    void tick(TimerId timer);

    Deviation deviation_;
    std::array<int, 4> rank_{};  // by TimerId
    Millis now_{0};
    Millis until_{0};
    std::array<Grid, 4> timers_;
    Panel kaos_;
    Panel deprem_;
    Panel direnc_;
    Colour background_;
    std::size_t backgroundWrites_ = 0;
    std::size_t backgroundChanges_ = 0;
    std::vector<Beep> beeps_;
};

}  // namespace sayac::model
