#pragma once

#include "alert_sound.h"
#include "toolkit/toolkit.h"

namespace sayac::qt {

// The host services on Linux.
class QtHost final : public Host {
public:
    void SystemBeep() override { sound_.play(); }
    std::int32_t SetWindowPos(NativeHandle window, NativeHandle insertAfter, int x, int y, int cx, int cy,
                              std::uint32_t flags) override;

    const AlertSound& sound() const { return sound_; }

private:
    AlertSound sound_;
};

}  // namespace sayac::qt
