// SPDX-License-Identifier: MIT
#pragma once

// The window Form1: builds its eleven controls from the design table, makes the three
// countdown panels and the alignment monitor of them, and wires the twelve handled events. The
// monitor's timer dozes from one check to the next write of a count it reads.

#include "app/hotkeys.h"
#include "app/waking_label.h"
#include "countdown/alignment_monitor.h"
#include "countdown/countdown_panel.h"
#include "toolkit/toolkit.h"

#include <array>
#include <string_view>
#include <vector>

namespace sayac {

class Form1 {
public:
    // Creates the controls on window in design order and connects the handlers; the toolkit
    // raises Load afterwards.
    Form1(Window& window, Host& host);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    void Form_Load();
    void KaosB_Click();
    void DepremB_Click();
    void DirencB_Click();
    void KaosD_Click();
    void DepremD_Click();
    void DirencD_Click();
    void KaosT_Timer();
    void DepremT_Timer();
    void DirencT_Timer();
    void Esit_Timer();
    void Label1_Click();

    // Registers the panels' global hotkeys, KAOS's, DEPREM's and DİRENÇ's in that order; returns
    // the chords it could not have and why, which the program then does without.
    struct MissedHotkey {
        Chord chord;
        HotkeyOutcome why = HotkeyOutcome::heldElsewhere;
        friend bool operator==(const MissedHotkey&, const MissedHotkey&) = default;
    };
    std::vector<MissedHotkey> enableHotkeys(const design::ChordList& chords);

    // The control an event wiring names, by kind.
    struct Controls {
        std::array<Timer*, 4> timers{};
        std::array<Label*, 7> labels{};
        Timer& timer(std::string_view name) const;
        Label& label(std::string_view name) const;
    };

private:
    void wireEvents();

    Window& window_;
    Host& host_;
    Controls controls_;
    Timer& monitorTimer_;
    WakingLabel kaosCount_;
    WakingLabel depremCount_;
    CountdownPanel kaos_;
    CountdownPanel deprem_;
    CountdownPanel direnc_;
    AlignmentMonitor monitor_;
};

}  // namespace sayac
