// SPDX-License-Identifier: MIT
#include "overlay_window.h"

#include "toolkit/screen_fit.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <span>

namespace sayac::qt {

using wayland::LayerSurface;
using wayland::PointerEvent;

OverlayWindow::OverlayWindow(wayland::WaylandConnection& wayland, MainWidget& stage, ClientArea& area, QPoint place)
    : wayland_(wayland), stage_(stage), area_(area), place_(place)
{
    stage_.setAttribute(Qt::WA_DontShowOnScreen);
}

void OverlayWindow::show()
{
    stage_.show();
    surface_ = std::make_unique<LayerSurface>(wayland_, stage_, place_);
    connect(surface_.get(), &LayerSurface::pointer, this, &OverlayWindow::areaPointer);
    connect(surface_.get(), &LayerSurface::outputChanged, this, &OverlayWindow::keepOnOutput);
}

void OverlayWindow::areaPointer(const PointerEvent& event)
{
    switch (event.kind) {
    case PointerEvent::Kind::press:
        // A click beside the open menu closes it and does nothing else, as beside a popup menu.
        if (menuSurface_) {
            closeMenu();
        } else if (event.button == Qt::RightButton) {
            openMenu(event.position);
        } else if (event.button == Qt::LeftButton) {
            // A label takes the press; the background's starts a drag.
            if (QWidget* label = area_.childAt(event.position.toPoint())) {
                pressed_ = label;
                sendToLabel(QEvent::MouseButtonPress, event.position);
            } else {
                hold_ = event.position.toPoint();
                dragStart_ = surface_->place();
                dragged_ = QPointF();
                dragging_ = false;
            }
        }
        break;
    case PointerEvent::Kind::move:
        // How far the pointer went is the one measure that holds on every compositor: some give
        // the positions of a held pointer against where the surface was at the press.
        if (hold_) {
            dragged_ += event.distance;
            dragTo(dragStart_ + dragged_.toPoint());
        }
        break;
    case PointerEvent::Kind::motion:
        if (hold_ && !wayland_.offersPointerMoves())
            dragTo(surface_->onOutput(event.position) - *hold_);
        break;
    case PointerEvent::Kind::release:
        if (event.button != Qt::LeftButton)
            break;
        if (pressed_)
            sendToLabel(QEvent::MouseButtonRelease, event.position);
        pressed_ = nullptr;
        hold_.reset();
        dragging_ = false;
        break;
    case PointerEvent::Kind::enter:
    case PointerEvent::Kind::leave: break;
    }
}

void OverlayWindow::dragTo(QPoint place)
{
    place = keptPlace(place);
    if (!dragging_ && (place - dragStart_).manhattanLength() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    surface_->setPlace(place);
}

void OverlayWindow::sendToLabel(QEvent::Type type, QPointF position)
{
    QWidget* const label = pressed_.data();
    if (!label)
        return;
    const QPointF local = label->mapFrom(&area_, position);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent mouse(type, local, position, QPointF(surface_->onOutput(position)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(label, &mouse);
}

void OverlayWindow::menuPointer(const PointerEvent& event)
{
    QMenu& menu = area_.menu();
    QAction* const action = menu.actionAt(event.position.toPoint());
    switch (event.kind) {
    case PointerEvent::Kind::enter: menuEntered_ = true; [[fallthrough]];
    case PointerEvent::Kind::motion:
        if (action != menu.activeAction()) {
            menu.setActiveAction(action);
            menuSurface_->update();
        }
        break;
    case PointerEvent::Kind::leave:
        // Beside the window the menu goes once the pointer has been on it and leaves it; a
        // popup goes at a click elsewhere.
        if (menuEntered_ && !menuIsPopup_)
            closeMenu();
        break;
    case PointerEvent::Kind::release:
        // As a popup menu, a release on the entry chooses it.
        if (action && (event.button == Qt::LeftButton || event.button == Qt::RightButton)) {
            closeMenu();
            action->trigger();
        }
        break;
    case PointerEvent::Kind::press:
    case PointerEvent::Kind::move: break;
    }
}

void OverlayWindow::openMenu(QPointF position)
{
    QMenu& menu = area_.menu();
    menu.ensurePolished();
    menu.adjustSize();
    menu.setActiveAction(nullptr);
    menuEntered_ = false;
    menuAt_ = surface_->onOutput(position);
    if (!wayland_.wmBase() || !wayland_.seat() || wayland_.pressSerial() == 0) {
        openMenuBeside(menuAt_);
        return;
    }
    menuIsPopup_ = true;
    menuSurface_ = std::make_unique<LayerSurface>(wayland_, menu, *surface_, position.toPoint());
    connect(menuSurface_.get(), &LayerSurface::pointer, this, &OverlayWindow::menuPointer);
    connect(menuSurface_.get(), &LayerSurface::dismissed, this, &OverlayWindow::menuDismissed);
}

void OverlayWindow::openMenuBeside(QPoint onOutput)
{
    QMenu& menu = area_.menu();
    // Beside the window, under the pointer's column: compositors stack surfaces of one layer in
    // orders of their own, so the menu must not need to lie over the window to be seen.
    const QPoint window = surface_->place();
    QPoint place(onOutput.x(), window.y() + stage_.height());
    if (const auto output = surface_->outputSize()) {
        if (place.y() + menu.height() > output->height())
            place.setY(window.y() - menu.height());
        place.setX(std::clamp(place.x(), 0, std::max(0, output->width() - menu.width())));
        place.setY(std::clamp(place.y(), 0, std::max(0, output->height() - menu.height())));
    }
    menuIsPopup_ = false;
    menuSurface_ = std::make_unique<LayerSurface>(wayland_, menu, place);
    connect(menuSurface_.get(), &LayerSurface::pointer, this, &OverlayWindow::menuPointer);
}

void OverlayWindow::menuDismissed()
{
    // A popup taken away before it ever showed was refused (the compositor would not give it
    // the pointer's grab): the menu opens beside the window instead.
    const bool refused = menuSurface_ && !menuSurface_->shown();
    closeMenu();
    if (refused)
        openMenuBeside(menuAt_);
}

void OverlayWindow::closeMenu()
{
    if (!menuSurface_)
        return;
    // It may be the surface whose event is being handled: it goes once that is done.
    menuSurface_->disconnect(this);
    menuSurface_.release()->deleteLater();
}

QPoint OverlayWindow::keptPlace(QPoint place) const
{
    const auto output = surface_->outputSize();
    if (!output)
        return place;
    const ScreenRect window{place.x(), place.y(), place.x() + stage_.width(), place.y() + stage_.height()};
    const ScreenRect monitor{0, 0, output->width(), output->height()};
    const ScreenRect kept = keptOnScreen(window, window, std::span(&monitor, 1));
    return {kept.left, kept.top};
}

void OverlayWindow::keepOnOutput() { surface_->setPlace(keptPlace(surface_->place())); }

}  // namespace sayac::qt
