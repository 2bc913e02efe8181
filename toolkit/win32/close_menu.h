#pragma once

// The window's right-click menu: one entry, "Kapat", that closes it.

#include "win32_api.h"

namespace sayac::win32 {

// Shows the menu at a screen point and waits until it is answered; true when "Kapat" was chosen.
// The owner is not made the foreground window for it, so the game keeps the keyboard.
bool closeChosen(HWND owner, POINT at);

}  // namespace sayac::win32
