#pragma once

// Keeping the window above all windows that are not topmost.
// Not for translation units that include the Win32 headers: the names below are theirs too.

#include "toolkit/toolkit.h"

#include <cstdint>

namespace sayac::Module1 {

inline constexpr NativeHandle HWND_TOPMOST = -1;
inline constexpr NativeHandle HWND_NOTOPMOST = -2;
inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;

// With topMost, puts the window into the topmost band and returns SetWindowPos's result;
// otherwise takes it out and returns 0. Neither moves nor resizes the window.
std::int32_t SetTopMost(Host& host, NativeHandle window, bool topMost);

}  // namespace sayac::Module1
