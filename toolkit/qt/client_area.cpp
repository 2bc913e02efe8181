// SPDX-License-Identifier: MIT
#include "client_area.h"

#include "to_qt.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace sayac::qt {

ClientArea::ClientArea(const WindowDesign& design) : background_(toQColor(design.background)), menu_(this)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(toPixels(design.clientWidth), toPixels(design.clientHeight));
    connect(menu_.addAction(toQString(design.closeCommand)), &QAction::triggered, this, &ClientArea::closeRequested);
}

void ClientArea::setBackground(const QColor& colour)
{
    if (colour == background_)
        return;
    background_ = colour;
    update();
}

void ClientArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), background_);
}

// A managed window moves by its title bar; an unmanaged one has none.
bool ClientArea::movesItself() const { return window()->windowFlags().testFlag(Qt::X11BypassWindowManagerHint); }

// A press on a label reaches here too when the label does not take it; only the background's
// own presses start a drag, so a label keeps its click and its press-and-drag-off.
void ClientArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint()) || !movesItself()) {
        event->ignore();
        return;
    }
    hold_ = event->globalPosition().toPoint() - window()->pos();
    dragging_ = false;
}

void ClientArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!hold_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pointer = event->globalPosition().toPoint();
    if (!dragging_ && (pointer - window()->pos() - *hold_).manhattanLength() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    window()->move(pointer - *hold_);
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !hold_)
        return;
    hold_.reset();
    if (dragging_)
        emit moved();
}

void ClientArea::contextMenuEvent(QContextMenuEvent* event) { menu_.popup(event->globalPos()); }

}  // namespace sayac::qt

#include "moc_client_area.cpp"
