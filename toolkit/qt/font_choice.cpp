#include "font_choice.h"

#include "to_qt.h"

#include <QFontDatabase>

#include <cmath>

namespace sayac::qt {

QString chooseFamily(const QString& wanted, bool wantedInstalled, bool lookAlikeInstalled)
{
    if (wantedInstalled || !lookAlikeInstalled)
        return wanted;  // without either, fontconfig's substitute is the best there is
    return QString::fromLatin1(lookAlikeFamily);
}

QFont chooseFont(const FontDesign& design)
{
    const QString wanted = toQString(design.family);
    const QString family = chooseFamily(wanted, QFontDatabase::hasFamily(wanted),
                                        QFontDatabase::hasFamily(QString::fromLatin1(lookAlikeFamily)));
    QFont font(family);
    font.setPixelSize(static_cast<int>(std::lround(design.points * 96.0 / 72.0)));
    font.setWeight(static_cast<QFont::Weight>(design.weight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

}  // namespace sayac::qt
