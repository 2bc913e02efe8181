// SPDX-License-Identifier: MIT
#pragma once

// The stacking of the root's children, on an X connection of the program's own beside Qt's. Its
// events (a window created, mapped, restacked, ...) are read by a thread of its own, which hands
// on to Qt's event loop only those that can tell the keeper something (twin::EventSieve): another
// program's window that only moves or resizes itself again and again costs that small thread a
// wake-up and the program's thread, and Qt's event thread, none. The requests about the stacking
// (the list of the root's children, a raise) go on it too, so that their sequence numbers order
// them among its events.

#include "twin_rules.h"
#include "xcb/xcb_support.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct xcb_connection_t;

namespace sayac::qt {

// Emitted by the reader thread, heard in the thread that made the connection.
class StackingNotices : public QObject {
    Q_OBJECT
signals:
    void received();
};

class StackingConnection {
public:
    // Given, in Qt's event loop, each event of the root's substructure that passes the sieve, as
    // xcb has it: its type and the event.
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
    // The window whose every move and resize is handed on (0: none).
    void watchPlaceOf(std::uint32_t window) { watched_.store(window, std::memory_order_relaxed); }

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

private:
    // The reader thread's loop, until the connection ends.
    void read();
    // In Qt's event loop: what the reader has kept, to the listener.
    void handOver();

    xcb_connection_t* connection_;
    std::uint32_t root_;
    Listener listener_;
    std::atomic<std::uint32_t> watched_{0};
    std::mutex mutex_;
    // The events passed on, under mutex_.
    std::vector<XcbOwned<void>> kept_;
    StackingNotices notices_;
    std::thread reader_;
};

}  // namespace sayac::qt
