// SPDX-License-Identifier: MIT
#include "screen_fit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sayac {

namespace {

// The offset that brings [low, high) into [areaLow, areaHigh); the low edge wins when it
// cannot fit.
int shiftAlong(int low, int high, int areaLow, int areaHigh)
{
    // With an area of 0 to 1000, a span of 900 to 1100 sticks out by 100, so low becomes 800.
    if (high > areaHigh)
        low -= high - areaHigh;
    // Applied last so that the low edge wins: a span of 0 to 1200 was moved to -200 above and
    // comes back to 0 here.
    return std::max(low, areaLow);
}

std::int64_t overlap(ScreenRect a, ScreenRect b)
{
    const std::int64_t width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const std::int64_t height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both sides are tested before multiplying, since rectangles apart on both axes give two
    // negative lengths, and -10 times -20 would pass for an overlap of 200.
    return width > 0 && height > 0 ? width * height : 0;
}

// The squared distance between the two rectangles' nearest points.
std::int64_t distance(ScreenRect a, ScreenRect b)
{
    // On each axis at most one difference is positive, and 0 stands when the spans meet. Gaps of
    // 30 across and 40 down give 900 + 1600 = 2500; comparing distances needs no root.
    const std::int64_t dx = std::max({0, b.left - a.right, a.left - b.right});
    const std::int64_t dy = std::max({0, b.top - a.bottom, a.top - b.bottom});
    return dx * dx + dy * dy;
}

bool contains(ScreenRect outer, ScreenRect inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// Whether the monitors together cover every pixel of part: cut along every monitor edge that
// crosses it, each piece lies on one monitor or on none.
bool covered(ScreenRect part, std::span<const ScreenRect> monitors)
{
    std::vector<int> xs{part.left, part.right};
    std::vector<int> ys{part.top, part.bottom};
    for (const ScreenRect& monitor : monitors) {
        for (const int x : {monitor.left, monitor.right})
            if (x > part.left && x < part.right)
                xs.push_back(x);
        for (const int y : {monitor.top, monitor.bottom})
            if (y > part.top && y < part.bottom)
                ys.push_back(y);
    }
    std::ranges::sort(xs);
    std::ranges::sort(ys);
    // A part from 1800 to 2000 over monitors meeting at 1920 gives the cuts 1800, 1920, 1920,
    // 2000. The doubled edge makes a piece of no width, which is skipped. An empty part has no
    // pieces and so counts as covered.
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const ScreenRect piece{xs[i], ys[j], xs[i + 1], ys[j + 1]};
            if (piece.width() > 0 && piece.height() > 0 &&
                std::ranges::none_of(monitors, [&](const ScreenRect& monitor) { return contains(monitor, piece); }))
                return false;
        }
    return true;
}

}  // namespace

ScreenRect shiftInto(ScreenRect window, ScreenRect area)
{
    const int left = shiftAlong(window.left, window.right, area.left, area.right);
    const int top = shiftAlong(window.top, window.bottom, area.top, area.bottom);
    return {left, top, left + window.width(), top + window.height()};
}

std::optional<ScreenRect> nearestMonitor(ScreenRect window, std::span<const ScreenRect> monitors)
{
    // Without monitors the searches below would return the end iterator, which must not be
    // dereferenced.
    if (monitors.empty())
        return std::nullopt;
    const auto most =
        std::ranges::max_element(monitors, {}, [&](const ScreenRect& monitor) { return overlap(window, monitor); });
    // When no monitor overlaps, max_element merely returns the first one, so the distance decides
    // instead. Equals go to the earlier monitor in both searches.
    if (overlap(window, *most) > 0)
        return *most;
    return *std::ranges::min_element(monitors, {},
                                     [&](const ScreenRect& monitor) { return distance(window, monitor); });
}

ScreenRect keptOnScreen(ScreenRect window, ScreenRect reachable, std::span<const ScreenRect> monitors)
{
    // The reachable part decides whether to move, but the whole window decides which monitor and
    // how far.
    if (covered(reachable, monitors))
        return window;
    const std::optional<ScreenRect> monitor = nearestMonitor(window, monitors);
    return monitor ? shiftInto(window, *monitor) : window;
}

}  // namespace sayac
