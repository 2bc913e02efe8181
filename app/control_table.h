// SPDX-License-Identifier: MIT
#pragma once

// The window's design: its own properties and its eleven controls in creation order, with the
// names the countdown panels, the monitor and the event wiring find them by.

#include "countdown/alignment_monitor.h"
#include "countdown/countdown_panel.h"
#include "toolkit/texts.h"
#include "toolkit/toolkit.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

namespace sayac::design {

inline constexpr std::string_view fontFamily = "Comic Sans MS";
inline constexpr int boldWeight = 700;
inline constexpr int turkishCharset = 162;

inline constexpr FontDesign creditFont{fontFamily, 9.75, boldWeight, turkishCharset};
inline constexpr FontDesign titleFont{fontFamily, 14.25, boldWeight, turkishCharset};
inline constexpr FontDesign countFont{fontFamily, 26.25, boldWeight, turkishCharset};

// What the program calls itself where it speaks for itself, as in its error report's caption.
inline constexpr std::string_view programName = "SaYaCoMaNYa";

inline constexpr WindowDesign form1{
    .name = "Form1",
    .caption = "SaYaCoMaNYa - MoRPiXeLaT",
    .clientWidth = 4110,
    .clientHeight = 1320,
    .background = colours::black,
    .screenLeft = 11145,
    .screenTop = 7380,
    .closeCommand = texts::closeCommand,
};

// A countdown panel: its three controls, its start count and its title.
struct PanelDesign {
    std::string_view titleLabel;
    std::string_view countLabel;
    std::string_view timer;
    std::int16_t startCount;
    std::string_view titleText;  // UTF-8
};

inline constexpr PanelDesign kaos{"KaosB", "KaosD", "KaosT", 44, "KAOS"};
inline constexpr PanelDesign deprem{"DepremB", "DepremD", "DepremT", 39, "DEPREM"};
inline constexpr PanelDesign direnc{"DirencB", "DirencD", "DirencT", 299, "DİRENÇ"};
inline constexpr std::string_view creditLabel = "Label1";
inline constexpr std::string_view monitorTimer = "Esit";

using ControlDesign = std::variant<TimerDesign, LabelDesign>;

// clang-format off
inline constexpr std::array<ControlDesign, 11> controls{{
    TimerDesign{monitorTimer, alignment::checkInterval, false},
    TimerDesign{direnc.timer, countdown::tickInterval,  false},
    TimerDesign{deprem.timer, countdown::tickInterval,  false},
    TimerDesign{kaos.timer,   countdown::tickInterval,  false},
    //          name               text                      text colour         background          left  top  width height visible font
    LabelDesign{creditLabel,       "MoRPiXeLaT @ Zümrütkaş", colours::red,       std::nullopt,       {840,  960, 2535, 375}, true,  creditFont},
    LabelDesign{direnc.titleLabel, direnc.titleText,         colours::cyan,      colours::lightBlue, {2760, 120, 1215, 735}, true,  titleFont},
    LabelDesign{deprem.titleLabel, deprem.titleText,         colours::cyan,      colours::lightBlue, {1440, 120, 1215, 735}, true,  titleFont},
    LabelDesign{kaos.titleLabel,   kaos.titleText,           colours::lightCyan, colours::lightBlue, {120,  120, 1215, 735}, true,  titleFont},
    LabelDesign{direnc.countLabel, "299",                    colours::cyan,      std::nullopt,       {2760, 120, 1215, 735}, false, countFont},
    LabelDesign{deprem.countLabel, "39",                     colours::cyan,      std::nullopt,       {1440, 120, 1215, 735}, false, countFont},
    LabelDesign{kaos.countLabel,   "44",                     colours::cyan,      std::nullopt,       {120,  120, 1215, 735}, false, countFont},
}};
// clang-format on

}  // namespace sayac::design
