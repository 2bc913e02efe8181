#include "main_widget.h"

#include "to_qt.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace sayac::qt {

MainWidget::MainWidget(const WindowDesign& design) : background_(toQColor(design.background))
{
    setWindowTitle(toQString(design.caption));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window takes only clicks: the keyboard stays with the game beside it, on a click on
    // the window as when it first shows.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);

    const QRect client(toPixels(design.screenLeft), toPixels(design.screenTop), toPixels(design.clientWidth),
                       toPixels(design.clientHeight));
    setFixedSize(client.size());
    // The design's place, where the screen has room for it; elsewhere the window manager's.
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen && screen->availableGeometry().contains(client))
        setGeometry(client);
}

void MainWidget::setBackground(const QColor& colour)
{
    if (colour == background_)
        return;
    background_ = colour;
    update();
}

void MainWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), background_);
}

}  // namespace sayac::qt
