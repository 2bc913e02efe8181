// SPDX-License-Identifier: MIT
// damage_log WINDOW SECONDS
//
// Records for SECONDS the X DAMAGE events of WINDOW and of every window below it, one line each:
//   flush TIME DRAWABLE X Y W H
//   rect  TIME DRAWABLE X Y W H
// TIME is the server's millisecond timestamp of the event, X Y W H the damaged area in WINDOW's
// coordinates. Wine draws child controls into their top-level's X window, so WINDOW alone
// sees its labels; a toolkit that gives a control an X window of its own is covered by the walk.
// Each drawable has two damage objects:
// - "flush" is the NonEmpty level, cleared (DamageSubtract) as soon as its event is read. A
//   client's flush of drawing reaches the server as one run of requests, which the server
//   handles before it reads our subtract, so there is one such event per flush, however many
//   rectangles it holds (Qt puts each rectangle of a flushed region as a request of its own).
//   Flushes that follow one another closer than our round trip (well under a millisecond here)
//   count once. These are what "damage events per second" counts.
// - "rect" is the RawRectangles level: every rectangle of every drawing request, for telling
//   which control was drawn when.
// It stops early when WINDOW is destroyed.

#include "x_connection.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Offset {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

struct Tracked {
    xcb_drawable_t drawable;
    Offset offset;  // of the drawable in the watched window
    bool flushLevel;
};

// The window and all below it, each with its offset in the window.
void collect(const xwatch::Connection& x, xcb_window_t window, Offset offset,
             std::vector<std::pair<xcb_window_t, Offset>>& out)
{
    out.emplace_back(window, offset);
    xwatch::Owned<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), window), nullptr)};
    if (!tree) {
        return;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        xwatch::Owned<xcb_get_geometry_reply_t> geometry{
            xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), children[i]), nullptr)};
        if (geometry) {
            collect(
                x, children[i],
                {static_cast<std::int16_t>(offset.x + geometry->x), static_cast<std::int16_t>(offset.y + geometry->y)},
                out);
        }
    }
}

class DamageLog {
public:
    DamageLog(const xwatch::Connection& x, xcb_window_t window) : x_(x), window_(window)
    {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x_.get(), &xcb_damage_id);
        if (extension == nullptr || extension->present == 0) {
            throw xwatch::Failure("the X server has no DAMAGE extension");
        }
        damageEvent_ = extension->first_event + XCB_DAMAGE_NOTIFY;
        xwatch::Owned<xcb_damage_query_version_reply_t> version{xcb_damage_query_version_reply(
            x_.get(), xcb_damage_query_version(x_.get(), XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr)};
        if (!version) {
            throw xwatch::Failure("DAMAGE did not answer its version query");
        }
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_.get(), window, XCB_CW_EVENT_MASK, &mask);
        std::vector<std::pair<xcb_window_t, Offset>> windows;
        collect(x_, window_, {}, windows);
        for (const auto& [drawable, offset] : windows) {
            track(drawable, offset, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY, true);
            track(drawable, offset, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES, false);
        }
        xcb_flush(x_.get());
        std::printf("# window 0x%x, %zu drawables\n", window_, windows.size());
    }

    ~DamageLog()
    {
        for (const auto& entry : damages_) {
            xcb_damage_destroy(x_.get(), entry.first);
        }
        xcb_flush(x_.get());
    }

    DamageLog(const DamageLog&) = delete;
    DamageLog& operator=(const DamageLog&) = delete;

    // False once the window is gone.
    bool handle(const xcb_generic_event_t& event)
    {
        const int type = event.response_type & 0x7f;
        if (type == XCB_DESTROY_NOTIFY &&
            reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == window_) {
            return false;
        }
        if (type != damageEvent_) {
            return true;
        }
        const auto& damage = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
        const auto found = damages_.find(damage.damage);
        if (found == damages_.end()) {
            return true;
        }
        const Tracked& tracked = found->second;
        if (tracked.flushLevel) {
            xcb_damage_subtract(x_.get(), damage.damage, XCB_NONE, XCB_NONE);
            xcb_flush(x_.get());
        }
        std::printf("%s %u 0x%x %d %d %u %u\n", tracked.flushLevel ? "flush" : "rect", damage.timestamp,
                    tracked.drawable, damage.area.x + tracked.offset.x, damage.area.y + tracked.offset.y,
                    damage.area.width, damage.area.height);
        return true;
    }

private:
    void track(xcb_drawable_t drawable, Offset offset, std::uint8_t level, bool flushLevel)
    {
        const xcb_damage_damage_t damage = xcb_generate_id(x_.get());
        xcb_damage_create(x_.get(), damage, drawable, level);
        damages_.emplace(damage, Tracked{drawable, offset, flushLevel});
    }

    const xwatch::Connection& x_;
    xcb_window_t window_;
    int damageEvent_ = 0;
    std::map<xcb_damage_damage_t, Tracked> damages_;
};

int run(xcb_window_t window, int seconds)
{
    const xwatch::Connection x;
    DamageLog log{x, window};
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    const int fd = xcb_get_file_descriptor(x.get());
    while (Clock::now() < deadline) {
        while (xwatch::Owned<xcb_generic_event_t> event{xcb_poll_for_event(x.get())}) {
            if (!log.handle(*event)) {
                return 0;
            }
        }
        if (xcb_connection_has_error(x.get()) != 0) {
            throw xwatch::Failure("the X connection broke");
        }
        pollfd ready{fd, POLLIN, 0};
        poll(&ready, 1, 100);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: damage_log WINDOW SECONDS\n");
        return 2;
    }
    try {
        return run(static_cast<xcb_window_t>(std::stoul(argv[1], nullptr, 0)), std::stoi(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "damage_log: %s\n", e.what());
        return 2;
    }
}
