// SPDX-License-Identifier: MIT
#pragma once

// Twips and points to pixels at one DPI. Edges are converted rather than sizes, so rectangles
// that touch in twips still touch in pixels at any scale.

#include "screen_fit.h"
#include "toolkit.h"

#include <cmath>

namespace sayac {

using PixelRect = ScreenRect;

class DpiScale {
public:
    static constexpr int standardDpi = 96;

    explicit constexpr DpiScale(int dpi) : dpi_(dpi > 0 ? dpi : standardDpi) {}

    constexpr int dpi() const { return dpi_; }

    // Rounded half away from zero, as MulDiv does.
    constexpr int pixels(int twips) const { return roundedDivide(twips * dpi_, twipsPerInch); }

    constexpr PixelRect pixels(const TwipRect& rect) const
    {
        return {pixels(rect.left), pixels(rect.top), pixels(rect.right()), pixels(rect.bottom())};
    }

    // The LOGFONT height of a font of that many points: negative, so it is the character
    // height without the internal leading, with the points taken to two decimals.
    int fontHeight(double points) const
    {
        const auto hundredths = static_cast<int>(std::lround(points * 100));
        return -roundedDivide(hundredths * dpi_, 7200);
    }

private:
    static constexpr int roundedDivide(int numerator, int denominator)
    {
        const int half = denominator / 2;
        return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
    }

    int dpi_;
};

}  // namespace sayac
