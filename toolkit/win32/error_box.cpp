// SPDX-License-Identifier: MIT
#include "error_box.h"

#include "utf16.h"

namespace sayac::win32 {

void showErrorBox(HWND owner, std::string_view caption, std::string_view text)
{
    // The UTF-16 copies live in named locals because MessageBoxW takes bare pointers, which must
    // stay valid until the user dismisses the box.
    const std::wstring report = toUtf16(text);
    const std::wstring title = toUtf16(caption);
    ::MessageBoxW(owner, report.c_str(), title.c_str(), MB_ICONERROR | MB_OK | MB_SETFOREGROUND);
}

void showErrorBox(HWND owner, std::string_view caption, const RuntimeError& error)
{
    showErrorBox(owner, caption, error.report());
}

}  // namespace sayac::win32
