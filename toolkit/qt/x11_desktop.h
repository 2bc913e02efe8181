// SPDX-License-Identifier: MIT
#pragma once

// The desktop as the window manager describes it on the X root window: which window is active,
// the states of a window, where it is on screen; and the few requests the program makes of it.
// Every request about another client's window may find that window gone: it then answers
// "nothing" and leaves no error for Qt to report.

#include <QRect>
#include <QtGui/qwindowdefs.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

struct xcb_connection_t;

namespace sayac::qt {

class X11Desktop {
public:
    // On Qt's own X connection, the root of the screen that window is on; nullptr off X11.
    static std::unique_ptr<X11Desktop> ofWindow(WId window);

    // The desktop of the screen that window is on; its root is 0 when the window is not there.
    X11Desktop(xcb_connection_t* connection, std::uint32_t window);
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    xcb_connection_t* connection() const { return connection_; }
    std::uint32_t root() const { return root_; }
    std::uint32_t activeWindowAtom() const { return activeWindow_; }
    std::uint32_t stateAtom() const { return state_; }

    // _NET_ACTIVE_WINDOW; 0 when none.
    std::uint32_t activeWindow() const;
    bool isFullscreen(std::uint32_t window) const { return hasState(window, fullscreen_); }
    bool demandsAttention(std::uint32_t window) const { return hasState(window, demandsAttention_); }
    // The window's own area in root coordinates.
    std::optional<QRect> placeOnScreen(std::uint32_t window) const;
    // The child of the root that holds the window: its window manager's frame, or the window
    // itself; 0 once it is gone.
    std::uint32_t topLevelOf(std::uint32_t window) const;
    bool isMapped(std::uint32_t window) const;
    // The atom of that name, made if the server has none yet; 0 when it cannot be.
    std::uint32_t atom(std::string_view name) const;

    // Adds events of this connection's to those it already selects on the window, or takes them
    // away again; the other clients' selections are their own.
    void selectEvents(std::uint32_t window, std::uint32_t mask, bool selected) const;
    // Asks the window manager to take the attention state off one of this program's windows.
    void declineAttention(std::uint32_t window) const;
    // Asks for one of this program's windows at that place; the window manager reads it by the
    // window's gravity.
    void moveTo(std::uint32_t window, QPoint place) const;

private:
    bool hasState(std::uint32_t window, std::uint32_t state) const;

    xcb_connection_t* connection_;
    std::uint32_t root_ = 0;
    std::uint32_t activeWindow_ = 0;
    std::uint32_t state_ = 0;
    std::uint32_t fullscreen_ = 0;
    std::uint32_t demandsAttention_ = 0;
};

}  // namespace sayac::qt
