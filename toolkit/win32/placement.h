// SPDX-License-Identifier: MIT
#pragma once

// Where the window opens: at its design position when that lies wholly in the work area of
// the nearest monitor, otherwise moved just far enough to do so; and where it goes when the
// monitors change under it.

#include "dpi_functions.h"
#include "toolkit/dpi_scale.h"
#include "toolkit/toolkit.h"

namespace sayac::win32 {

// The window shifted into the work area of the monitor nearest to it.
PixelRect fitOnNearestMonitor(PixelRect window);

// After the screen or the monitors changed: the window moved just enough to be whole on the
// work area of the nearest monitor when its title bar (without one, its client area) is no
// longer wholly on the monitors' work areas; otherwise it stays where the user put it.
void keepOnScreen(HWND window);

// At most this many placements: between two monitors of different DPI, sizing the window for
// one can move it onto the other and back for ever.
inline constexpr int maxPlacements = 3;

// Sizes and moves window, a frame of that style, so that its client area is client (twips from
// the screen's corner) at the DPI of the monitor it ends up on, fitted onto that monitor; returns
// that DPI. When the DPI still changes after maxPlacements, the window stays as last placed and
// the DPI returned is the one it was sized for, so that its controls fit it.
int placeAtDesignPosition(HWND window, const TwipRect& client, DWORD style, DWORD exStyle, const DpiSource& dpiSource);

}  // namespace sayac::win32
