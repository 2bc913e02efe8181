// SPDX-License-Identifier: MIT
#include "key_hold.h"

namespace sayac::qt {

namespace {

// Server time wraps around after 49 days; the difference of two times near each other does not.
bool before(std::uint32_t time, std::uint32_t other) { return static_cast<std::int32_t>(time - other) < 0; }

}  // namespace

bool KeyHold::press(std::uint32_t time)
{
    // A late copy of a press whose release has come already: the key is not down.
    if (releasedAt_ && before(time, *releasedAt_))
        return false;
    const bool starts = !down_ && releasedAt_ != time;
    down_ = true;
    return starts;
}

void KeyHold::release(std::uint32_t time)
{
    down_ = false;
    releasedAt_ = time;
}

}  // namespace sayac::qt
