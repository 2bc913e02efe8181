// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/stand_in_font.h"
#include "toolkit/toolkit.h"

#include <QFont>

namespace sayac::qt {

// The stand-in for the design's face where it is not installed: Debian's look-alike.
inline constexpr const char* lookAlikeFamily = standInFamily;

// The design's font: its face where installed, else the look-alike where installed, else what
// fontconfig puts in place of the design's face. Its size is fixed in pixels (points at 96 dots
// per inch), like the layout in twips, so text and labels keep their proportions at any screen
// resolution.
QFont chooseFont(const FontDesign& design);

}  // namespace sayac::qt
