// SPDX-License-Identifier: MIT
#include "topmost.h"

namespace sayac::Module1 {

std::int32_t SetTopMost(Host& host, NativeHandle window, bool topMost)
{
    // With noMove and noSize set, SetWindowPos ignores the four zeros, so only the stacking order
    // changes.
    if (topMost)
        return host.SetWindowPos(window, Host::topmost, 0, 0, 0, 0, Host::noMove | Host::noSize);
    host.SetWindowPos(window, Host::notTopmost, 0, 0, 0, 0, Host::noMove | Host::noSize);
    return 0;
}

}  // namespace sayac::Module1
