// SPDX-License-Identifier: MIT
#pragma once

// Keeps the window that shows the client area (the managed window, or its unmanaged twin over a
// fullscreen game) reachable when the screen or the monitors change: it moves just enough to be
// whole on the nearest monitor once its title bar, or the twin's client area, would be off
// screen, and stays where the user put it otherwise.

#include <QObject>
#include <QTimer>
#include <QWidget>

class QScreen;

namespace sayac::qt {

class ScreenKeeper final : public QObject {
public:
    explicit ScreenKeeper(QWidget& area);

private:
    void watch(const QScreen* screen);
    void keep();

    QWidget& area_;
    // The changes of one reconfiguration, which come one by one, are one check.
    QTimer pendingCheck_;
};

}  // namespace sayac::qt
