// SPDX-License-Identifier: MIT
#pragma once

// The per-monitor DPI calls of Windows 10, looked up at run time so the program still starts
// on systems that lack them; there the system DPI serves instead.

#include "win32_api.h"

namespace sayac::win32 {

// What placing a window asks of the system; tests/windows stands in monitors of its own.
class DpiSource {
public:
    virtual ~DpiSource() = default;
    // The DPI the window is drawn at.
    virtual int dpiFor(HWND window) const = 0;
    // The window rectangle whose client area is client, for a frame of that style at dpi.
    virtual RECT windowRectFor(RECT client, DWORD style, DWORD exStyle, int dpi) const = 0;
};

class DpiFunctions final : public DpiSource {
public:
    DpiFunctions();

    int dpiFor(HWND window) const override;
    RECT windowRectFor(RECT client, DWORD style, DWORD exStyle, int dpi) const override;

private:
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

    GetDpiForWindowFn getDpiForWindow_ = nullptr;
    AdjustWindowRectExForDpiFn adjustWindowRectExForDpi_ = nullptr;
};

}  // namespace sayac::win32
