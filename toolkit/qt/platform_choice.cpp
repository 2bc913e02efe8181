#include "platform_choice.h"

#include <QtGlobal>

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

}  // namespace sayac::qt
