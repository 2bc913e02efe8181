#include "topmost.h"

namespace sayac::Module1 {

std::int32_t SetTopMost(Host& host, NativeHandle window, bool topMost)
{
    if (topMost)
        return host.SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    host.SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 0;
}

}  // namespace sayac::Module1
