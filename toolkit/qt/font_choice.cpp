// SPDX-License-Identifier: MIT
#include "font_choice.h"

#include "to_qt.h"

#include <cmath>

namespace sayac::qt {

QFont chooseFont(const FontDesign& design)
{
    // A list of families, which Qt resolves in order when the text is first drawn: asking
    // beforehand which are installed would fill the font database before the window can show.
    // Where neither is, Qt falls back to fontconfig's choice for the first.
    QFont font;
    font.setFamilies({toQString(design.family), QString::fromLatin1(lookAlikeFamily)});
    font.setPixelSize(static_cast<int>(std::lround(design.points * 96.0 / 72.0)));
    font.setWeight(static_cast<QFont::Weight>(design.weight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

}  // namespace sayac::qt
