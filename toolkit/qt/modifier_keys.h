// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace sayac::qt {

// The modifier state a core key event would carry, for events that carry none (XInput 2 raw
// events): followed through the presses and releases of the keys the modifier mapping names.
// Lock and NumLock count only while their keys are held, which is all a chord needs of them.
class ModifierKeys {
public:
    using Keys = std::bitset<256>;  // by keycode
    static constexpr std::size_t modifierCount = 8;

    // The keys of each modifier, Shift first, in the order of the X modifier masks.
    void setMapping(const std::array<Keys, modifierCount>& keysOf) { keysOf_ = keysOf; }
    // Which keys are down now, for a start in the middle of a hold.
    void setDown(const Keys& down) { down_ = down; }
    void press(std::uint8_t keycode) { down_.set(keycode); }
    void release(std::uint8_t keycode) { down_.reset(keycode); }

    // As a key event's state: bit i for modifier i.
    std::uint16_t state() const;

private:
    std::array<Keys, modifierCount> keysOf_{};
    Keys down_;
};

}  // namespace sayac::qt
