// SPDX-License-Identifier: MIT
#include "pulse_cookie.h"

#include <QFileInfo>
#include <QStringList>

namespace sayac::qt {

const char* cookieStandIn(const QByteArray& home, const QByteArray& configHome)
{
    if (!home.startsWith('/'))
        return nullptr;
    const QString homeDir = QString::fromLocal8Bit(home);
    // Where libpulse looks, the older places included; a name there of any kind is left to it.
    QStringList places{homeDir + QStringLiteral("/.config/pulse/cookie"), homeDir + QStringLiteral("/.pulse/cookie"),
                       homeDir + QStringLiteral("/.pulse-cookie")};
    if (configHome.startsWith('/'))
        places << QString::fromLocal8Bit(configHome) + QStringLiteral("/pulse/cookie");
    for (const QString& place : places)
        if (QFileInfo(place).exists() || QFileInfo(place).isSymLink())
            return nullptr;
    return "/dev/urandom";
}

}  // namespace sayac::qt
