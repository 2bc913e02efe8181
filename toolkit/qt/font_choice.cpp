#include "font_choice.h"

#include "to_qt.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace sayac::qt {

bool familyInstalled(const QString& family)
{
    // QFontDatabase::hasFamily first runs the name through all of fontconfig's substitution
    // rules, which for the eleven labels took longer than the rest of making the window. The
    // list of families needs the font database that the first paint fills anyway; a family
    // with fonts from more than one foundry is listed once for each, as "Family [Foundry]".
    const QString foundrySeparator = QStringLiteral(" [");
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(), [&](const QString& listed) {
        return listed.section(foundrySeparator, 0, 0).compare(family, Qt::CaseInsensitive) == 0;
    });
}

QString chooseFamily(const QString& wanted, bool wantedInstalled, bool lookAlikeInstalled)
{
    if (wantedInstalled || !lookAlikeInstalled)
        return wanted;  // without either, fontconfig's substitute is the best there is
    return QString::fromLatin1(lookAlikeFamily);
}

QFont chooseFont(const FontDesign& design)
{
    const QString wanted = toQString(design.family);
    const QString family =
        chooseFamily(wanted, familyInstalled(wanted), familyInstalled(QString::fromLatin1(lookAlikeFamily)));
    QFont font(family);
    font.setPixelSize(static_cast<int>(std::lround(design.points * 96.0 / 72.0)));
    font.setWeight(static_cast<QFont::Weight>(design.weight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

}  // namespace sayac::qt
