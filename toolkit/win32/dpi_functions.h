#pragma once

// The per-monitor DPI calls of Windows 10, looked up at run time so the program still starts
// on systems that lack them; there the system DPI serves instead.

#include "win32_api.h"

namespace sayac::win32 {

class DpiFunctions {
public:
    DpiFunctions();

    // The DPI the window is drawn at.
    int dpiFor(HWND window) const;
    // The window rectangle whose client area is client, for a frame of that style at dpi.
    RECT windowRectFor(RECT client, DWORD style, DWORD exStyle, int dpi) const;

private:
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

    GetDpiForWindowFn getDpiForWindow_ = nullptr;
    AdjustWindowRectExForDpiFn adjustWindowRectExForDpi_ = nullptr;
};

}  // namespace sayac::win32
