// SPDX-License-Identifier: MIT
// An unmanaged window with a window inside it that raises itself over every window the moment
// any of the root's children is configured, as another program that keeps itself on top might.
//   stacking_rival WAR_SECONDS QUIET_SECONDS
// Prints "ready WINDOW_ID" once it is mapped and on top. For WAR_SECONDS it answers every other
// window's ConfigureNotify with a raise; then it stops answering and, after a second's grace,
// counts for QUIET_SECONDS. It ends printing "war RAISED_OVER OWN_RAISES" and "quiet RAISED_OVER":
// how often another window was stacked directly over it in each time, and how often it raised
// itself. Exit status 1 without a display.

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

struct Free {
    void operator()(void* memory) const { std::free(memory); }
};

void raise(xcb_connection_t* c, xcb_window_t window)
{
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: stacking_rival WAR_SECONDS QUIET_SECONDS\n");
        return 2;
    }
    using namespace std::chrono;
    const auto war = duration_cast<steady_clock::duration>(duration<double>(std::stod(argv[1])));
    const auto quiet = duration_cast<steady_clock::duration>(duration<double>(std::stod(argv[2])));
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    xcb_connection_t* const c = connection.get();
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "stacking_rival: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t outer[] = {0xFF00FF, 1};  // magenta, override-redirect
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 60, 30, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, outer);
    const xcb_window_t inner = xcb_generate_id(c);
    const std::uint32_t innerBackground = 0x000000;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, inner, window, 10, 10, 40, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, &innerBackground);
    xcb_map_window(c, inner);
    xcb_map_window(c, window);
    const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &rootEvents);
    raise(c, window);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("ready %u\n", window);
    std::fflush(stdout);

    const auto start = steady_clock::now();
    const auto warEnd = start + war;
    const auto quietStart = warEnd + seconds(1);
    const auto end = quietStart + quiet;
    long overInWar = 0;
    long ownRaises = 0;
    long overInQuiet = 0;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (auto now = start; now < end; now = steady_clock::now()) {
        poll(&fd, 1, static_cast<int>(duration_cast<milliseconds>(end - now).count()) + 1);
        while (const std::unique_ptr<xcb_generic_event_t, Free> event{xcb_poll_for_event(c)}) {
            if ((event->response_type & 0x7F) != XCB_CONFIGURE_NOTIFY)
                continue;
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
            if (configure->window == window)
                continue;
            const auto at = steady_clock::now();
            const bool over = configure->above_sibling == window;
            if (at < warEnd) {
                overInWar += over ? 1 : 0;
                raise(c, window);
                ++ownRaises;
            } else if (at >= quietStart) {
                overInQuiet += over ? 1 : 0;
            }
        }
        if (xcb_connection_has_error(c))
            return 1;
    }
    std::printf("war %ld %ld\nquiet %ld\n", overInWar, ownRaises, overInQuiet);
    return 0;
}
