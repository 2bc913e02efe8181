#pragma once

#include "toolkit/toolkit.h"

#include <QFont>
#include <QString>

namespace sayac::qt {

// The stand-in for the design's face where it is not installed: Debian's look-alike.
inline constexpr const char* lookAlikeFamily = "Comic Neue";

// Whether the system has a font of that family, compared without regard to case. A family that
// fontconfig's rules only put another in place of is not installed.
bool familyInstalled(const QString& family);

// The family drawn for a design's family, given which families the system has.
QString chooseFamily(const QString& wanted, bool wantedInstalled, bool lookAlikeInstalled);

// The design's font. Its size is fixed in pixels (points at 96 dots per inch), like the layout
// in twips, so text and labels keep their proportions at any screen resolution.
QFont chooseFont(const FontDesign& design);

}  // namespace sayac::qt
