// SPDX-License-Identifier: MIT
#pragma once

// The one window on user32: a top-level window that keeps `this` in its GWLP_USERDATA from
// WM_NCCREATE on and hands each message it acts on to a small member. Its labels are child
// STATIC controls and its timers WM_TIMER ids; every click, hotkey, tick and the Load event
// runs through the shared event dispatch, and the first run-time error ends the message loop.
// A click on it leaves the keyboard with whichever program had it, the game the player keeps
// it beside, and a topmost game does not cover it for long (topmost_guard.h). A right-click on
// its client area brings the menu that closes it.

#include "dpi_functions.h"
#include "handles.h"
#include "held_hotkeys.h"
#include "hotkey.h"
#include "toolkit/toolkit.h"
#include "topmost_guard.h"
#include "win32_host.h"
#include "win32_label.h"
#include "win32_timer.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sayac {
class RuntimeError;
}

namespace sayac::win32 {

class Win32Window final : public Window {
public:
    // Creates the window hidden, sized and placed for its DPI; raises a RuntimeError when it
    // cannot be made. The program's name (UTF-8) captions the error report and names the
    // window class.
    Win32Window(HINSTANCE instance, const WindowDesign& design, std::string_view programName, const Clock& clock);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    std::string_view name() const override { return name_; }
    Status setBackground(Colour colour) override;
    std::optional<NativeHandle> handle() const override;
    void setLoadHandler(EventHandler handler) override { load_ = std::move(handler); }
    Label* addLabel(const LabelDesign& design) override;
    Timer* addTimer(const TimerDesign& design) override;
    HotkeyOutcome addHotkey(const Chord& chord, Label& first, Label& second) override;

    // Raises Load; false when it ended the program.
    bool load();
    void show(int showCommand);
    // Delivers events until the window closes or a run-time error ends the program; returns
    // the exit status.
    int run();
    // Set once a run-time error has ended the program.
    std::optional<int> exitStatus() const { return exitStatus_; }
    // The beeps of the ticks one WM_TIMER delivers sound as one through host.
    void soundBeepsThrough(Win32Host& host) { beeps_ = &host; }

private:
    static constexpr int firstLabelId = 100;
    static constexpr UINT_PTR firstTimerId = 1;
    static constexpr int firstHotkeyId = 1;

    // A registered chord and the two labels it clicks.
    struct Hotkey {
        UniqueHotkey registration;
        const Win32Label* first;
        const Win32Label* second;
    };

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void onCommand(WPARAM wParam);
    void onHotkey(WPARAM id);
    LRESULT onControlColour(HDC dc, HWND control);
    void onEraseBackground(HDC dc);
    void onTimer(UINT_PTR id);
    void onDpiChanged(int dpi, const RECT& suggested);
    void onSettingChange(WPARAM wParam);
    LRESULT onContextMenu(WPARAM wParam, LPARAM lParam);

    void onDestroy();

    // A click on the label when it is shown: hidden ones take no clicks.
    void click(const Win32Label& label);
    void dispatch(const EventHandler& handler);
    // The background set during an event, once the event is over (background_repaint.h).
    void paintBackground();
    void endProgram(const RuntimeError& error);
    Win32Label* labelById(int id) const;
    const Win32Label* ownLabel(const Label& label) const;

    HINSTANCE instance_;
    std::string name_;
    std::string programName_;
    std::wstring className_;
    std::wstring closeCommand_;
    const Clock& clock_;
    DpiFunctions dpiFunctions_;
    int dpi_ = 96;
    BYTE fontQuality_;
    Colour background_;
    UniqueBrush backgroundBrush_;
    UniqueIcon largeIcon_;
    UniqueIcon smallIcon_;
    EventHandler load_;
    std::optional<int> exitStatus_;
    // An event or a catch-up of ticks is running, and the background it set is still to be
    // painted.
    bool dispatching_ = false;
    bool catchingUp_ = false;
    bool backgroundChanged_ = false;
    std::vector<std::unique_ptr<Win32Label>> labels_;
    TimerQueue tickQueue_;
    std::vector<std::unique_ptr<Win32Timer>> timers_;
    Win32Host* beeps_ = nullptr;
    // Given back on WM_DESTROY, while the window still exists, as is the hold's timer.
    std::vector<Hotkey> hotkeys_;
    std::optional<HeldHotkeys> heldHotkeys_;
    // Ends on WM_DESTROY too, while the window still exists.
    std::optional<TopmostGuard> topmostGuard_;
    // The destructor destroys it after the controls on it and before unregistering its class;
    // the brush and icons it uses outlive it.
    UniqueWindow window_;
};

}  // namespace sayac::win32
