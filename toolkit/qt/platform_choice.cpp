#include "platform_choice.h"

#include "to_qt.h"
#include "toolkit/texts.h"

#include <QDir>
#include <QLibraryInfo>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <memory>

namespace sayac::qt {

QByteArray preferredPlatform(const SessionEnvironment& environment)
{
    if (!environment.qpaPlatform.isEmpty())
        return {};
    const bool wayland = environment.sessionType == "wayland" || !environment.waylandDisplay.isEmpty();
    if (wayland && !environment.x11Display.isEmpty())
        return "xcb";
    return {};
}

SessionEnvironment currentSession()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
}

PlatformDecision choosePlatform(const SessionEnvironment& environment, const DisplayProbe& probe)
{
    const QByteArray& asked = environment.qpaPlatform;
    const bool waylandAsked = asked.startsWith("wayland");
    // Any other platform the user names (offscreen, vnc, ...) needs no display of ours.
    if (!asked.isEmpty() && asked != "xcb" && !waylandAsked)
        return {};
    const bool xUsable = !environment.x11Display.isEmpty() && probe.xOpens;
    const bool waylandUsable = !environment.waylandDisplay.isEmpty() && probe.waylandPlugin;

    if (waylandAsked ? waylandUsable : xUsable)
        return {asked.isEmpty() ? preferredPlatform(environment) : QByteArray(), {}};
    if (asked.isEmpty() && waylandUsable)
        return {"wayland", {}};

    const QString display = QString::fromLocal8Bit(environment.x11Display);
    if (waylandAsked || (asked.isEmpty() && !environment.waylandDisplay.isEmpty() && display.isEmpty()))
        return {{},
                toQString(probe.waylandPlugin || environment.waylandDisplay.isEmpty() ? texts::noWaylandDisplay
                                                                                      : texts::noWaylandPlugin)};
    if (display.isEmpty())
        return {{}, toQString(texts::noXDisplay)};
    return {{}, toQString(texts::fill(texts::xDisplayUnopened, {display.toStdString()}))};
}

DisplayProbe probeDisplays(const SessionEnvironment& environment)
{
    DisplayProbe probe;
    if (!environment.x11Display.isEmpty()) {
        const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
            xcb_connect(environment.x11Display.constData(), nullptr), &xcb_disconnect);
        probe.xOpens = connection && xcb_connection_has_error(connection.get()) == 0;
    }
    if (!environment.waylandDisplay.isEmpty()) {
        // Where Qt looks for it: QT_PLUGIN_PATH's directories, then its own.
        QStringList roots = QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH")).split(u':', Qt::SkipEmptyParts);
        roots << QLibraryInfo::path(QLibraryInfo::PluginsPath);
        for (const QString& root : roots)
            if (!QDir(root + QStringLiteral("/platforms")).entryList({QStringLiteral("libqwayland*.so")}).isEmpty())
                probe.waylandPlugin = true;
    }
    return probe;
}

}  // namespace sayac::qt
