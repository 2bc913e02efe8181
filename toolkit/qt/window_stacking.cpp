// SPDX-License-Identifier: MIT
#include "window_stacking.h"

#include <QGuiApplication>
#include <QWidget>

namespace sayac::qt {

// Changes Qt's stay-on-top flag on a top-level widget found by its native handle, and answers 0 to
// whatever it does not carry out. The prefix test also covers plugin names such as "wayland-egl".
bool canStayOnTop(const QString& platformName) { return !platformName.startsWith(QLatin1String("wayland")); }

std::int32_t setWindowPos(NativeHandle window, NativeHandle insertAfter, int /*x*/, int /*y*/, int /*cx*/, int /*cy*/,
                          std::uint32_t flags)
{
    if (insertAfter != Host::topmost && insertAfter != Host::notTopmost)
        return 0;
    // Both bits have to be set; one alone would still ask for a move or a resize.
    constexpr std::uint32_t inPlace = Host::noSize | Host::noMove;
    if ((flags & inPlace) != inPlace)
        return 0;
    if (!canStayOnTop(QGuiApplication::platformName()))
        return 0;
    QWidget* widget = QWidget::find(static_cast<WId>(window));
    if (!widget || !widget->isWindow())
        return 0;

    const bool above = insertAfter == Host::topmost;
    // With the flag already right, the window is spared the hide and show.
    if (widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == above) {
        if (above && widget->isVisible())
            widget->raise();
        return 1;
    }
    // Qt hides a shown window to change its flags; it comes back at the same place.
    const bool shown = widget->isVisible();
    // Read before the flag changes, while the window is still where the user left it.
    const QPoint place = widget->pos();
    widget->setWindowFlag(Qt::WindowStaysOnTopHint, above);
    if (shown) {
        widget->move(place);
        widget->show();
        widget->raise();
    }
    return 1;
}

}  // namespace sayac::qt
