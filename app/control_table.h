#pragma once

// The window's design: its own properties and its eleven controls in creation order.

#include "toolkit/toolkit.h"

#include <array>
#include <chrono>
#include <string_view>
#include <variant>

namespace sayac::design {

using namespace std::chrono_literals;

inline constexpr std::string_view fontFamily = "Comic Sans MS";
inline constexpr int boldWeight = 700;
inline constexpr int turkishCharset = 162;

inline constexpr FontDesign creditFont{fontFamily, 9.75, boldWeight, turkishCharset};
inline constexpr FontDesign titleFont{fontFamily, 14.25, boldWeight, turkishCharset};
inline constexpr FontDesign countFont{fontFamily, 26.25, boldWeight, turkishCharset};

inline constexpr WindowDesign form1{
    .name = "Form1",
    .caption = "SaYaCoMaNYa - MoRPiXeLaT",
    .clientWidth = 4110,
    .clientHeight = 1320,
    .background = colours::black,
    .screenLeft = 11145,
    .screenTop = 7380,
};

using ControlDesign = std::variant<TimerDesign, LabelDesign>;

// clang-format off
inline constexpr std::array<ControlDesign, 11> controls{{
    TimerDesign{"Esit",    100ms,  false},
    TimerDesign{"DirencT", 1000ms, false},
    TimerDesign{"DepremT", 1000ms, false},
    TimerDesign{"KaosT",   1000ms, false},
    //          name       text                       text colour         background          left  top  width height visible font
    LabelDesign{"Label1",  "MoRPiXeLaT @ Zümrütkaş",  colours::red,       std::nullopt,       {840,  960, 2535, 375}, true,  creditFont},
    LabelDesign{"DirencB", "DİRENÇ",                  colours::cyan,      colours::lightBlue, {2760, 120, 1215, 735}, true,  titleFont},
    LabelDesign{"DepremB", "DEPREM",                  colours::cyan,      colours::lightBlue, {1440, 120, 1215, 735}, true,  titleFont},
    LabelDesign{"KaosB",   "KAOS",                    colours::lightCyan, colours::lightBlue, {120,  120, 1215, 735}, true,  titleFont},
    LabelDesign{"DirencD", "299",                     colours::cyan,      std::nullopt,       {2760, 120, 1215, 735}, false, countFont},
    LabelDesign{"DepremD", "39",                      colours::cyan,      std::nullopt,       {1440, 120, 1215, 735}, false, countFont},
    LabelDesign{"KaosD",   "44",                      colours::cyan,      std::nullopt,       {120,  120, 1215, 735}, false, countFont},
}};
// clang-format on

}  // namespace sayac::design
