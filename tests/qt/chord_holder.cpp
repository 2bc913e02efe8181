// SPDX-License-Identifier: MIT
// Another X client that holds a chord: grabs Ctrl+Shift+F<N> on the root window with every
// combination of CapsLock and NumLock, as a program with a global shortcut does, prints "ready"
// and keeps the grabs until it is ended. With "numlock" or "plain" it grabs only that variant;
// with "keycode K", Ctrl+Shift and the key K, whatever keysym it makes.
//   chord_holder N [numlock|plain]
//   chord_holder keycode K
// Exit status 1 when the chord cannot be had or there is no display.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace {

struct Free {
    void operator()(void* memory) const { std::free(memory); }
};

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

struct KeySymbolsRelease {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

}  // namespace

int main(int argc, char* argv[])
{
    constexpr std::uint16_t capsLock = XCB_MOD_MASK_LOCK;
    constexpr std::uint16_t numLock = XCB_MOD_MASK_2;
    const bool byKeycode = argc == 3 && std::string_view(argv[1]) == "keycode";
    const std::string_view only = argc == 3 && !byKeycode ? argv[2] : "";
    std::vector<std::uint16_t> variants{0, capsLock, numLock, capsLock | numLock};
    if (only == "numlock")
        variants = {numLock};
    else if (only == "plain")
        variants = {0};
    const int functionKey = argc >= 2 && !byKeycode ? std::atoi(argv[1]) : 0;
    const int givenKeycode = byKeycode ? std::atoi(argv[2]) : 0;
    if (byKeycode ? givenKeycode < 8 || givenKeycode > 255
                  : functionKey < 1 || functionKey > 24 || argc > 3 || (argc == 3 && variants.size() != 1)) {
        std::fprintf(stderr, "usage: chord_holder N [numlock|plain]  (N from 1 to 24, for Ctrl+Shift+FN)\n"
                             "       chord_holder keycode K  (K from 8 to 255)\n");
        return 2;
    }
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get())) {
        std::fprintf(stderr, "chord_holder: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    auto keycode = static_cast<xcb_keycode_t>(givenKeycode);
    if (!byKeycode) {
        const std::unique_ptr<xcb_key_symbols_t, KeySymbolsRelease> symbols(xcb_key_symbols_alloc(connection.get()));
        const xcb_keysym_t keysym = 0xFFBE + static_cast<xcb_keysym_t>(functionKey - 1);  // XK_F1, XK_F2, ...
        const std::unique_ptr<xcb_keycode_t, Free> keycodes(xcb_key_symbols_get_keycode(symbols.get(), keysym));
        if (!keycodes || *keycodes == XCB_NO_SYMBOL) {
            std::fprintf(stderr, "chord_holder: no key for F%d\n", functionKey);
            return 1;
        }
        keycode = *keycodes;
    }
    const std::uint16_t chord = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
    for (const std::uint16_t locks : variants) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(connection.get(), 0, root, static_cast<std::uint16_t>(chord | locks), keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (const std::unique_ptr<xcb_generic_error_t, Free> error(xcb_request_check(connection.get(), cookie));
            error) {
            std::fprintf(stderr, "chord_holder: Ctrl+Shift and key %d are held by another client\n", keycode);
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // The grabs last as long as the connection; the presses they bring are dropped.
    while (const std::unique_ptr<xcb_generic_event_t, Free> event{xcb_wait_for_event(connection.get())})
        ;
    return 0;
}
