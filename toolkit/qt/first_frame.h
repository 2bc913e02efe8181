// SPDX-License-Identifier: MIT
#pragma once

// Work that the window's first frame does not need, run once that frame is on screen: on the
// loop's turn after the widget's first paint. Until then the process stays out of the way of the
// window manager and the X server, which are still mapping the window; work run on the loop's
// first turn instead would compete with them for the processor and the server. A widget that is
// never painted (a window manager that does not map it) gets the work after a second.
//
//   AfterFirstFrame iconLater(clientArea, [] { QApplication::setWindowIcon(icon()); });
//   window.show();

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

namespace sayac::qt {

class AfterFirstFrame final : public QObject {
public:
    static constexpr std::chrono::milliseconds unpaintedWait{1000};

    AfterFirstFrame(QWidget& painted, std::function<void()> work,
                    std::chrono::milliseconds withoutPaint = unpaintedWait);
    AfterFirstFrame(const AfterFirstFrame&) = delete;
    AfterFirstFrame& operator=(const AfterFirstFrame&) = delete;
    ~AfterFirstFrame() override;

    bool done() const { return !work_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run();

    QWidget& painted_;
    std::function<void()> work_;
    QTimer later_;
    QTimer unpainted_;
};

}  // namespace sayac::qt
