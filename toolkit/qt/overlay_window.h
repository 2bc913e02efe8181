// SPDX-License-Identifier: MIT
#pragma once

// The window as an overlay of a Wayland compositor that has the layer shell: the client area
// shown in a layer surface above every window, fullscreen games included, and never given the
// keyboard. What the player does with the window works there as in the other forms: a left
// click on a label is a click on it, a right-click anywhere opens the window's menu at the pointer
// (a popup of the window's surface, over it, which a click anywhere else closes), a drag of the
// background moves the window, and it stays whole on its output when that changes.
//
// The managed window is the stage: shown where nobody sees it (Qt::WA_DontShowOnScreen), so that
// its widgets paint and take clicks as in a window, and painted into the surface instead.
//
//   OverlayWindow overlay(wayland, mainWidget, clientArea, QPoint(743, 492));
//   overlay.show();  // instead of mainWidget.show()

#include "client_area.h"
#include "main_widget.h"
#include "wayland/layer_surface.h"
#include "wayland/wayland_connection.h"

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <optional>

namespace sayac::qt {

class OverlayWindow final : public QObject {
public:
    OverlayWindow(wayland::WaylandConnection& wayland, MainWidget& stage, ClientArea& area, QPoint place);

    void show();

private:
    void areaPointer(const wayland::PointerEvent& event);
    void menuPointer(const wayland::PointerEvent& event);
    void dragTo(QPoint place);
    void sendToLabel(QEvent::Type type, QPointF position);
    void openMenu(QPointF position);
    // Where the compositor refuses the popup: a layer surface of its own just under the window,
    // below the pointer, which goes once the pointer has been on it and leaves it.
    void openMenuBeside(QPoint onOutput);
    void menuDismissed();
    void closeMenu();
    // Whole on the surface's output: where it is when it fits, else moved just enough.
    QPoint keptPlace(QPoint place) const;
    void keepOnOutput();

    wayland::WaylandConnection& wayland_;
    MainWidget& stage_;
    ClientArea& area_;
    QPoint place_;
    std::unique_ptr<wayland::LayerSurface> surface_;
    std::unique_ptr<wayland::LayerSurface> menuSurface_;
    bool menuIsPopup_ = false;
    // Where the right-click that opened the menu was, on the output.
    QPoint menuAt_;

    // The label a left press went to, which gets its release as a window's label would.
    QPointer<QWidget> pressed_;
    // Where the pointer took hold of the background, from the window's top-left corner, where
    // the window was then, and how far the pointer has gone since.
    std::optional<QPoint> hold_;
    QPoint dragStart_;
    QPointF dragged_;
    bool dragging_ = false;
    bool menuEntered_ = false;
};

}  // namespace sayac::qt
