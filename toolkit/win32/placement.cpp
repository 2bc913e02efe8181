#include "placement.h"

#include "win32_api.h"

namespace sayac::win32 {

namespace {

// The offset that brings [low, high) into [areaLow, areaHigh); the low edge wins when it
// cannot fit.
int shiftAlong(int low, int high, int areaLow, int areaHigh)
{
    if (high > areaHigh)
        low -= high - areaHigh;
    if (low < areaLow)
        low = areaLow;
    return low;
}

}  // namespace

PixelRect shiftInto(PixelRect window, PixelRect area)
{
    const int left = shiftAlong(window.left, window.right, area.left, area.right);
    const int top = shiftAlong(window.top, window.bottom, area.top, area.bottom);
    return {left, top, left + window.width(), top + window.height()};
}

PixelRect fitOnNearestMonitor(PixelRect window)
{
    const RECT rect{window.left, window.top, window.right, window.bottom};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoW(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info))
        return window;
    const RECT& work = info.rcWork;
    return shiftInto(window, {work.left, work.top, work.right, work.bottom});
}

int placeAtDesignPosition(HWND window, const TwipRect& client, DWORD style, DWORD exStyle, const DpiSource& dpiSource)
{
    // The DPI of the monitor the window is on decides its size; where it first appeared does
    // not matter, since it is moved before it is shown.
    int dpi = dpiSource.dpiFor(window);
    for (int placement = 1;; ++placement) {
        const PixelRect pixels = DpiScale(dpi).pixels(client);
        const RECT frame =
            dpiSource.windowRectFor({pixels.left, pixels.top, pixels.right, pixels.bottom}, style, exStyle, dpi);
        const PixelRect placed = fitOnNearestMonitor({frame.left, frame.top, frame.right, frame.bottom});
        ::SetWindowPos(window, nullptr, placed.left, placed.top, placed.width(), placed.height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        // Moving may have brought it onto a monitor of another DPI.
        const int now = dpiSource.dpiFor(window);
        if (now == dpi || placement == maxPlacements)
            return dpi;
        dpi = now;
    }
}

}  // namespace sayac::win32
