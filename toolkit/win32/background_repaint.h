// SPDX-License-Identifier: MIT
#pragma once

// The repaint after the window's background changed: the window and the labels that show its
// colour, in one go through one device context. Wine puts what each device context draws on
// the screen by itself once that context last started drawing long enough ago, so a repaint of
// the window and then of each label in its own WM_PAINT reached the screen as one flush per
// window, the colour arriving label by label. Here each label draws itself off screen, exactly
// as in its WM_PAINT, and is copied in, so what is drawn stays what those repaints drew. Without
// a device context it falls back on the system's own repaints.

#include "win32_api.h"
#include "win32_label.h"

#include <memory>
#include <span>

namespace sayac::win32 {

void repaintBackground(HWND window, HBRUSH background, std::span<const std::unique_ptr<Win32Label>> labels);

}  // namespace sayac::win32
