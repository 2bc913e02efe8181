// SPDX-License-Identifier: MIT
#include "font_quality.h"

namespace sayac::win32 {

BYTE fontQuality(const std::optional<FontSmoothing>& smoothing)
{
    if (!smoothing)
        return DEFAULT_QUALITY;
    if (!smoothing->on)
        return NONANTIALIASED_QUALITY;
    return smoothing->type == FE_FONTSMOOTHINGCLEARTYPE ? CLEARTYPE_QUALITY : ANTIALIASED_QUALITY;
}

std::optional<FontSmoothing> systemFontSmoothing()
{
    BOOL on = FALSE;
    if (!::SystemParametersInfoW(SPI_GETFONTSMOOTHING, 0, &on, 0))
        return std::nullopt;
    UINT type = 0;
    // A system that cannot tell the kind has only the standard one.
    if (!::SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0))
        type = FE_FONTSMOOTHINGSTANDARD;
    return FontSmoothing{on != FALSE, type};
}

}  // namespace sayac::win32
