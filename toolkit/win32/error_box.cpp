#include "error_box.h"

#include "utf16.h"

namespace sayac::win32 {

void showErrorBox(HWND owner, const RuntimeError& error)
{
    const std::wstring report = toUtf16(error.report());
    ::MessageBoxW(owner, report.c_str(), errorBoxCaption, MB_ICONERROR | MB_OK | MB_SETFOREGROUND);
}

}  // namespace sayac::win32
