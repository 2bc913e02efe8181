// SPDX-License-Identifier: MIT
#include "close_menu.h"

#include "handles.h"

namespace sayac::win32 {

namespace {

constexpr UINT closeCommand = 1;

}  // namespace

bool closeChosen(HWND owner, POINT at, const std::wstring& entry)
{
    const UniqueMenu menu(::CreatePopupMenu());
    if (!menu || !::AppendMenuW(menu.get(), MF_STRING, closeCommand, entry.c_str()))
        return false;
    // The choice comes back as the result rather than as a WM_COMMAND, which the labels use.
    constexpr UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN;
    return ::TrackPopupMenu(menu.get(), flags, at.x, at.y, 0, owner, nullptr) == static_cast<BOOL>(closeCommand);
}

}  // namespace sayac::win32
