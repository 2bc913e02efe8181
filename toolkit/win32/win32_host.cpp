#include "win32_host.h"

#include "win32_api.h"

namespace sayac::win32 {

// SetWindowPos hands the seam's flags to user32 unchanged.
static_assert(Host::noSize == SWP_NOSIZE && Host::noMove == SWP_NOMOVE);

// MessageBeep queues the sound and returns at once.
void Win32Host::SystemBeep() { ::MessageBeep(MB_OK); }

std::int32_t Win32Host::SetWindowPos(NativeHandle window, NativeHandle insertAfter, int x, int y, int cx, int cy,
                                     std::uint32_t flags)
{
    return ::SetWindowPos(reinterpret_cast<HWND>(window), reinterpret_cast<HWND>(insertAfter), x, y, cx, cy,
                          static_cast<UINT>(flags));
}

}  // namespace sayac::win32
