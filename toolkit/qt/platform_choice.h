#pragma once

#include <QByteArray>
#include <QString>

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

// The exit status when there is no display to show the window on.
inline constexpr int noDisplayStatus = 10;

// What the start-up found out about the displays before Qt tries them.
struct DisplayProbe {
    bool xOpens = false;         // an X connection to DISPLAY succeeds
    bool waylandPlugin = false;  // Qt has its wayland platform plugin
};

struct PlatformDecision {
    QByteArray platform;  // for QT_QPA_PLATFORM; empty for Qt's own choice
    QString problem;      // the one line to say instead of starting, when nothing can show the window
};

// Where the window can show: X first, as preferredPlatform says, then native Wayland. Decided
// before QApplication exists, because Qt aborts when its platform has no display.
PlatformDecision choosePlatform(const SessionEnvironment& environment, const DisplayProbe& probe);

// Tries the session's displays: an X connection to DISPLAY, and Qt's wayland plugin.
DisplayProbe probeDisplays(const SessionEnvironment& environment);

}  // namespace sayac::qt
