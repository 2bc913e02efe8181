// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/colour.h"
#include "win32_api.h"

namespace sayac::win32 {

// The core's colours are laid out as COLORREFs already; RGB keeps that a visible fact.
inline COLORREF toColorRef(Colour colour) { return RGB(colour.red(), colour.green(), colour.blue()); }

}  // namespace sayac::win32
