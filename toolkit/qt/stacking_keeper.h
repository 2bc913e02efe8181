// SPDX-License-Identifier: MIT
#pragma once

// Keeps the window in sight beside a game, and out of the game's way, on X11.
//
// Window managers stack a focused fullscreen window above every "above" window, so over a
// fullscreen game a managed window cannot be seen. While the active window is fullscreen over
// the window's place, the client area therefore moves into an unmanaged twin at exactly the
// same place on screen, which is raised again whenever the window manager stacks one of its
// frames over it; once the active window is no longer fullscreen there, the managed window
// comes back where the twin was, with its title bar and its "above" state. The decisions are
// twin_rules.h's; this gathers their facts from the events (the stacking from the events' own
// fields, so that another program's windows cost no request) and carries out their answers.
// It also takes back the attention state that some window managers give a window that starts
// beside a focused one.
//
//   std::unique_ptr<StackingKeeper> keeper = StackingKeeper::onX11(mainWidget, clientArea);
//   if (keeper)
//       keeper->show();  // instead of mainWidget.show()

#include "client_area.h"
#include "first_frame.h"
#include "main_widget.h"
#include "stacking_connection.h"
#include "twin_rules.h"
#include "x11_desktop.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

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
    void select(const twin::Watching& watching);
    void showOverlay();
    void showManaged();
    void followed(int type, const void* event);
    void forgetActive();
    void watchFrame(std::uint32_t frame);
    void answerStacking();
    void placed();
    static bool isOurs(std::uint32_t window);
    QRect place() const;
    std::uint32_t managedId() const;
    std::uint32_t twinId() const { return static_cast<std::uint32_t>(twin_.winId()); }

    std::unique_ptr<X11Desktop> desktop_;
    MainWidget& managed_;
    ClientArea& area_;
    QWidget twin_;
    // Many events in one turn of the loop are one check, and at most one raise.
    QTimer pendingCheck_;
    // Until the first frame is on screen, the first check waits in it.
    std::unique_ptr<AfterFirstFrame> firstFrame_;
    QTimer pendingRaise_;
    // While a window is left above for coming back again and again: the stacking kept still.
    QTimer settled_;
    // While the window manager puts the managed window back on screen.
    QTimer settling_;
    QPoint requestedPlace_;
    int placingTries_ = 0;
    std::optional<twin::Watching> watching_;
    // Opened when the stacking is first followed.
    std::unique_ptr<StackingConnection> stackingConnection_;
    twin::ActiveWindow active_;
    std::uint32_t activeFrame_ = 0;
    std::optional<QRect> activeFrameGeometry_;
    // The root's children while the twin shows, and the sequence number they were listed at.
    std::optional<twin::Stacking> stacking_;
    std::uint16_t listedAt_ = 0;
    twin::RaiseRule raises_;
};

}  // namespace sayac::qt
