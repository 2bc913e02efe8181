// SPDX-License-Identifier: MIT
#include "main_widget.h"

#include "to_qt.h"

#include <QGuiApplication>
#include <QScreen>

namespace sayac::qt {

MainWidget::MainWidget(const WindowDesign& design)
{
    setWindowTitle(toQString(design.caption));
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

}  // namespace sayac::qt
