// SPDX-License-Identifier: MIT
#pragma once

// Keeping a window reachable on the monitors there are: at its place when the part that must be
// reachable shows, otherwise moved just enough to be whole on the nearest monitor. Both
// programs place their window by it, at start and whenever the screen or the monitors change.

#include <optional>
#include <span>

namespace sayac {

// Screen pixels; right and bottom are just outside.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    friend constexpr bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The rectangle moved the least distance to lie within area. One larger than the area keeps its
// top-left corner at the area's, so a window's caption and close box stay reachable.
ScreenRect shiftInto(ScreenRect window, ScreenRect area);

// The monitor window overlaps most, or when it overlaps none the closest; none without monitors.
std::optional<ScreenRect> nearestMonitor(ScreenRect window, std::span<const ScreenRect> monitors);

// Where window goes on these monitors: where it is while every pixel of reachable (its title
// bar, or for a window without one its client area) is on one of them, and otherwise shifted
// into the nearest monitor.
ScreenRect keptOnScreen(ScreenRect window, ScreenRect reachable, std::span<const ScreenRect> monitors);

}  // namespace sayac
