#include "x11_chord.h"

#include <xcb/xproto.h>

namespace sayac::qt {

namespace {

constexpr std::uint32_t keysymF1 = 0xFFBE;  // XK_F1; F2 up to F35 follow it
constexpr int highestFunctionKey = 24;
constexpr std::uint16_t locks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
constexpr std::uint16_t allModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                       XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

}  // namespace

std::optional<X11Chord> toX11(const Chord& chord)
{
    if (chord.functionKey < 1 || chord.functionKey > highestFunctionKey)
        return std::nullopt;
    std::uint16_t modifiers = 0;
    if (chord.modifiers & Chord::control)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (chord.modifiers & Chord::shift)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (chord.modifiers & Chord::alt)
        modifiers |= XCB_MOD_MASK_1;
    return X11Chord{keysymF1 + static_cast<std::uint32_t>(chord.functionKey - 1), modifiers};
}

std::array<std::uint16_t, 4> lockVariants(std::uint16_t modifiers)
{
    return {modifiers, static_cast<std::uint16_t>(modifiers | XCB_MOD_MASK_LOCK),
            static_cast<std::uint16_t>(modifiers | XCB_MOD_MASK_2),
            static_cast<std::uint16_t>(modifiers | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2)};
}

std::uint16_t chordModifiers(std::uint16_t state) { return static_cast<std::uint16_t>(state & allModifiers & ~locks); }

}  // namespace sayac::qt
