// SPDX-License-Identifier: MIT
#pragma once

// The global hotkeys: one chord per panel, a click on whichever of its two labels is shown, so
// a player starts and stops the countdowns without leaving the game. A program should not take
// keys from every other program unasked, so they are on only when the program is started with
// the switch below, which may also name the player's own chords. The credit line has none.
//
//   --hotkeys                               Ctrl+Shift+F1, F2 and F3
//   --hotkeys=Ctrl+Alt+1,Ctrl+Alt+2,Ctrl+Alt+3  KAOS, DEPREM and DİRENÇ, in that order

#include "control_table.h"
#include "toolkit/toolkit.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sayac::design {

inline constexpr std::string_view hotkeysSwitch = "--hotkeys";

// The panels a chord list is for, in its order.
inline constexpr std::array<const PanelDesign*, 3> hotkeyPanels{&kaos, &deprem, &direnc};
using ChordList = std::array<Chord, hotkeyPanels.size()>;

// Function keys with Ctrl and Shift: games and desktops rarely use them, and unlike Ctrl+Alt
// they are no AltGr combination on any layout.
inline constexpr unsigned controlShift = Chord::control | Chord::shift;
inline constexpr ChordList defaultChords{{
    {controlShift, Chord::Key::function, 1},
    {controlShift, Chord::Key::function, 2},
    {controlShift, Chord::Key::function, 3},
}};

// What could not be read of a chord list: the part, as the user wrote it, and why.
struct ChordListError {
    std::string part;
    std::string reason;
    friend bool operator==(const ChordListError&, const ChordListError&) = default;
};
using ChordRequest = std::variant<ChordList, ChordListError>;

// "Ctrl+Alt+1,Ctrl+Alt+2,Ctrl+Alt+3": three chords joined by commas, each modifiers and one key
// joined by "+", in any case and order, with or without blanks around the parts. A chord needs
// a modifier unless its key is F13 to F24, and no chord may come twice.
ChordRequest parseChordList(std::string_view list);
// What one argument asks for: nothing unless it is the switch; the default chords for the bare
// switch; the list after "=" otherwise.
std::optional<ChordRequest> chordRequest(std::string_view argument);
// What the first argument that is the switch asks for; every other argument is ignored.
template <typename Arguments>
std::optional<ChordRequest> firstChordRequest(const Arguments& arguments)
{
    for (const auto& argument : arguments)
        if (auto request = chordRequest(argument))
            return request;
    return std::nullopt;
}

// "Ctrl+Shift+F1", as a user would write it.
std::string chordText(const Chord& chord);
// The one line that says what was wrong with a chord list and what is accepted; what the player
// typed is in it as texts::shown() shows it, so no control character of it reaches a terminal.
std::string chordListProblem(const ChordListError& error);

// The exit status when the chord list cannot be read; nothing has been made or taken then.
inline constexpr int chordListStatus = 11;

}  // namespace sayac::design
