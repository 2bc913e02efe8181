// SPDX-License-Identifier: MIT
#include "win32_host.h"

#include "win32_api.h"

#include <utility>

namespace sayac::win32 {

// SetWindowPos hands the seam's flags to user32 unchanged.
static_assert(Host::noSize == SWP_NOSIZE && Host::noMove == SWP_NOMOVE);

void Win32Host::SystemBeep()
{
    if (holding_)
        beepHeld_ = true;
    else
        sound();
}

// MessageBeep queues the sound and returns at once.
void Win32Host::sound()
{
    ++beepsSounded_;
    ::MessageBeep(MB_OK);
}

void Win32Host::soundHeldBeep()
{
    if (std::exchange(beepHeld_, false))
        sound();
}

Win32Host::BeepHold::BeepHold(Win32Host& host) : host_(host) { host_.holding_ = true; }

Win32Host::BeepHold::~BeepHold()
{
    host_.holding_ = false;
    host_.soundHeldBeep();
}

std::int32_t Win32Host::SetWindowPos(NativeHandle window, NativeHandle insertAfter, int x, int y, int cx, int cy,
                                     std::uint32_t flags)
{
    return ::SetWindowPos(reinterpret_cast<HWND>(window), reinterpret_cast<HWND>(insertAfter), x, y, cx, cy,
                          static_cast<UINT>(flags));
}

}  // namespace sayac::win32
