// SPDX-License-Identifier: MIT
#pragma once

// A chord held down counts once. Windows sees to that for MOD_NOREPEAT; Wine 8 ignores the flag
// and posts WM_HOTKEY on every key repeat of the X server (25 a second after the first 0.66 s
// by default), so a chord held for 2 s toggled its panel 18 times there. Here a chord is taken
// again only once its key has been let go since it was last taken: a chord taken is marked
// held, and its key is polled on a short timer until it is up. Wine's GetAsyncKeyState reads
// the key down for as long as it is held while any Wine window has the keyboard, but may still
// read it up when the WM_HOTKEY arrives (a thread's "up" answer stands for 50 ms), so the first
// poll comes no sooner. The timer runs only while some chord is held.

#include "win32_api.h"

#include <vector>

namespace sayac::win32 {

class HeldHotkeys {
public:
    // Well clear of the window's own timer ids, which count up from 1, and the topmost guard's.
    static constexpr UINT_PTR pollTimerId = 0x7A01;

    // Polls on a timer of window, which must outlive it.
    explicit HeldHotkeys(HWND window) : window_(window) {}
    ~HeldHotkeys() { ::KillTimer(window_, pollTimerId); }
    HeldHotkeys(const HeldHotkeys&) = delete;
    HeldHotkeys& operator=(const HeldHotkeys&) = delete;

    // Whether the WM_HOTKEY of the hotkey with this id, whose key is virtualKey, is a press to
    // act on: false while the key is still down from the press last taken.
    bool take(int id, UINT virtualKey);
    // The poll timer's tick: the chords whose keys are up are free again.
    void poll();

private:
    struct Held {
        int id;
        UINT virtualKey;
    };

    HWND window_;
    std::vector<Held> held_;
};

}  // namespace sayac::win32
