#pragma once

// The design's units in Qt's: twips to device-independent pixels, colours to QColor.

#include "toolkit/toolkit.h"

#include <QColor>
#include <QRect>

namespace sayac::qt {

// 1440 twips to the inch at 96 device-independent pixels to the inch. Qt scales those pixels
// to the screen, so the layout holds at any scale.
inline constexpr int twipsPerPixel = 15;

constexpr int toPixels(int twips) { return (twips + twipsPerPixel / 2) / twipsPerPixel; }

inline QRect toPixels(const TwipRect& rect)
{
    return {toPixels(rect.left), toPixels(rect.top), toPixels(rect.width), toPixels(rect.height)};
}

inline QColor toQColor(Colour colour) { return {colour.red(), colour.green(), colour.blue()}; }

}  // namespace sayac::qt
