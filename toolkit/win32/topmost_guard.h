#pragma once

// Puts a topmost window back at the top of the topmost band when another program's topmost
// window comes above it (a game that makes itself topmost and takes the foreground), without
// activating it: the game keeps the keyboard.
//
// Windows reports a change of the foreground, a restack and a new window as WinEvents, and each
// runs the check at once. Wine 8 reports only the new window, and that before its maker has
// made it topmost; nor does any system promise a report when the foreground window restacks
// itself. So an event also starts a watch that checks again every half second for as long as
// another program's topmost window is shown (a minimised one too: it comes back unreported),
// which puts ours back within a second. With no such window shown the watch ends and nothing
// wakes the program. What goes unseen under Wine 8 is a window that was there already and
// turns topmost while no window is made anywhere, until the next one is.
//
// Windows of our own process (its menu, its error box) and of our own class (another copy of
// the program) never count, so two copies never raise themselves in turn; nor do menus, which
// close by themselves. A WinEvent callback has no user pointer and runs on the thread that set
// the hook: it finds the guard through a property of the window among that thread's windows.

#include "handles.h"

#include <string>

namespace sayac::win32 {

class TopmostGuard {
public:
    // Watches over window, which it takes to be topmost only while WS_EX_TOPMOST says so; a
    // hook the system refuses is done without. Must go while the window still exists.
    explicit TopmostGuard(HWND window);
    ~TopmostGuard();
    TopmostGuard(const TopmostGuard&) = delete;
    TopmostGuard& operator=(const TopmostGuard&) = delete;

    // Raises the window above every other program's topmost window that is above it, and
    // watches while there is one.
    void check();

private:
    static void CALLBACK onWinEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD thread,
                                    DWORD time);
    static BOOL CALLBACK answerEvent(HWND window, LPARAM unused);
    static void CALLBACK onWatchTimer(HWND window, UINT message, UINT_PTR id, DWORD time);

    bool counts(HWND other) const;
    void watch(bool on);

    HWND window_;
    std::wstring className_;
    UniqueWinEventHook foregroundHook_;
    UniqueWinEventHook createHook_;
    UniqueWinEventHook reorderHook_;
    bool watching_ = false;
};

}  // namespace sayac::win32
