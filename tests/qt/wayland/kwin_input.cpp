// SPDX-License-Identifier: MIT
// Input for a headless KWin, whose seat has no pointer of its own: through KWin's fake input
// protocol, which the compositor passes on as a mouse's and a keyboard's. The seat has a pointer
// only while a fake input client is connected, and each one that goes takes the pointer from
// every client, so a session keeps this one running for as long as it lasts.
//   kwin_input
// Prints "ready" once the seat has a pointer, then takes commands on standard input, one a line,
// and prints "done" once the compositor has each:
//   move X Y             the pointer to X,Y in the compositor's logical pixels
//   by DX DY             the pointer by DX,DY, as a mouse moves it (KWin tells clients how far
//                        only for such moves)
//   press N, release N   button N: 1 left, 2 middle, 3 right
//   key CODE             the key with that evdev code, pressed and released
// Runs until the compositor goes (or SIGTERM); the end of standard input ends only the commands.
// Status 1 without a compositor, without the protocol (KWin shows it only to clients it trusts,
// or to all with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1) or when the seat takes no pointer, 2 for
// a bad command.

#include "command_loop.h"
#include "wayland_handles.h"

#include <fake-input-client-protocol.h>
#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using Display = Owned<wl_display, wl_display_disconnect>;
using Registry = Owned<wl_registry, wl_registry_destroy>;
using Seat = Owned<wl_seat, wl_seat_release>;
// The protocol has no destroy request: the device goes with the connection.
using FakeInput = Owned<org_kde_kwin_fake_input, org_kde_kwin_fake_input_destroy>;

// Absolute motion and keys.
constexpr std::uint32_t fakeInputVersion = 4;

struct Globals {
    Seat seat;
    FakeInput input;
    std::uint32_t capabilities = 0;
};

void bind(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto& globals = *static_cast<Globals*>(data);
    const std::string_view is = interface;
    if (is == wl_seat_interface.name && !globals.seat)
        globals.seat.reset(
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u))));
    else if (is == org_kde_kwin_fake_input_interface.name && version >= fakeInputVersion)
        globals.input.reset(static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, fakeInputVersion)));
}

constexpr wl_registry_listener registryListener{
    .global = bind,
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};
constexpr wl_seat_listener seatListener{
    .capabilities = [](void* data, wl_seat*, std::uint32_t caps) { static_cast<Globals*>(data)->capabilities = caps; },
    .name = [](void*, wl_seat*, const char*) {},
};

std::optional<int> signedNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// One command line; false when it is none of them.
bool run(org_kde_kwin_fake_input* input, std::string_view line)
{
    std::istringstream words{std::string(line)};
    std::string verb, first, second, rest;
    words >> verb >> first >> second >> rest;
    const auto a = number(first), b = number(second);
    if (verb == "move" && a && b && rest.empty()) {
        org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(static_cast<int>(*a)),
                                                        wl_fixed_from_int(static_cast<int>(*b)));
    } else if (const auto dx = signedNumber(first), dy = signedNumber(second);
               verb == "by" && dx && dy && rest.empty()) {
        org_kde_kwin_fake_input_pointer_motion(input, wl_fixed_from_int(*dx), wl_fixed_from_int(*dy));
    } else if ((verb == "press" || verb == "release") && a && *a >= 1 && *a <= 3 && second.empty()) {
        constexpr std::uint32_t codes[] = {BTN_LEFT, BTN_MIDDLE, BTN_RIGHT};
        org_kde_kwin_fake_input_button(
            input, codes[*a - 1], verb == "press" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (verb == "key" && a && second.empty()) {
        org_kde_kwin_fake_input_keyboard_key(input, *a, WL_KEYBOARD_KEY_STATE_PRESSED);
        org_kde_kwin_fake_input_keyboard_key(input, *a, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char*[])
{
    if (argc != 1) {
        std::fprintf(stderr, "usage: kwin_input\n");
        return 2;
    }
    const Display display(wl_display_connect(nullptr));
    if (!display) {
        std::fprintf(stderr, "kwin_input: no Wayland compositor\n");
        return 1;
    }
    Globals globals;
    const Registry registry(wl_display_get_registry(display.get()));
    wl_registry_add_listener(registry.get(), &registryListener, &globals);
    wl_display_roundtrip(display.get());
    if (!globals.seat || !globals.input) {
        std::fprintf(stderr, "kwin_input: the compositor lacks a seat or %s %u\n",
                     org_kde_kwin_fake_input_interface.name, fakeInputVersion);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(globals.input.get(), "sayacomanya tests", "a player's input in a test");
    wl_seat_add_listener(globals.seat.get(), &seatListener, &globals);
    for (int round = 0; round < 10 && !(globals.capabilities & WL_SEAT_CAPABILITY_POINTER); ++round)
        if (wl_display_roundtrip(display.get()) < 0)
            break;
    if (!(globals.capabilities & WL_SEAT_CAPABILITY_POINTER)) {
        std::fprintf(stderr, "kwin_input: the seat took no pointer (capabilities %u)\n", globals.capabilities);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return serveCommands(display.get(), "kwin_input",
                         [&](std::string_view line) { return run(globals.input.get(), line); });
}
