// SPDX-License-Identifier: MIT
#pragma once

// The quality the labels' fonts ask for: the one the system's font smoothing setting stands
// for, named outright. DEFAULT_QUALITY draws the same on Windows, but under Wine every
// selection of such a font into a DC asks Xlib for the desktop's antialiasing, and with no
// resource database on the display Xlib opens ~/.Xdefaults and ~/.Xdefaults-<host> again each
// time: a count's every repaint.

#include "win32_api.h"

#include <optional>

namespace sayac::win32 {

// The system's setting, as SystemParametersInfo reports it.
struct FontSmoothing {
    bool on = false;
    UINT type = 0;  // FE_FONTSMOOTHINGSTANDARD or FE_FONTSMOOTHINGCLEARTYPE

    friend bool operator==(const FontSmoothing&, const FontSmoothing&) = default;
};

// Off: NONANTIALIASED_QUALITY; ClearType: CLEARTYPE_QUALITY; on in any other way:
// ANTIALIASED_QUALITY; a setting the system would not tell: DEFAULT_QUALITY, the system's own
// choice.
BYTE fontQuality(const std::optional<FontSmoothing>& smoothing);

std::optional<FontSmoothing> systemFontSmoothing();

}  // namespace sayac::win32
