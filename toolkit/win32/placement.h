#pragma once

// Where the window opens: at its design position when that lies wholly in the work area of
// the nearest monitor, otherwise moved just far enough to do so.

#include "dpi_functions.h"
#include "dpi_scale.h"
#include "toolkit/toolkit.h"

namespace sayac::win32 {

// The window rectangle moved the least distance to lie within area. A window larger than the
// area keeps its top-left corner at the area's, so the caption and close box stay reachable.
PixelRect shiftInto(PixelRect window, PixelRect area);

// shiftInto the work area of the monitor nearest to window.
PixelRect fitOnNearestMonitor(PixelRect window);

// At most this many placements: between two monitors of different DPI, sizing the window for
// one can move it onto the other and back for ever.
inline constexpr int maxPlacements = 3;

// Sizes and moves window, a frame of that style, so that its client area is client (twips from
// the screen's corner) at the DPI of the monitor it ends up on, fitted onto that monitor; returns
// that DPI. When the DPI still changes after maxPlacements, the window stays as last placed and
// the DPI returned is the one it was sized for, so that its controls fit it.
int placeAtDesignPosition(HWND window, const TwipRect& client, DWORD style, DWORD exStyle, const DpiSource& dpiSource);

}  // namespace sayac::win32
