// SPDX-License-Identifier: MIT
#include "platform_choice.h"

#include "to_qt.h"
#include "toolkit/texts.h"

#include <QDir>
#include <QLibraryInfo>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <memory>
#include <utility>

namespace sayac::qt {

QByteArray preferredPlatform(const SessionEnvironment& environment)
{
    if (!environment.qpaPlatform.isEmpty())
        return {};
    // Either sign is enough, so a session that sets only one of the two variables still counts as
    // Wayland.
    const bool wayland = environment.sessionType == "wayland" || !environment.waylandDisplay.isEmpty();
    if (wayland && !environment.x11Display.isEmpty())
        return "xcb";
    return {};
}

SessionEnvironment currentSession()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
}

namespace {

// An empty platform is a valid decision and leaves Qt's choice alone; the empty problem is what
// tells it from a refusal.
PlatformDecision runOn(QByteArray platform)
{
    PlatformDecision decision;
    decision.platform = std::move(platform);
    return decision;
}

PlatformDecision refuse(QString problem)
{
    PlatformDecision decision;
    decision.problem = std::move(problem);
    return decision;
}

// Qt's platform for a top-level window, or the line to say when none can show it.
PlatformDecision qtPlatform(const SessionEnvironment& environment, const DisplayProbe& probe)
{
    const QByteArray& asked = environment.qpaPlatform;
    const bool waylandAsked = asked.startsWith("wayland");
    const bool xUsable = !environment.x11Display.isEmpty() && probe.xOpens;
    const bool waylandUsable = !environment.waylandDisplay.isEmpty() && probe.waylandPlugin;

    // Only the display that was asked for is tested, and X when nothing was asked. A platform the
    // user named gives an empty decision, since the variable holds it already: "xcb" with X usable
    // returns empty, while nothing asked on XWayland returns "xcb".
    if (waylandAsked ? waylandUsable : xUsable)
        return runOn(asked.isEmpty() ? preferredPlatform(environment) : QByteArray());
    // The fallback to Wayland is only for an empty request: with "xcb" asked for and X not
    // opening, the start is refused even if Wayland would work.
    if (asked.isEmpty() && waylandUsable)
        return runOn("wayland");

    const QString display = QString::fromLocal8Bit(environment.x11Display);
    // With nothing asked, Wayland gets the blame only when DISPLAY is empty; if both variables are
    // set and neither display is usable, the message names the X display. The missing plugin is
    // named only when WAYLAND_DISPLAY is set.
    if (waylandAsked || (asked.isEmpty() && !environment.waylandDisplay.isEmpty() && display.isEmpty()))
        return refuse(toQString(probe.waylandPlugin || environment.waylandDisplay.isEmpty() ? texts::noWaylandDisplay
                                                                                            : texts::noWaylandPlugin));
    if (display.isEmpty())
        return refuse(toQString(texts::noXDisplay));
    return refuse(toQString(texts::fill(texts::xDisplayUnopened, {display.toStdString()})));
}

}  // namespace

PlatformDecision choosePlatform(const SessionEnvironment& environment, const DisplayProbe& probe)
{
    const QByteArray& asked = environment.qpaPlatform;
    // Any other platform the user names (offscreen, vnc, ...) shows no window on this desktop.
    if (!asked.isEmpty() && asked != "xcb" && !asked.startsWith("wayland"))
        return {};
    PlatformDecision decision = qtPlatform(environment, probe);
    const bool waylandSession = !environment.waylandDisplay.isEmpty();

    // This comes before the problem is looked at, since an overlay can run where Qt has no
    // display. A platform the user named is not replaced, and its problem stays in the decision.
    if (waylandSession && probe.layerShell) {
        // The overlay needs no display of Qt's: where Qt has none, it runs without one.
        if (asked.isEmpty() && !decision.problem.isEmpty())
            decision = runOn("offscreen");
        decision.form = WindowForm::overlay;
        return decision;
    }
    if (!decision.problem.isEmpty())
        return decision;
    // An empty platform means the user's own stays in force, so the notice goes by that: "wayland"
    // asked for and usable gives the notice about staying on top. On X alone neither branch
    // applies and the notice stays empty.
    const QByteArray runsOn = decision.platform.isEmpty() ? asked : decision.platform;
    if (runsOn.startsWith("wayland"))
        decision.notice = toQString(texts::notKeptOnTop);
    else if (waylandSession)
        decision.notice = toQString(texts::coveredByWaylandFullscreen);
    return decision;
}

DisplayProbe probeDisplays(const SessionEnvironment& environment)
{
    DisplayProbe probe;
    if (!environment.x11Display.isEmpty()) {
        const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
            xcb_connect(environment.x11Display.constData(), nullptr), &xcb_disconnect);
        // xcb_connect gives back a connection object even when it fails, so the error check is
        // what decides; the failed one must be disconnected too.
        probe.xOpens = connection && xcb_connection_has_error(connection.get()) == 0;
    }
    if (!environment.waylandDisplay.isEmpty()) {
        // Where Qt looks for it: QT_PLUGIN_PATH's directories, then its own.
        QStringList roots = QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH")).split(u':', Qt::SkipEmptyParts);
        roots << QLibraryInfo::path(QLibraryInfo::PluginsPath);
        // Only file names are matched and no plugin is loaded; one match in any of the directories
        // is enough.
        for (const QString& root : roots)
            if (!QDir(root + QStringLiteral("/platforms")).entryList({QStringLiteral("libqwayland*.so")}).isEmpty())
                probe.waylandPlugin = true;
    }
    // layerShell is still false here: the caller has to fill it in before choosePlatform can
    // choose the overlay.
    return probe;
}

bool xOpeningToldByQt(const SessionEnvironment& environment)
{
    const QByteArray& asked = environment.qpaPlatform;
    return !environment.x11Display.isEmpty() && environment.waylandDisplay.isEmpty() &&
           (asked.isEmpty() || asked == "xcb");
}

DisplayProbe probeBeforeQt(const SessionEnvironment& environment)
{
    // waylandPlugin stays false on the short path, which changes nothing: WAYLAND_DISPLAY is empty
    // there, so Wayland is unusable either way.
    return xOpeningToldByQt(environment) ? DisplayProbe{.xOpens = true} : probeDisplays(environment);
}

}  // namespace sayac::qt
