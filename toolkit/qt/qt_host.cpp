#include "qt_host.h"

#include "window_stacking.h"

namespace sayac::qt {

std::int32_t QtHost::SetWindowPos(NativeHandle window, NativeHandle insertAfter, int x, int y, int cx, int cy,
                                  std::uint32_t flags)
{
    return qt::setWindowPos(window, insertAfter, x, y, cx, cy, flags);
}

}  // namespace sayac::qt
