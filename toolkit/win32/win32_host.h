// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/toolkit.h"

namespace sayac::win32 {

// The host calls on user32: the default alert sound and the window manager's placement.
class Win32Host final : public Host {
public:
    void SystemBeep() override;
    std::int32_t SetWindowPos(NativeHandle window, NativeHandle insertAfter, int x, int y, int cx, int cy,
                              std::uint32_t flags) override;

    // While one lasts, the beeps asked for sound once, when it ends: the ticks of one catch-up
    // beep as one.
    class BeepHold {
    public:
        explicit BeepHold(Win32Host& host);
        ~BeepHold();
        BeepHold(const BeepHold&) = delete;
        BeepHold& operator=(const BeepHold&) = delete;

    private:
        Win32Host& host_;
    };

    // Sounds a beep held so far now, the hold going on: before the program ends on an error.
    void soundHeldBeep();
    // How often the alert sound was asked of the system.
    int beepsSounded() const { return beepsSounded_; }

private:
    void sound();

    bool holding_ = false;
    bool beepHeld_ = false;
    int beepsSounded_ = 0;
};

}  // namespace sayac::win32
