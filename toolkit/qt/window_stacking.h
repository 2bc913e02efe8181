// SPDX-License-Identifier: MIT
#pragma once

// The window manager's placement call for this program's own top-level windows: insert-after
// Host::topmost gives the window the window manager's "above" state, Host::notTopmost takes it
// away. On X11 that is _NET_WM_STATE_ABOVE. The window is neither moved nor resized.

#include "toolkit/toolkit.h"

#include <QString>

#include <cstdint>

namespace sayac::qt {

// Whether the platform plugin can keep a window above others: Wayland has no such request for
// ordinary windows.
bool canStayOnTop(const QString& platformName);

// Non-zero on success; 0 when the handle is none of this program's windows, the platform cannot
// keep windows on top, or the request would move, resize or reorder otherwise.
std::int32_t setWindowPos(NativeHandle window, NativeHandle insertAfter, int x, int y, int cx, int cy,
                          std::uint32_t flags);

}  // namespace sayac::qt
