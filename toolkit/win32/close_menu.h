// SPDX-License-Identifier: MIT
#pragma once

// The window's right-click menu: one entry, that closes it.

#include "win32_api.h"

#include <string>

namespace sayac::win32 {

// Shows the menu with its entry's text at a screen point and waits until it is answered; true
// when the entry was chosen.
// The owner is not made the foreground window for it, so the game keeps the keyboard.
bool closeChosen(HWND owner, POINT at, const std::wstring& entry);

}  // namespace sayac::win32
