// SPDX-License-Identifier: MIT
#include "screen_keeper.h"

#include "toolkit/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>

#include <vector>

namespace sayac::qt {

namespace {

// Moves the window back within reach after a monitor comes, goes or changes its geometry. Every
// such signal starts one shared timer, whose timeout compares the window with the monitors'
// available areas and moves it only if the fitted place differs.
ScreenRect toScreenRect(const QRect& rect)
{
    // The right and bottom edges are one past the last pixel, unlike QRect::right(): left 100 and
    // width 200 give 300, not 299.
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

}  // namespace

ScreenKeeper::ScreenKeeper(QWidget& area) : area_(area)
{
    // With no delay the timer fires when control is back in the event loop, and starting it again
    // while it is pending still gives a single timeout.
    pendingCheck_.setSingleShot(true);
    pendingCheck_.setInterval(0);
    connect(&pendingCheck_, &QTimer::timeout, this, &ScreenKeeper::keep);
    for (const QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](const QScreen* screen) {
        watch(screen);
        pendingCheck_.start();
    });
    // A removed screen needs no unwatching, as Qt drops its connections when the object is
    // destroyed.
    connect(qGuiApp, &QGuiApplication::screenRemoved, &pendingCheck_, qOverload<>(&QTimer::start));
}

void ScreenKeeper::watch(const QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, &pendingCheck_, qOverload<>(&QTimer::start));
    connect(screen, &QScreen::availableGeometryChanged, &pendingCheck_, qOverload<>(&QTimer::start));
}

void ScreenKeeper::keep()
{
    // Looked up at each check, because the client area can change windows.
    QWidget* const window = area_.window();
    if (!window->isVisible())
        return;
    std::vector<ScreenRect> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back(toScreenRect(screen->availableGeometry()));
    const ScreenRect frame = toScreenRect(window->frameGeometry());
    const ScreenRect client = toScreenRect(window->geometry());
    // A window with the window manager's frame is reached by its title bar, which lies above
    // the client area; the twin has none, so all of it must show.
    const bool framed = client.top > frame.top;
    // With a frame top of 100 and a client top of 130, only the strip from 100 to 130 has to be
    // reachable.
    const ScreenRect reachable = framed ? ScreenRect{frame.left, frame.top, frame.right, client.top} : client;
    const ScreenRect kept = keptOnScreen(frame, reachable, monitors);
    // QWidget::move places the frame's corner, not the client area's, so the fitted frame can be
    // passed as it is.
    if (kept != frame)
        window->move(kept.left, kept.top);
}

}  // namespace sayac::qt
