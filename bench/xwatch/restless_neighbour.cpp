// SPDX-License-Identifier: MIT
// restless_neighbour [--period MS]
//
// A neighbour on the desktop that never sits still: one ordinary managed window of its own that
// it moves and resizes every MS milliseconds (100 unless told), back and forth by 10 px, through
// the window manager as any program does, so that each step is a ConfigureNotify on the root.
// It takes no input focus. Prints "ready WINDOW_ID" once the window is mapped, then runs until
// it is ended (SIGTERM). The steps keep to a fixed grid of the monotonic clock, so a late step
// does not shift the ones after it.

#include "x_connection.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Place {
    std::uint32_t x, y, width, height;
};

// Away from where the program sits, and below a fullscreen game, which openbox keeps above it.
constexpr std::array<Place, 2> places{Place{960, 560, 200, 150}, Place{970, 570, 210, 160}};

xcb_window_t createWindow(const xwatch::Connection& x)
{
    xcb_connection_t* c = x.get();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    const Place& first = places[0];
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x.root(), static_cast<std::int16_t>(first.x),
                      static_cast<std::int16_t>(first.y), static_cast<std::uint16_t>(first.width),
                      static_cast<std::uint16_t>(first.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const std::string name = "restless neighbour";
    const char wmClass[] = "neighbour\0RestlessNeighbour";
    // WM_HINTS with InputHint false, and a user time of 0: the window manager gives it no focus,
    // at its map or later.
    const std::uint32_t hints[] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::uint32_t userTime = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(name.size()), name.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass,
                        wmClass);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, xwatch::atom(x, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32,
                        1, &userTime);
    xcb_map_window(c, window);
    xcb_flush(c);
    return window;
}

void waitMapped(const xwatch::Connection& x, xcb_window_t window)
{
    for (;;) {
        const auto event = x.waitEvent();
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
            reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->window == window) {
            return;
        }
    }
}

int run(std::chrono::milliseconds period)
{
    const xwatch::Connection x;
    const xcb_window_t window = createWindow(x);
    waitMapped(x, window);
    std::printf("ready 0x%x\n", window);
    std::fflush(stdout);

    const int fd = xcb_get_file_descriptor(x.get());
    auto next = Clock::now() + period;
    for (std::size_t step = 1;; ++step) {
        // Sleep to the next step, reading (and dropping) the window's own notifications meanwhile.
        for (auto now = Clock::now(); now < next; now = Clock::now()) {
            pollfd ready{fd, POLLIN, 0};
            poll(&ready, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count()));
            while (xwatch::Owned<xcb_generic_event_t> event{xcb_poll_for_event(x.get())}) {
            }
            if (xcb_connection_has_error(x.get()) != 0) {
                throw xwatch::Failure("the X connection broke");
            }
        }
        const Place& place = places[step % places.size()];
        const std::uint32_t values[] = {place.x, place.y, place.width, place.height};
        xcb_configure_window(
            x.get(), window,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        xcb_flush(x.get());
        next += period;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        std::chrono::milliseconds period{100};
        if (argc == 3 && std::strcmp(argv[1], "--period") == 0) {
            period = std::chrono::milliseconds{std::stoi(argv[2])};
        } else if (argc != 1) {
            throw xwatch::Failure("usage: restless_neighbour [--period MS]");
        }
        if (period.count() <= 0) {
            throw xwatch::Failure("the period must be at least 1 ms");
        }
        return run(period);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "restless_neighbour: %s\n", failure.what());
        return 1;
    }
}
