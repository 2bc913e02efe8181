// SPDX-License-Identifier: MIT
#include "chord_presses.h"

#include "x11_chord.h"

namespace sayac::qt {

// Matches key presses to the added chords and calls a chord's handler when a hold of its key
// starts. Core and raw events meet in press() and release(): a core press brings its modifier
// state, a raw one borrows it from modifiers_.
void ChordPresses::add(std::uint8_t keycode, std::uint16_t modifiers, const std::function<void()>& pressed)
{
    keys_.push_back({keycode, modifiers, pressed, {}});
}

bool ChordPresses::corePress(std::uint8_t keycode, std::uint16_t state, std::uint32_t time)
{
    return press(keycode, state, time);
}

bool ChordPresses::coreRelease(std::uint8_t keycode, std::uint32_t time) { return release(keycode, time); }

void ChordPresses::rawPress(std::uint8_t keycode, std::uint32_t time)
{
    // The state before the key, as a core event has it.
    press(keycode, modifiers_.state(), time);
    modifiers_.press(keycode);
}

void ChordPresses::rawRelease(std::uint8_t keycode, std::uint32_t time)
{
    modifiers_.release(keycode);
    release(keycode, time);
}

bool ChordPresses::press(std::uint8_t keycode, std::uint16_t state, std::uint32_t time)
{
    bool ours = false;
    for (Key& key : keys_) {
        if (key.keycode != keycode || chordModifiers(state) != key.modifiers)
            continue;
        ours = true;
        // The handler runs inside the loop over keys_, so it must not add or clear chords.
        if (key.hold.press(time))
            key.pressed();
    }
    return ours;
}

bool ChordPresses::release(std::uint8_t keycode, std::uint32_t time)
{
    bool ours = false;
    for (Key& key : keys_) {
        // Modifiers do not count here: with Ctrl let go before the letter, the hold must still
        // end.
        if (key.keycode != keycode)
            continue;
        ours = true;
        key.hold.release(time);
    }
    return ours;
}

}  // namespace sayac::qt
