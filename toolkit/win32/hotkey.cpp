// SPDX-License-Identifier: MIT
#include "hotkey.h"

namespace sayac::win32 {

namespace {

constexpr int highestFunctionKey = 24;
constexpr int highestDigit = 9;

// Each kind of key reads the code its own way: a function key counts from 1, a letter is its
// character, a digit or keypad key its value from 0 to 9. The ranges matter because the sums below
// would otherwise land on some other key.
std::optional<UINT> virtualKeyOf(const Chord& chord)
{
    const int code = chord.code;
    switch (chord.key) {
    case Chord::Key::function:
        if (code >= 1 && code <= highestFunctionKey)
            return static_cast<UINT>(VK_F1 + code - 1);
        break;
    // Windows names letters and digits by their characters.
    case Chord::Key::letter:
        // Capitals only: 'a' is 0x61, which as a virtual key is VK_NUMPAD1.
        if (code >= 'A' && code <= 'Z')
            return static_cast<UINT>(code);
        break;
    case Chord::Key::digit:
        if (code >= 0 && code <= highestDigit)
            return static_cast<UINT>('0' + code);
        break;
    case Chord::Key::keypad:
        if (code >= 0 && code <= highestDigit)
            return static_cast<UINT>(VK_NUMPAD0 + code);
        break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<HotkeyKeys> hotkeyKeys(const Chord& chord)
{
    constexpr unsigned known = Chord::control | Chord::shift | Chord::alt | Chord::super;
    const std::optional<UINT> virtualKey = virtualKeyOf(chord);
    // An unknown modifier bit refuses the whole chord; dropping it would register a different,
    // shorter one.
    if ((chord.modifiers & ~known) != 0 || !virtualKey)
        return std::nullopt;
    HotkeyKeys keys{MOD_NOREPEAT, *virtualKey};
    if (chord.modifiers & Chord::control)
        keys.modifiers |= MOD_CONTROL;
    if (chord.modifiers & Chord::shift)
        keys.modifiers |= MOD_SHIFT;
    if (chord.modifiers & Chord::alt)
        keys.modifiers |= MOD_ALT;
    if (chord.modifiers & Chord::super)
        keys.modifiers |= MOD_WIN;
    return keys;
}

UniqueHotkey::UniqueHotkey(HWND window, int id, const Chord& chord) : id_(id)
{
    // window_ is set only on success and alone marks a live registration; id_ is kept either way.
    if (const auto keys = hotkeyKeys(chord); keys && ::RegisterHotKey(window, id, keys->modifiers, keys->virtualKey)) {
        window_ = window;
        virtualKey_ = keys->virtualKey;
    }
}

UniqueHotkey& UniqueHotkey::operator=(UniqueHotkey&& other) noexcept
{
    if (this != &other) {
        // The hotkey held so far must be unregistered while window_ and id_ still name it.
        reset();
        window_ = std::exchange(other.window_, nullptr);
        id_ = other.id_;
        virtualKey_ = other.virtualKey_;
    }
    return *this;
}

void UniqueHotkey::reset()
{
    // With window_ empty, after a move or an earlier reset, nothing is unregistered.
    if (window_)
        ::UnregisterHotKey(window_, id_);
    window_ = nullptr;
}

}  // namespace sayac::win32
