// SPDX-License-Identifier: MIT
#include "qt_host.h"

#include "window_stacking.h"

namespace sayac::qt {

QtHost::QtHost()
{
    beep_.setSingleShot(true);
    beep_.setInterval(0);
    // beep_ is declared after sound_ and so destroyed first, which ends this connection before
    // sound_ is gone.
    QObject::connect(&beep_, &QTimer::timeout, &beep_, [this] { sound_.play(); });
}

void QtHost::SystemBeep()
{
    // Three calls in one handler start the timer once and play once.
    if (!beep_.isActive())
        beep_.start();
}

std::int32_t QtHost::SetWindowPos(NativeHandle window, NativeHandle insertAfter, int x, int y, int cx, int cy,
                                  std::uint32_t flags)
{
    return qt::setWindowPos(window, insertAfter, x, y, cx, cy, flags);
}

}  // namespace sayac::qt
