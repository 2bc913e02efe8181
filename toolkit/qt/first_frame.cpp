// SPDX-License-Identifier: MIT
#include "first_frame.h"

#include <QEvent>

#include <utility>

namespace sayac::qt {

// Runs the work once, from whichever of two timers fires first: later_, started by the widget's
// paint event, or unpainted_, started at construction. Both end in run(), and an empty work_ means
// it is done.
AfterFirstFrame::AfterFirstFrame(QWidget& painted, std::function<void()> work, std::chrono::milliseconds withoutPaint)
    : painted_(painted), work_(std::move(work))
{
    // The turn after the paint, so that the frame is sent before the work starts.
    later_.setSingleShot(true);
    later_.setInterval(0);
    connect(&later_, &QTimer::timeout, this, &AfterFirstFrame::run);
    unpainted_.setSingleShot(true);
    unpainted_.setInterval(withoutPaint);
    connect(&unpainted_, &QTimer::timeout, this, &AfterFirstFrame::run);
    unpainted_.start();
    painted_.installEventFilter(this);
}

AfterFirstFrame::~AfterFirstFrame()
{
    // With the work done the filter is off already, so painted_ is not touched.
    if (work_)
        painted_.removeEventFilter(this);
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &painted_ && event->type() == QEvent::Paint && work_ && !later_.isActive())
        later_.start();
    return false;
}

void AfterFirstFrame::run()
{
    if (!work_)
        return;
    painted_.removeEventFilter(this);
    later_.stop();
    unpainted_.stop();
    // work_ is empty before the call, so done() is already true inside the work.
    std::exchange(work_, nullptr)();
}

}  // namespace sayac::qt
