#pragma once

// The global hotkeys: one chord per panel, a click on whichever of its two labels is shown, so
// a player starts and stops the countdowns without leaving the game. A program should not take
// keys from every other program unasked, so they are on only when the program is started with
// the switch below. The credit line has none.

#include "control_table.h"
#include "toolkit/toolkit.h"

#include <array>
#include <string>
#include <string_view>

namespace sayac::design {

inline constexpr std::string_view hotkeysSwitch = "--hotkeys";

struct HotkeyDesign {
    Chord chord;
    const PanelDesign& panel;
};

// Function keys with Ctrl and Shift: games and desktops rarely use them, and unlike Ctrl+Alt
// they are no AltGr combination on any layout.
inline constexpr unsigned controlShift = Chord::control | Chord::shift;
inline constexpr std::array<HotkeyDesign, 3> hotkeys{{
    {{controlShift, 1}, kaos},
    {{controlShift, 2}, deprem},
    {{controlShift, 3}, direnc},
}};

// "Ctrl+Shift+F1", as a user would write it.
std::string chordText(const Chord& chord);

}  // namespace sayac::design
