// SPDX-License-Identifier: MIT
#pragma once

// A chord as RegisterHotKey takes it, and the registration that holds it for a window.

#include "toolkit/toolkit.h"
#include "win32_api.h"

#include <optional>
#include <utility>

namespace sayac::win32 {

struct HotkeyKeys {
    UINT modifiers = 0;  // MOD_ flags
    UINT virtualKey = 0;
    friend constexpr bool operator==(const HotkeyKeys&, const HotkeyKeys&) = default;
};

// The chord's MOD_ flags and virtual key, with MOD_NOREPEAT: a chord held down is one press, not
// a toggle on every key repeat (Wine 8 ignores it: see held_hotkeys.h). nullopt for a modifier
// or key Windows has no code for.
std::optional<HotkeyKeys> hotkeyKeys(const Chord& chord);

// A hotkey registered for a window: unregistered when it goes, which must be before the
// window is destroyed.
class UniqueHotkey {
public:
    // Registers the chord under id; empty when another program holds the chord or Windows has
    // no code for it.
    UniqueHotkey(HWND window, int id, const Chord& chord);
    ~UniqueHotkey() { reset(); }
    UniqueHotkey(UniqueHotkey&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)), id_(other.id_), virtualKey_(other.virtualKey_)
    {
    }
    UniqueHotkey& operator=(UniqueHotkey&& other) noexcept;
    UniqueHotkey(const UniqueHotkey&) = delete;
    UniqueHotkey& operator=(const UniqueHotkey&) = delete;

    explicit operator bool() const { return window_ != nullptr; }
    int id() const { return id_; }
    // The chord's key without its modifiers, the one that is held down.
    UINT virtualKey() const { return virtualKey_; }
    void reset();

private:
    HWND window_ = nullptr;
    int id_ = 0;
    UINT virtualKey_ = 0;
};

}  // namespace sayac::win32
