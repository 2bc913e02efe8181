#include "hotkey.h"

namespace sayac::win32 {

std::optional<HotkeyKeys> hotkeyKeys(const Chord& chord)
{
    constexpr unsigned known = Chord::control | Chord::shift | Chord::alt;
    if ((chord.modifiers & ~known) != 0 || chord.key != Chord::Key::function || chord.code < 1 || chord.code > 24)
        return std::nullopt;
    HotkeyKeys keys{MOD_NOREPEAT, static_cast<UINT>(VK_F1 + chord.code - 1)};
    if (chord.modifiers & Chord::control)
        keys.modifiers |= MOD_CONTROL;
    if (chord.modifiers & Chord::shift)
        keys.modifiers |= MOD_SHIFT;
    if (chord.modifiers & Chord::alt)
        keys.modifiers |= MOD_ALT;
    return keys;
}

UniqueHotkey::UniqueHotkey(HWND window, int id, const Chord& chord) : id_(id)
{
    if (const auto keys = hotkeyKeys(chord); keys && ::RegisterHotKey(window, id, keys->modifiers, keys->virtualKey))
        window_ = window;
}

UniqueHotkey& UniqueHotkey::operator=(UniqueHotkey&& other) noexcept
{
    if (this != &other) {
        reset();
        window_ = std::exchange(other.window_, nullptr);
        id_ = other.id_;
    }
    return *this;
}

void UniqueHotkey::reset()
{
    if (window_)
        ::UnregisterHotKey(window_, id_);
    window_ = nullptr;
}

}  // namespace sayac::win32
