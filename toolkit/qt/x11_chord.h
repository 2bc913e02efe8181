// SPDX-License-Identifier: MIT
#pragma once

// A chord in the X server's terms: the keysym of its key and the modifier mask a key event
// carries while the chord is pressed.

#include "toolkit/toolkit.h"

#include <array>
#include <cstdint>
#include <optional>

namespace sayac::qt {

struct X11Chord {
    std::uint32_t keysym = 0;
    std::uint16_t modifiers = 0;
    friend constexpr bool operator==(const X11Chord&, const X11Chord&) = default;
};

// Nullopt for a key X has no keysym for.
std::optional<X11Chord> toX11(const Chord& chord);

// CapsLock (Lock) and NumLock (Mod2, where every Debian keymap puts it) change the mask of
// every key event, so a chord is grabbed once with each combination of them.
std::array<std::uint16_t, 4> lockVariants(std::uint16_t modifiers);

// The part of a key event's state that tells chords apart: without the locks and the buttons.
std::uint16_t chordModifiers(std::uint16_t state);

}  // namespace sayac::qt
