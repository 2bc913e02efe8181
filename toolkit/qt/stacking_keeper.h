// SPDX-License-Identifier: MIT
#pragma once

// Keeps the window in sight beside a game, and out of the game's way, on X11.
//
// Window managers stack a focused fullscreen window above every "above" window, so over a
// fullscreen game a managed window cannot be seen. While the active window is fullscreen over
// the window's place, the client area therefore moves into an unmanaged twin at exactly the
// same place on screen, which is raised again whenever the window manager stacks anything over
// it (and, while it shows, checked once a second as well); once the active window is no longer
// fullscreen there, the managed window comes back where the twin was, with its title bar and
// its "above" state. Windows that are themselves unmanaged are left alone (but for the frames
// that some window managers make so), so two copies of the program, or another overlay, never
// fight over the top. It also takes back the attention
// state that some window managers give a window that starts beside a focused one.
//
//   std::unique_ptr<StackingKeeper> keeper = StackingKeeper::onX11(mainWidget, clientArea);
//   if (keeper)
//       keeper->show();  // instead of mainWidget.show()

#include "client_area.h"
#include "main_widget.h"
#include "x11_desktop.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace sayac::qt {

class StackingKeeper final : public QObject, public QAbstractNativeEventFilter {
public:
    // Nullptr where Qt does not run on X11.
    static std::unique_ptr<StackingKeeper> onX11(MainWidget& managed, ClientArea& area);

    StackingKeeper(std::unique_ptr<X11Desktop> desktop, MainWidget& managed, ClientArea& area);
    StackingKeeper(const StackingKeeper&) = delete;
    StackingKeeper& operator=(const StackingKeeper&) = delete;
    ~StackingKeeper() override;

    // Shows the window in the form the desktop asks for now.
    void show();
    bool overlaid() const { return area_.window() == &twin_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void check();
    void showOverlay();
    void showManaged();
    void watchActive(std::uint32_t window);
    void followStacking(bool follow);
    void restacked(std::uint32_t window, bool unmanaged);
    void placed();
    static bool isOurs(std::uint32_t window);
    QRect place() const;
    std::uint32_t managedId() const;

    std::unique_ptr<X11Desktop> desktop_;
    MainWidget& managed_;
    ClientArea& area_;
    QWidget twin_;
    // Many events in one turn of the loop are one check.
    QTimer pendingCheck_;
    QTimer safetyCheck_;
    // While the window manager puts the managed window back on screen.
    QTimer settling_;
    std::uint32_t watched_ = 0;
    bool followingStacking_ = false;
};

}  // namespace sayac::qt
