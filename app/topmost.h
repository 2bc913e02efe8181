// SPDX-License-Identifier: MIT
#pragma once

// Keeping the window above all windows that are not topmost.

#include "toolkit/toolkit.h"

#include <cstdint>

namespace sayac::Module1 {

// With topMost, puts the window into the topmost band and returns SetWindowPos's result;
// otherwise takes it out and returns 0. Neither moves nor resizes the window.
std::int32_t SetTopMost(Host& host, NativeHandle window, bool topMost);

}  // namespace sayac::Module1
