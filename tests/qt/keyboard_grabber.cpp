// SPDX-License-Identifier: MIT
// Another X client that takes the whole keyboard, as some fullscreen games do: maps a window,
// grabs the keyboard on it (XGrabKeyboard), prints "ready" and then "press KEYCODE" for every
// key press the grab brings it. A line "release" on its standard input gives the keyboard back
// and prints "released"; the window stays until the end of its input or SIGTERM.
//   keyboard_grabber
// Exit status 1 when there is no display or the keyboard cannot be had.

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

struct Free {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// The window manager maps the window in its own time; a grab before that is refused as not
// viewable.
bool grabKeyboard(xcb_connection_t* connection, xcb_window_t window)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const Owned<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(
            connection,
            xcb_grab_keyboard(connection, 0, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr));
        if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

int main()
{
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t* const x = connection.get();
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "keyboard_grabber: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;

    const xcb_window_t window = xcb_generate_id(x);
    const std::array<std::uint32_t, 2> values{screen->black_pixel, XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 700, 100, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values.data());
    const std::string name = "keyboard_grabber";
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(name.size()), name.data());
    xcb_map_window(x, window);
    xcb_flush(x);
    if (!grabKeyboard(x, window)) {
        std::fprintf(stderr, "keyboard_grabber: the keyboard cannot be had\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::array<pollfd, 2> watched{{{xcb_get_file_descriptor(x), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}}};
    std::string input;
    for (;;) {
        // xcb may have read events already while it waited for a reply; poll() would not see them.
        while (const Owned<xcb_generic_event_t> event{xcb_poll_for_event(x)}) {
            if ((event->response_type & ~0x80) == XCB_KEY_PRESS) {
                std::printf("press %d\n", reinterpret_cast<const xcb_key_press_event_t*>(event.get())->detail);
                std::fflush(stdout);
            }
        }
        if (xcb_connection_has_error(x) || poll(watched.data(), watched.size(), -1) < 0)
            return 1;
        if (watched[1].revents == 0)
            continue;
        std::array<char, 256> chunk{};
        const ssize_t got = read(STDIN_FILENO, chunk.data(), chunk.size());
        if (got <= 0)
            return 0;
        input.append(chunk.data(), static_cast<std::size_t>(got));
        for (std::size_t end = input.find('\n'); end != std::string::npos; end = input.find('\n')) {
            if (input.substr(0, end) == "release") {
                xcb_ungrab_keyboard(x, XCB_CURRENT_TIME);
                xcb_flush(x);
                std::printf("released\n");
                std::fflush(stdout);
            }
            input.erase(0, end + 1);
        }
    }
}
