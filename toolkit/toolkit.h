// SPDX-License-Identifier: MIT
#pragma once

// What the countdown logic needs of the windowing toolkit and the host. Each platform has a
// backend for it and the tests have a double; nothing here includes a platform header.
//
// Every label, timer and window operation reports whether it succeeded; the caller tests it
// (see checked.h) and a failure raises a RuntimeError.
//
// Names that the window's design gives (Form1, Module1, KaosB_Click, StartRule, SystemBeep,
// SetWindowPos, IntegerToText, ...) keep their spelling, so code and design read alike;
// every other name is camelCase.

#include "colour.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sayac {

// clang-format 14 takes the attribute for the start of an initializer.
// clang-format off
enum class [[nodiscard]] Status { ok, failed };
// clang-format on

// A window handle as the host's window manager knows it.
using NativeHandle = std::intptr_t;

using EventHandler = std::function<void()>;

// Positions and sizes are in twips.
inline constexpr int twipsPerInch = 1440;

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
    friend constexpr bool operator==(const TwipRect&, const TwipRect&) = default;
};

struct FontDesign {
    std::string_view family;
    double points = 0;
    int weight = 400;
    int charset = 0;  // the Windows character set number
};

struct LabelDesign {
    std::string_view name;
    std::string_view text;  // UTF-8
    Colour textColour;
    std::optional<Colour> background;  // nullopt: the toolkit's default
    TwipRect bounds;
    bool visible = true;
    FontDesign font;
};

struct TimerDesign {
    std::string_view name;
    std::chrono::milliseconds interval{0};
    bool enabled = false;
};

struct WindowDesign {
    std::string_view name;     // what error reports and events call the window
    std::string_view caption;  // UTF-8
    int clientWidth = 0;       // twips
    int clientHeight = 0;      // twips
    Colour background;
    int screenLeft = 0;  // twips from the screen's left edge to the client area
    int screenTop = 0;
    std::string_view closeCommand;  // UTF-8: the one entry of the window's menu, which closes it
};

// A key chord that reaches the program while any program has the keyboard: a key held with
// modifiers. Super is the key Windows calls Win.
struct Chord {
    enum Modifier : unsigned { control = 1u << 0, shift = 1u << 1, alt = 1u << 2, super = 1u << 3 };
    // The group of keys the key is in; the chord's code says which key of it.
    enum class Key : std::uint8_t {
        function,  // F1 to F24: code 1 to 24
        letter,    // A to Z: code 'A' to 'Z'
        digit,     // 0 to 9 above the letters: code 0 to 9
        keypad,    // the keypad's 0 to 9: code 0 to 9
    };

    unsigned modifiers = 0;
    Key key = Key::function;
    int code = 0;

    friend constexpr bool operator==(const Chord&, const Chord&) = default;
};

// What came of asking for a global hotkey.
enum class HotkeyOutcome : std::uint8_t {
    taken,
    heldElsewhere,  // another program holds the chord
    notOnKeyboard,  // the keyboard has no key that makes the chord's key
};

class Label {
public:
    virtual ~Label() = default;
    virtual std::string_view name() const = 0;
    // Exactly the text last written.
    virtual std::optional<std::string> text() const = 0;
    virtual Status setText(std::string_view utf8) = 0;
    virtual Status setTextColour(Colour colour) = 0;
    // A hidden label is not drawn and takes no clicks.
    virtual Status setVisible(bool visible) = 0;
    virtual void setClickHandler(EventHandler handler) = 0;
};

class Timer {
public:
    virtual ~Timer() = default;
    virtual std::string_view name() const = 0;
    virtual std::optional<bool> enabled() const = 0;
    // The first tick comes one interval after enabling. Enabling an enabled timer keeps its phase.
    virtual Status setEnabled(bool enabled) = 0;
    virtual std::chrono::milliseconds interval() const = 0;
    virtual void setTimerHandler(EventHandler handler) = 0;
    // A dozing timer stays enabled on its grid but runs no handler and wakes nothing: its ticks
    // pass as if delivered and handled. Woken again, it runs the handler from the first tick of
    // its grid that comes after the event now running, or after now outside events. Disabling
    // wakes it; a timer never set dozing is not touched by this.
    virtual Status setDozing(bool dozing) = 0;
};

// The one top-level window. It creates and owns its controls.
class Window {
public:
    virtual ~Window() = default;
    virtual std::string_view name() const = 0;
    virtual Status setBackground(Colour colour) = 0;
    virtual std::optional<NativeHandle> handle() const = 0;
    // Raised once, when the window and its controls exist and before any click or tick.
    virtual void setLoadHandler(EventHandler handler) = 0;
    // The control lives as long as the window; nullptr when it cannot be made.
    virtual Label* addLabel(const LabelDesign& design) = 0;
    virtual Timer* addTimer(const TimerDesign& design) = 0;
    // From now on the chord, pressed while any program has the keyboard, is a click on
    // whichever of the window's two labels is shown, delivered as that label's clicks are.
    // A chord that cannot be had (another program holds it, or the keyboard lacks its key) is no
    // failure: the program runs on without it. The window gives the chord back when it goes.
    virtual HotkeyOutcome addHotkey(const Chord& chord, Label& first, Label& second) = 0;
};

class Host {
public:
    // SetWindowPos's insert-after handles and flags that the program passes, valued as user32's
    // HWND_TOPMOST, HWND_NOTOPMOST, SWP_NOSIZE and SWP_NOMOVE. Those names are macros wherever
    // <windows.h> is included, so here they have names of their own.
    static constexpr NativeHandle topmost = -1;
    static constexpr NativeHandle notTopmost = -2;
    static constexpr std::uint32_t noSize = 0x0001;
    static constexpr std::uint32_t noMove = 0x0002;

    virtual ~Host() = default;
    // The system's default alert sound. It never waits for the sound to end.
    virtual void SystemBeep() = 0;
    // The window manager's placement call; non-zero on success.
    virtual std::int32_t SetWindowPos(NativeHandle window, NativeHandle insertAfter, int x, int y, int cx, int cy,
                                      std::uint32_t flags) = 0;
};

// A monotonic clock: what the tick schedule measures against.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

}  // namespace sayac
