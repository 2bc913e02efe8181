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

}  // namespace sayac::win32
