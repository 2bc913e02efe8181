// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace sayac {

// A colour laid out 0x00BBGGRR: red in the low byte, blue in the third.
struct Colour {
    std::uint32_t value = 0;

    constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(value & 0xFFu); }
    constexpr std::uint8_t green() const { return static_cast<std::uint8_t>((value >> 8) & 0xFFu); }
    constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>((value >> 16) & 0xFFu); }

    friend constexpr bool operator==(Colour, Colour) = default;
};

namespace colours {
inline constexpr Colour black{0x00000000};
inline constexpr Colour red{0x000000FF};
inline constexpr Colour cyan{0x00FFFF00};
inline constexpr Colour lightCyan{0x00FFFF80};
inline constexpr Colour lightBlue{0x00FF8080};
}  // namespace colours

}  // namespace sayac
