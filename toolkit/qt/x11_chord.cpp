// SPDX-License-Identifier: MIT
#include "x11_chord.h"

#include <xcb/xproto.h>

namespace sayac::qt {

namespace {

constexpr std::uint32_t keysymF1 = 0xFFBE;  // XK_F1; F2 up to F35 follow it
constexpr int highestFunctionKey = 24;
// Keysyms of the Latin-1 range are the characters' own codes; a letter's key is found by its
// small letter, which the keymaps put on the key's first level.
constexpr std::uint32_t keysymSmallA = 'a';
constexpr std::uint32_t keysymZero = '0';
constexpr std::uint32_t keysymKeypadZero = 0xFFB0;  // XK_KP_0, up to XK_KP_9
constexpr std::uint16_t locks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
constexpr std::uint16_t allModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                       XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

std::optional<std::uint32_t> keysymOf(const Chord& chord)
{
    const auto in = [&chord](int low, int high) { return chord.code >= low && chord.code <= high; };
    const auto offset = [&chord](int low) { return static_cast<std::uint32_t>(chord.code - low); };
    switch (chord.key) {
    case Chord::Key::function: return in(1, highestFunctionKey) ? std::optional(keysymF1 + offset(1)) : std::nullopt;
    case Chord::Key::letter: return in('A', 'Z') ? std::optional(keysymSmallA + offset('A')) : std::nullopt;
    case Chord::Key::digit: return in(0, 9) ? std::optional(keysymZero + offset(0)) : std::nullopt;
    case Chord::Key::keypad: return in(0, 9) ? std::optional(keysymKeypadZero + offset(0)) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<X11Chord> toX11(const Chord& chord)
{
    const std::optional<std::uint32_t> keysym = keysymOf(chord);
    if (!keysym)
        return std::nullopt;
    std::uint16_t modifiers = 0;
    if (chord.modifiers & Chord::control)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (chord.modifiers & Chord::shift)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (chord.modifiers & Chord::alt)
        modifiers |= XCB_MOD_MASK_1;
    // Where every Debian keymap puts Super.
    if (chord.modifiers & Chord::super)
        modifiers |= XCB_MOD_MASK_4;
    return X11Chord{*keysym, modifiers};
}

std::array<std::uint16_t, 4> lockVariants(std::uint16_t modifiers)
{
    return {modifiers, static_cast<std::uint16_t>(modifiers | XCB_MOD_MASK_LOCK),
            static_cast<std::uint16_t>(modifiers | XCB_MOD_MASK_2),
            static_cast<std::uint16_t>(modifiers | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2)};
}

std::uint16_t chordModifiers(std::uint16_t state) { return static_cast<std::uint16_t>(state & allModifiers & ~locks); }

}  // namespace sayac::qt
