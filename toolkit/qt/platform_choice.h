// SPDX-License-Identifier: MIT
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
    bool layerShell = false;     // the compositor at WAYLAND_DISPLAY offers the layer shell
};

// How the window shows.
enum class WindowForm {
    // Qt's top-level window: kept above the others, and over fullscreen games, where it is on X.
    topLevel,
    // A layer surface in the compositor's overlay layer, above every window.
    overlay,
};

struct PlatformDecision {
    QByteArray platform;  // for QT_QPA_PLATFORM; empty for Qt's own choice
    QString problem;      // the one line to say instead of starting, when nothing can show the window
    WindowForm form = WindowForm::topLevel;
    QString notice;  // a line to say at start: what the window cannot do in this session
};

// Where the window can show. In a Wayland session whose compositor has the layer shell, as an
// overlay: no client can tell when a native window goes fullscreen, so it is above all of them
// always; Qt then runs on X where there is one (for the hotkeys), else without a display of its
// own. Otherwise a top-level window: X first, as preferredPlatform says, then native Wayland,
// where it cannot be kept on top and says so. Decided before QApplication exists, because Qt
// aborts when its platform has no display.
PlatformDecision choosePlatform(const SessionEnvironment& environment, const DisplayProbe& probe);

// Tries the session's displays: an X connection to DISPLAY, and Qt's wayland plugin.
DisplayProbe probeDisplays(const SessionEnvironment& environment);

// Whether Qt's own connection, as Qt starts, is what tells whether X opens (StartWatch), with no
// probe first: on X alone, where Qt runs on X and nothing else could be chosen. The choice is
// then made as if X opens.
bool xOpeningToldByQt(const SessionEnvironment& environment);

// What is known before Qt starts: the probe's findings, or on X alone that X is taken to open.
DisplayProbe probeBeforeQt(const SessionEnvironment& environment);

}  // namespace sayac::qt
