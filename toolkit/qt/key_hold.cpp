#include "key_hold.h"

namespace sayac::qt {

bool KeyHold::press(std::uint32_t time)
{
    const bool repeat = down_ || releasedAt_ == time;
    down_ = true;
    return !repeat;
}

void KeyHold::release(std::uint32_t time)
{
    down_ = false;
    releasedAt_ = time;
}

}  // namespace sayac::qt
