// SPDX-License-Identifier: MIT
#pragma once

// Puts a topmost window back at the top of the topmost band when another program's topmost
// window comes above it (a game that makes itself topmost and takes the foreground), without
// activating it: the game keeps the keyboard.
//
// Windows reports a change of the foreground (EVENT_SYSTEM_FOREGROUND), a restack
// (EVENT_OBJECT_REORDER) and a new window (EVENT_OBJECT_CREATE), and each runs the check at once.
// Wine 8 reports only the new window, and before its maker has made it topmost: neither
// SetForegroundWindow nor SetWindowPos is reported there, and nowhere is a restack by the
// window that is the foreground already promised a report. So an event also starts a watch that
// checks again every half second for as long as another program's topmost window is shown over
// ours (a minimised one too: it comes back unreported), which puts ours back within a second;
// one beside ours, such as a taskbar, keeps no watch running. With no
// such window shown, or ours not topmost, the watch ends and nothing wakes the program. Under
// Wine 8 a window that was there already and turns topmost goes unseen until a window is next
// made anywhere.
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

    // The window is topmost and shown: the program put it there and it is its to keep.
    bool guarding() const;
    bool counts(HWND other) const;
    bool overlaps(HWND other) const;
    void watch(bool on);

    HWND window_;
    std::wstring className_;
    UniqueWinEventHook foregroundHook_;
    UniqueWinEventHook createHook_;
    UniqueWinEventHook reorderHook_;
    bool watching_ = false;
};

}  // namespace sayac::win32
