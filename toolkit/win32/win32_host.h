#pragma once

#include "toolkit/toolkit.h"

namespace sayac::win32 {

// The host calls on user32: the default alert sound and the window manager's placement.
class Win32Host final : public Host {
public:
    void SystemBeep() override;
    std::int32_t SetWindowPos(NativeHandle window, NativeHandle insertAfter, int x, int y, int cx, int cy,
                              std::uint32_t flags) override;
};

}  // namespace sayac::win32
