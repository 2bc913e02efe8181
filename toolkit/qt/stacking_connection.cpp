// SPDX-License-Identifier: MIT
#include "stacking_connection.h"

#include <xcb/xcb.h>

#include <pthread.h>
#include <sys/socket.h>

#include <span>

namespace sayac::qt {

// Runs a second X connection whose events a reader thread takes in, sifts and stores in kept_. A
// queued signal then has handOver pass them to the listener in the thread that made the object.
// follow turns the root's substructure events on and off, while rootChildren and raise send their
// requests over the same connection from the caller's thread. mutex_ guards kept_, and the watched
// window is an atomic, as both threads use them. The reader runs from construction until the
// destructor shuts the socket down.
std::unique_ptr<StackingConnection> StackingConnection::open(Listener listener)
{
    // The display Qt connected to: the same variable, read the same way.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, so the error has to be asked for and the
    // object still released.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return std::make_unique<StackingConnection>(connection, screen->root, std::move(listener));
}

StackingConnection::StackingConnection(xcb_connection_t* connection, std::uint32_t root, Listener listener)
    : connection_(connection), root_(root), listener_(std::move(listener))
{
    // Connected before the reader starts, so that its first signal is not lost. notices_ as the
    // context makes handOver run in the thread notices_ belongs to.
    QObject::connect(
        &notices_, &StackingNotices::received, &notices_, [this] { handOver(); }, Qt::QueuedConnection);
    // Started last, since read uses the other members from its first event on.
    reader_ = std::thread([this] { read(); });
}

// The reader waits inside xcb for the next event; a connection shut down wakes it with an error.
StackingConnection::~StackingConnection()
{
    // The order matters: the shutdown wakes the reader, the join waits until it has left xcb, and
    // only then may the connection it was using be freed.
    shutdown(xcb_get_file_descriptor(connection_), SHUT_RDWR);
    reader_.join();
    xcb_disconnect(connection_);
}

void StackingConnection::follow(bool followed)
{
    // The mask replaces whatever this connection had selected on the root, so 0 ends the events.
    // Masks are kept per client, and Qt's own selection stays as it is.
    const std::uint32_t events = followed ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : 0;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    // No reply is waited for here, so without the flush the request could stay in xcb's buffer.
    xcb_flush(connection_);
}

StackingConnection::Children StackingConnection::rootChildren()
{
    const xcb_query_tree_cookie_t cookie = xcb_query_tree(connection_, root_);
    const XcbOwned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, cookie, nullptr));
    Children children;
    // Events carry only the low 16 bits of the number, so the cut lets the two be compared. It is
    // set even when the query fails and the list stays empty.
    children.sequence = static_cast<std::uint16_t>(cookie.sequence);
    if (tree) {
        const std::span<const xcb_window_t> windows(
            xcb_query_tree_children(tree.get()), static_cast<std::size_t>(xcb_query_tree_children_length(tree.get())));
        // Asked all at once: one wait for all the answers. A window gone meanwhile has none.
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        cookies.reserve(windows.size());
        for (const xcb_window_t window : windows)
            cookies.push_back(xcb_get_window_attributes(connection_, window));
        for (std::size_t i = 0; i < windows.size(); ++i) {
            xcb_generic_error_t* error = nullptr;
            const XcbOwned<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection_, cookies[i], &error));
            const XcbOwned<xcb_generic_error_t> discarded(error);
            // A window that is mapped but hidden by an unmapped ancestor also counts as mapped.
            if (attributes)
                children.lowestFirst.push_back(
                    {windows[i], attributes->map_state != XCB_MAP_STATE_UNMAPPED, attributes->override_redirect != 0});
        }
    }
    return children;
}

void StackingConnection::raise(std::uint32_t window)
{
    // With no sibling given, "above" means the top of the whole stack.
    constexpr std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(connection_);
}

// Everything that has come is read in one go and handed on at most once. Errors come as events
// too: a raise of a window gone, which says nothing worth hearing.
void StackingConnection::read()
{
    pthread_setname_np(pthread_self(), "stacking");
    twin::EventSieve sieve;
    std::vector<XcbOwned<void>> passed;
    for (XcbOwned<xcb_generic_event_t> event{xcb_wait_for_event(connection_)}; event;
         event.reset(xcb_wait_for_event(connection_))) {
        // The outer loop blocks for one event; this one takes those xcb has queued already,
        // without reading the socket again, so a burst becomes one batch.
        for (; event; event.reset(xcb_poll_for_queued_event(connection_))) {
            // The top bit marks an event another client sent with SendEvent; cleared, it leaves
            // the plain type.
            const int type = event->response_type & ~0x80;
            if (type == 0)
                continue;
            if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
                // Relaxed order is enough because the window's number stands alone: no other data
                // is published with it.
                if (!sieve.passes({configure->window, configure->above_sibling, configure->override_redirect != 0},
                                  watched_.load(std::memory_order_relaxed)))
                    continue;
            } else {
                sieve.passOther();
            }
            passed.push_back(std::move(event));
        }
        if (passed.empty())
            continue;
        const std::scoped_lock lock(mutex_);
        // If events were still waiting, a signal is on its way already and its handOver will take
        // these too. Three batches before the event loop runs thus cost one call.
        const bool waiting = !kept_.empty();
        std::ranges::move(passed, std::back_inserter(kept_));
        passed.clear();
        if (!waiting)
            emit notices_.received();
    }
}

void StackingConnection::handOver()
{
    std::vector<XcbOwned<void>> events;
    {
        const std::scoped_lock lock(mutex_);
        // The swap keeps the lock short: the listener runs without it, so the reader can go on
        // storing meanwhile.
        events.swap(kept_);
    }
    // The events are freed when this function returns, so the listener must copy what it wants to
    // keep.
    for (const XcbOwned<void>& event : events)
        listener_(static_cast<const xcb_generic_event_t*>(event.get())->response_type & ~0x80, event.get());
}

}  // namespace sayac::qt

#include "moc_stacking_connection.cpp"
