// SPDX-License-Identifier: MIT
#pragma once

#include "sound/alert_sound.h"
#include "toolkit/toolkit.h"

#include <QTimer>

namespace sayac::qt {

// The host services on Linux.
class QtHost final : public Host {
public:
    QtHost();

    // The beeps asked for in one turn of the event loop (the ticks a late wake catches up) are one
    // request to the sound server, made as soon as the handlers are done.
    void SystemBeep() override;
    std::int32_t SetWindowPos(NativeHandle window, NativeHandle insertAfter, int x, int y, int cx, int cy,
                              std::uint32_t flags) override;

private:
    AlertSound sound_;
    QTimer beep_;
};

}  // namespace sayac::qt
