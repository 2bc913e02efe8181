// SPDX-License-Identifier: MIT
#pragma once

// The stacking of the root's children, on an X connection of the program's own beside Qt's: its
// events (a window created, mapped, restacked, ...) are read in Qt's event loop when its socket
// has some, so each costs one wake-up of the program's thread and none of Qt's own event thread;
// and the requests about the stacking (the list of the root's children, a raise) go on it too,
// so that their sequence numbers order them among its events.

#include "twin_rules.h"

#include <QSocketNotifier>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace sayac::qt {

class StackingConnection {
public:
    // Given each event of the root's substructure as xcb has it: its type and the event.
    using Listener = std::function<void(int type, const void* event)>;

    // To the display Qt is on, with the root of its first screen; nullptr when it cannot connect.
    static std::unique_ptr<StackingConnection> open(Listener listener);

    StackingConnection(xcb_connection_t* connection, std::uint32_t root, Listener listener);
    StackingConnection(const StackingConnection&) = delete;
    StackingConnection& operator=(const StackingConnection&) = delete;
    ~StackingConnection();

    std::uint32_t root() const { return root_; }
    // Whether the root's substructure is followed.
    void follow(bool followed);

    // The root's children as they are stacked, the lowest first, with the low 16 bits of the
    // sequence number of the request that listed them: events with an earlier one happened
    // before.
    struct Children {
        std::vector<twin::Sibling> lowestFirst;
        std::uint16_t sequence = 0;
    };
    Children rootChildren();
    // Puts an unmanaged window above all its siblings.
    void raise(std::uint32_t window);
    // Hands the listener what has come, also what xcb took in while it waited for an answer,
    // of which the socket says nothing.
    void deliver();

private:
    xcb_connection_t* connection_;
    std::uint32_t root_;
    Listener listener_;
    QSocketNotifier readable_;
};

}  // namespace sayac::qt
