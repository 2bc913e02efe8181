// SPDX-License-Identifier: MIT
#include "modifier_keys.h"

namespace sayac::qt {

std::uint16_t ModifierKeys::state() const
{
    std::uint16_t state = 0;
    // A modifier with several keys, such as both Shifts, stays set until the last one is released.
    for (std::size_t i = 0; i < keysOf_.size(); ++i)
        if ((keysOf_[i] & down_).any())
            state |= static_cast<std::uint16_t>(1U << i);
    return state;
}

}  // namespace sayac::qt
