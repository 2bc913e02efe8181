// SPDX-License-Identifier: MIT
#include "toolkit/screen_fit.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

namespace sayac {

// GoogleTest finds this through the namespace of ScreenRect, so it must stay outside the unnamed
// namespace below. Failures then read like "1640,470 .. 1920,583".
void PrintTo(const ScreenRect& r, std::ostream* out)
{
    *out << r.left << ',' << r.top << " .. " << r.right << ',' << r.bottom;
}

namespace {

// The size is kept and each axis is shifted on its own by just the overshoot: a right edge at 2080
// on a screen ending at 1920 moves 160 left, from 1800 to 1640. When the window is larger than the
// area, the left and top edges win and the rest hangs over.
TEST(ScreenFit, ShiftIntoMovesTheLeastDistance)
{
    struct Case {
        const char* what;
        ScreenRect window;
        ScreenRect area;
        ScreenRect placed;
    };
    const ScreenRect screen{0, 0, 1920, 1040};
    const auto cases = std::to_array<Case>({
        {"fits: stays", {740, 470, 1020, 583}, screen, {740, 470, 1020, 583}},
        {"off the right: touches it", {1800, 470, 2080, 583}, screen, {1640, 470, 1920, 583}},
        {"off the bottom: touches it", {740, 1000, 1020, 1113}, screen, {740, 927, 1020, 1040}},
        {"off both", {1800, 1000, 2080, 1113}, screen, {1640, 927, 1920, 1040}},
        {"off the left and top", {-50, -20, 230, 93}, screen, {0, 0, 280, 113}},
        {"larger than the area: top-left kept on it", {100, 100, 500, 300}, {0, 0, 300, 150}, {0, 0, 400, 200}},
        {"monitor left of the primary", {-100, 100, 180, 213}, {-1280, 0, 0, 1024}, {-280, 100, 0, 213}},
        {"work area below a top panel", {740, 10, 1020, 123}, {0, 30, 1920, 1080}, {740, 30, 1020, 143}},
    });
    for (const Case& c : cases)
        EXPECT_EQ(shiftInto(c.window, c.area), c.placed) << c.what;
}

// A framed window of 282x113 with a title bar 25 high, its frame's top-left at x, y.
ScreenRect frameAt(int x, int y) { return {x, y, x + 282, y + 113}; }
// Spans the frame's full width, so a bar cut off at either side counts as not wholly reachable.
ScreenRect titleBarOf(ScreenRect frame) { return {frame.left, frame.top, frame.right, frame.top + 25}; }

// The title bar decides whether to move, but the whole frame decides how far. On the 800x600
// screen a top of 550 stays, as the bar ends at 575; a top of 590 puts its end at 615, so the
// frame's bottom, 703, is brought up by 103 to a top of 487.
TEST(ScreenFit, TheWindowMovesOnlyWhenWhatMustBeReachableIsOffScreen)
{
    struct Case {
        const char* what;
        std::vector<ScreenRect> monitors;
        ScreenRect window;
        ScreenRect placed;
    };
    const ScreenRect large{0, 0, 1280, 1024};
    const ScreenRect small{0, 0, 800, 600};
    const ScreenRect rightOfLarge{1280, 0, 2560, 1024};
    // Shares the edge x = 1280 with the large monitor but ends at 720, so a bar at y = 800 that
    // crosses the edge is visible only on its left part. The frame then moves onto the large
    // monitor: its right edge goes from 1482 to 1280, its left from 1200 to 998.
    const ScreenRect shortRightOfLarge{1280, 0, 2560, 720};
    const auto cases = std::to_array<Case>({
        {"already whole: stays", {large}, frameAt(400, 300), frameAt(400, 300)},
        {"the screen shrank under it: off the right, moved just inside", {small}, frameAt(743, 300), frameAt(518, 300)},
        {"title bar partly off the bottom: moved up until whole", {small}, frameAt(100, 590), frameAt(100, 487)},
        {"title bar on screen, the rest partly off: stays where the user put it",
         {small},
         frameAt(100, 550),
         frameAt(100, 550)},
        {"fully off: into the corner nearest it", {small}, frameAt(1000, 800), frameAt(518, 487)},
        {"bigger than the screen: its top-left at the screen's", {{0, 0, 200, 100}}, frameAt(50, 50), frameAt(0, 0)},
        {"across two monitors, title bar on both: stays",
         {large, rightOfLarge},
         frameAt(1200, 300),
         frameAt(1200, 300)},
        {"the monitor it was on went: onto the one left", {large}, frameAt(1500, 300), frameAt(998, 300)},
        {"title bar half off the shorter monitor: whole on the one it overlaps most",
         {large, shortRightOfLarge},
         frameAt(1200, 800),
         frameAt(998, 800)},
        {"off every monitor: onto the closest", {large, shortRightOfLarge}, frameAt(2000, 900), frameAt(2000, 607)},
        {"monitors left of the primary: across both, stays",
         {{-1280, 0, 0, 1024}, large},
         frameAt(-100, 300),
         frameAt(-100, 300)},
        {"title bar under a top panel's work area: moved below it",
         {{0, 30, 1920, 1080}},
         frameAt(740, 10),
         frameAt(740, 30)},
        {"no monitors known: stays", {}, frameAt(743, 300), frameAt(743, 300)},
    });
    // The row's text is printed with a failure, and EXPECT_EQ lets the remaining rows run.
    for (const Case& c : cases)
        EXPECT_EQ(keptOnScreen(c.window, titleBarOf(c.window), c.monitors), c.placed) << c.what;
}

// Without a title bar, the whole client area must be reachable.
TEST(ScreenFit, WithoutTitleBarTheWholeWindowMustShow)
{
    const std::vector<ScreenRect> monitors{{0, 0, 800, 600}};
    // The same rectangle is passed as window and as the part that must show, so 8 rows below 600
    // are enough to move it, from a top of 520 to 512.
    const ScreenRect bottomRowOff{100, 520, 374, 608};
    EXPECT_EQ(keptOnScreen(bottomRowOff, bottomRowOff, monitors), (ScreenRect{100, 512, 374, 600}));
    const ScreenRect whole{100, 500, 374, 588};
    EXPECT_EQ(keptOnScreen(whole, whole, monitors), whole);
}

}  // namespace
}  // namespace sayac
