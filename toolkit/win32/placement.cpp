// SPDX-License-Identifier: MIT
#include "placement.h"

#include "win32_api.h"

#include <vector>

namespace sayac::win32 {

PixelRect fitOnNearestMonitor(PixelRect window)
{
    const RECT rect{window.left, window.top, window.right, window.bottom};
    MONITORINFO info{};
    // GetMonitorInfoW fails unless cbSize is set beforehand.
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoW(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info))
        return window;
    const RECT& work = info.rcWork;
    return shiftInto(window, {work.left, work.top, work.right, work.bottom});
}

namespace {

// Runs once per monitor, inside the EnumDisplayMonitors call, so the vector on the caller's stack
// is still alive. A monitor whose details cannot be read is left out, and TRUE keeps the
// enumeration going.
BOOL CALLBACK addWorkArea(HMONITOR monitor, HDC /*dc*/, LPRECT /*clip*/, LPARAM workAreas)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoW(monitor, &info)) {
        const RECT& work = info.rcWork;
        reinterpret_cast<std::vector<PixelRect>*>(workAreas)->push_back({work.left, work.top, work.right, work.bottom});
    }
    return TRUE;
}

}  // namespace

void keepOnScreen(HWND window)
{
    RECT frame{};
    RECT client{};
    POINT clientOrigin{};
    if (!::GetWindowRect(window, &frame) || !::GetClientRect(window, &client) ||
        !::ClientToScreen(window, &clientOrigin))
        return;
    std::vector<PixelRect> workAreas;
    ::EnumDisplayMonitors(nullptr, nullptr, addWorkArea, reinterpret_cast<LPARAM>(&workAreas));
    const PixelRect place{frame.left, frame.top, frame.right, frame.bottom};
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set: a window with only a
    // thin border has no title bar.
    const bool captioned = (::GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    // The title bar is taken as the strip from the frame's top to the client area's, both in
    // screen coordinates: frame top 100 and client origin 131 give 100 to 131. The client
    // rectangle starts at 0,0, so its right and bottom are its width and height.
    const PixelRect reachable = captioned ? PixelRect{frame.left, frame.top, frame.right, clientOrigin.y}
                                          : PixelRect{clientOrigin.x, clientOrigin.y, clientOrigin.x + client.right,
                                                      clientOrigin.y + client.bottom};
    const PixelRect kept = keptOnScreen(place, reachable, workAreas);
    if (kept != place)
        ::SetWindowPos(window, nullptr, kept.left, kept.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int placeAtDesignPosition(HWND window, const TwipRect& client, DWORD style, DWORD exStyle, const DpiSource& dpiSource)
{
    // The DPI of the monitor the window is on decides its size; where it first appeared does
    // not matter, since it is moved before it is shown.
    int dpi = dpiSource.dpiFor(window);
    // Say the window starts at 96 DPI and lands on a 144 DPI monitor: the second pass sizes it for
    // 144. If that throws it back to the first, the third sizes it for 96 and returns 96, whatever
    // monitor it is on then.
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
