// SPDX-License-Identifier: MIT
#pragma once

#include "key_hold.h"
#include "modifier_keys.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sayac::qt {

// Which key events press a chord, from two sources that both may bring the same press: the core
// events of the passive grabs, which carry the modifier state but go to another client while it
// has grabbed the keyboard, and XInput 2 raw events, which reach the program all the same but
// carry no state, so the modifier keys are followed here. Both feed one hold per key, and raw
// events have the server time of their core events, so a press counts once whichever comes
// first. Only the chords added here count: a chord another client holds is that client's.
class ChordPresses {
public:
    // Modifiers as in a key event's state, without the locks.
    void add(std::uint8_t keycode, std::uint16_t modifiers, const std::function<void()>& pressed);
    // Every chord goes, as when the keymap changes; the modifier keys stay followed.
    void clearChords() { keys_.clear(); }

    // Whether the event is a chord's, and so no business of anybody else in the program.
    bool corePress(std::uint8_t keycode, std::uint16_t state, std::uint32_t time);
    bool coreRelease(std::uint8_t keycode, std::uint32_t time);
    void rawPress(std::uint8_t keycode, std::uint32_t time);
    void rawRelease(std::uint8_t keycode, std::uint32_t time);

    ModifierKeys& modifierKeys() { return modifiers_; }

private:
    struct Key {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
        std::function<void()> pressed;
        KeyHold hold;
    };

    bool press(std::uint8_t keycode, std::uint16_t state, std::uint32_t time);
    bool release(std::uint8_t keycode, std::uint32_t time);

    std::vector<Key> keys_;
    ModifierKeys modifiers_;
};

}  // namespace sayac::qt
