#pragma once

#include <QByteArray>

namespace sayac::qt {

struct SessionEnvironment {
    QByteArray qpaPlatform;     // QT_QPA_PLATFORM
    QByteArray sessionType;     // XDG_SESSION_TYPE
    QByteArray waylandDisplay;  // WAYLAND_DISPLAY
    QByteArray x11Display;      // DISPLAY
};

// The platform plugin to ask for, or empty for Qt's own choice. A Wayland session with an X
// display runs on XWayland: only there can the window stay above the others. The user's
// QT_QPA_PLATFORM always wins.
QByteArray preferredPlatform(const SessionEnvironment& environment);

SessionEnvironment currentSession();

}  // namespace sayac::qt
