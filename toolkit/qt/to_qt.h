// SPDX-License-Identifier: MIT
#pragma once

// The design's values in Qt's types: twips to device-independent pixels, colours to QColor,
// UTF-8 texts to QString.

#include "toolkit/toolkit.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <string_view>

namespace sayac::qt {

// At 96 device-independent pixels to the inch. Qt scales those pixels to the screen, so the
// layout holds at any scale.
inline constexpr int twipsPerPixel = twipsPerInch / 96;

constexpr int toPixels(int twips) { return (twips + twipsPerPixel / 2) / twipsPerPixel; }

inline QRect toPixels(const TwipRect& rect)
{
    return {toPixels(rect.left), toPixels(rect.top), toPixels(rect.width), toPixels(rect.height)};
}

inline QColor toQColor(Colour colour) { return {colour.red(), colour.green(), colour.blue()}; }

inline QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace sayac::qt
