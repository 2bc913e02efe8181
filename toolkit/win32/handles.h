// SPDX-License-Identifier: MIT
#pragma once

// Owning wrappers for the handles the backend makes: each is released by the call that
// matches the one that made it.

#include "win32_api.h"

#include <memory>
#include <type_traits>

namespace sayac::win32 {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
struct IconDeleter {
    void operator()(HICON icon) const { ::DestroyIcon(icon); }
};
struct WindowDeleter {
    void operator()(HWND window) const { ::DestroyWindow(window); }
};
struct MenuDeleter {
    void operator()(HMENU menu) const { ::DestroyMenu(menu); }
};
struct WinEventHookDeleter {
    void operator()(HWINEVENTHOOK hook) const { ::UnhookWinEvent(hook); }
};
struct LocalMemoryDeleter {
    void operator()(void* memory) const { ::LocalFree(memory); }
};
// A DC of CreateCompatibleDC's, which DeleteDC ends.
struct MemoryDcDeleter {
    void operator()(HDC dc) const { ::DeleteDC(dc); }
};

template <class Handle, class Deleter>
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<Handle>, Deleter>;

using UniqueFont = UniqueHandle<HFONT, GdiObjectDeleter>;
using UniqueBrush = UniqueHandle<HBRUSH, GdiObjectDeleter>;
using UniqueBitmap = UniqueHandle<HBITMAP, GdiObjectDeleter>;
using UniqueMemoryDc = UniqueHandle<HDC, MemoryDcDeleter>;
using UniqueIcon = UniqueHandle<HICON, IconDeleter>;
using UniqueWindow = UniqueHandle<HWND, WindowDeleter>;
using UniqueMenu = UniqueHandle<HMENU, MenuDeleter>;
using UniqueWinEventHook = UniqueHandle<HWINEVENTHOOK, WinEventHookDeleter>;
// The argument vector CommandLineToArgvW allocates as one block; its length comes apart.
using UniqueLocalArgv = UniqueHandle<LPWSTR*, LocalMemoryDeleter>;

// A DC borrowed with GetDC (or GetDCEx and its flags), handed back with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
    WindowDc(HWND window, DWORD getDcExFlags) : window_(window), dc_(::GetDCEx(window, nullptr, getDcExFlags)) {}
    ~WindowDc()
    {
        if (dc_)
            ::ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

}  // namespace sayac::win32
