// SPDX-License-Identifier: MIT
#include "held_hotkeys.h"

#include <algorithm>

namespace sayac::win32 {

namespace {

// Longer than Wine's 50 ms, shorter than a quick second press.
constexpr UINT pollMilliseconds = 50;

bool isDown(UINT virtualKey) { return (::GetAsyncKeyState(static_cast<int>(virtualKey)) & 0x8000) != 0; }

}  // namespace

bool HeldHotkeys::take(int id, UINT virtualKey)
{
    if (std::ranges::any_of(held_, [id](const Held& held) { return held.id == id; }))
        return false;
    // Without the timer the chord is not marked: a held one repeats rather than staying dead.
    if (!::SetTimer(window_, pollTimerId, pollMilliseconds, nullptr))
        return true;
    held_.push_back({id, virtualKey});
    return true;
}

void HeldHotkeys::poll()
{
    std::erase_if(held_, [](const Held& held) { return !isDown(held.virtualKey); });
    if (held_.empty())
        ::KillTimer(window_, pollTimerId);
}

}  // namespace sayac::win32
