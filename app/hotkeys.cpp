#include "hotkeys.h"

namespace sayac::design {

std::string chordText(const Chord& chord)
{
    std::string text;
    if (chord.modifiers & Chord::control)
        text += "Ctrl+";
    if (chord.modifiers & Chord::alt)
        text += "Alt+";
    if (chord.modifiers & Chord::shift)
        text += "Shift+";
    return text + "F" + std::to_string(chord.functionKey);
}

}  // namespace sayac::design
