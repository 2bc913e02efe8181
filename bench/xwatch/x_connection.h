// SPDX-License-Identifier: MIT
#pragma once

// What both watchers share: the display connection and xcb's malloc'ed replies as owned
// handles, and a failure that ends the tool with a message.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace xwatch {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Replies and events come from xcb's malloc.
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Connection {
public:
    Connection()
    {
        int screenNumber = 0;
        handle.reset(xcb_connect(nullptr, &screenNumber));
        if (xcb_connection_has_error(handle.get()) != 0) {
            throw Failure("cannot open the X display");
        }
        auto it = xcb_setup_roots_iterator(xcb_get_setup(handle.get()));
        for (int i = 0; i < screenNumber; ++i) {
            xcb_screen_next(&it);
        }
        rootWindow = it.data->root;
    }

    xcb_connection_t* get() const { return handle.get(); }
    xcb_window_t root() const { return rootWindow; }

    // Blocks; a broken connection is a failure, never a null event.
    Owned<xcb_generic_event_t> waitEvent() const
    {
        Owned<xcb_generic_event_t> event{xcb_wait_for_event(handle.get())};
        if (!event) {
            throw Failure("the X connection broke");
        }
        return event;
    }

private:
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> handle;
    xcb_window_t rootWindow = XCB_NONE;
};

// The text of a string property (WM_NAME, _NET_WM_NAME, WM_CLASS), empty when unset.
inline std::string textProperty(const Connection& x, xcb_window_t window, xcb_atom_t property)
{
    Owned<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        x.get(), xcb_get_property(x.get(), 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr)};
    if (!reply) {
        return {};
    }
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return {data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

inline xcb_atom_t atom(const Connection& x, const std::string& name)
{
    Owned<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
        x.get(), xcb_intern_atom(x.get(), 1, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr)};
    return reply ? reply->atom : XCB_NONE;
}

}  // namespace xwatch
