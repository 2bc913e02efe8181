// SPDX-License-Identifier: MIT
#include "dpi_functions.h"

#include "handles.h"
#include "toolkit/dpi_scale.h"

namespace sayac::win32 {
namespace {

template <class Function>
Function lookUp(HMODULE module, const char* name)
{
    if (!module)
        return nullptr;
    // Through void(*)(), the one function type that converts to any other without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

}  // namespace

DpiFunctions::DpiFunctions()
{
    // user32 is loaded for the life of any program with a window, so the handle stays valid.
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    getDpiForWindow_ = lookUp<GetDpiForWindowFn>(user32, "GetDpiForWindow");
    adjustWindowRectExForDpi_ = lookUp<AdjustWindowRectExForDpiFn>(user32, "AdjustWindowRectExForDpi");
}

int DpiFunctions::dpiFor(HWND window) const
{
    if (getDpiForWindow_ && window) {
        if (const UINT dpi = getDpiForWindow_(window); dpi > 0)
            return static_cast<int>(dpi);
    }
    const WindowDc screen(nullptr);
    const int dpi = screen.get() ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    return dpi > 0 ? dpi : DpiScale::standardDpi;
}

RECT DpiFunctions::windowRectFor(RECT client, DWORD style, DWORD exStyle, int dpi) const
{
    RECT rect = client;
    if (adjustWindowRectExForDpi_)
        adjustWindowRectExForDpi_(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi));
    else
        ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return rect;
}

}  // namespace sayac::win32
