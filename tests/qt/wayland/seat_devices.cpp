// SPDX-License-Identifier: MIT
// Gives the compositor's seat a pointer and a keyboard for as long as it runs, and moves the
// pointer on request: a headless compositor has no input devices, so its seat offers clients
// neither, and the input its own seat commands make (sway's `seat seat0 cursor ...`) reaches
// nobody. The devices come from the virtual pointer and virtual keyboard protocols, so their
// input goes through the compositor's seat as a mouse's would. The keyboard sends nothing.
//   seat_devices WIDTH HEIGHT     WIDTH x HEIGHT: the size of the compositor's output layout
// Prints "ready" once the seat has both devices, then takes commands on standard input, one a
// line, and prints "done" once the compositor has each:
//   move X Y             the pointer to X,Y of the layout
//   press N, release N   button N: 1 left, 2 middle, 3 right
// Runs until the compositor goes (or SIGTERM); the end of standard input ends only the commands.
// Status 1 without a compositor, without either protocol or when the seat does not take them,
// 2 for a bad argument or command.

#include "command_loop.h"
#include "wayland_handles.h"

#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// The two protocols' requests, as they define them (the interfaces are defined before the
// tables that name them).
extern const wl_interface virtualPointer, virtualKeyboard;
const wl_interface* noTypes[5] = {};
const wl_interface* pointerTypes[] = {&wl_seat_interface, &virtualPointer};
const wl_interface* keyboardTypes[] = {&wl_seat_interface, &virtualKeyboard};

const wl_message pointerRequests[] = {
    {"motion", "uff", noTypes},   {"motion_absolute", "uuuuu", noTypes},
    {"button", "uuu", noTypes},   {"axis", "uuf", noTypes},
    {"frame", "", noTypes},       {"axis_source", "u", noTypes},
    {"axis_stop", "uu", noTypes}, {"axis_discrete", "uufi", noTypes},
    {"destroy", "", noTypes},
};
enum PointerRequest : std::uint32_t { MotionAbsolute = 1, Button = 2, Frame = 4, DestroyPointer = 8 };
const wl_interface virtualPointer{"zwlr_virtual_pointer_v1", 1, 9, pointerRequests, 0, nullptr};
const wl_message pointerManagerRequests[] = {{"create_virtual_pointer", "?on", pointerTypes}, {"destroy", "", noTypes}};
const wl_interface pointerManager{"zwlr_virtual_pointer_manager_v1", 1, 2, pointerManagerRequests, 0, nullptr};
constexpr std::uint32_t DestroyPointerManager = 1;

const wl_message keyboardRequests[] = {
    {"keymap", "uhu", noTypes}, {"key", "uuu", noTypes}, {"modifiers", "uuuu", noTypes}, {"destroy", "", noTypes}};
const wl_interface virtualKeyboard{"zwp_virtual_keyboard_v1", 1, 4, keyboardRequests, 0, nullptr};
constexpr std::uint32_t DestroyKeyboard = 3;
const wl_message keyboardManagerRequests[] = {{"create_virtual_keyboard", "on", keyboardTypes}};
const wl_interface keyboardManager{"zwp_virtual_keyboard_manager_v1", 1, 1, keyboardManagerRequests, 0, nullptr};

template <std::uint32_t opcode>
void destroyWith(wl_proxy* proxy)
{
    wl_proxy_marshal_flags(proxy, opcode, nullptr, wl_proxy_get_version(proxy), WL_MARSHAL_FLAG_DESTROY);
}

using Display = Owned<wl_display, wl_display_disconnect>;
using Registry = Owned<wl_registry, wl_registry_destroy>;
using Seat = Owned<wl_seat, wl_seat_release>;
using PointerManager = Owned<wl_proxy, destroyWith<DestroyPointerManager>>;
using KeyboardManager = Owned<wl_proxy, wl_proxy_destroy>;  // it has no destroy request
using Pointer = Owned<wl_proxy, destroyWith<DestroyPointer>>;
using Keyboard = Owned<wl_proxy, destroyWith<DestroyKeyboard>>;

struct Globals {
    Seat seat;
    PointerManager pointers;
    KeyboardManager keyboards;
    std::uint32_t capabilities = 0;
};

void bind(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto& globals = *static_cast<Globals*>(data);
    const std::string_view is = interface;
    if (is == wl_seat_interface.name && !globals.seat)
        globals.seat.reset(
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u))));
    else if (is == pointerManager.name)
        globals.pointers.reset(static_cast<wl_proxy*>(wl_registry_bind(registry, name, &pointerManager, 1)));
    else if (is == keyboardManager.name)
        globals.keyboards.reset(static_cast<wl_proxy*>(wl_registry_bind(registry, name, &keyboardManager, 1)));
}

constexpr wl_registry_listener registryListener{
    .global = bind,
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};
constexpr wl_seat_listener seatListener{
    .capabilities = [](void* data, wl_seat*, std::uint32_t caps) { static_cast<Globals*>(data)->capabilities = caps; },
    .name = [](void*, wl_seat*, const char*) {},
};

std::uint32_t now()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class Mouse {
public:
    Mouse(wl_proxy* device, std::uint32_t layoutWidth, std::uint32_t layoutHeight)
        : pointer(device), width(layoutWidth), height(layoutHeight)
    {
    }

    // One command line; false when it is none of them.
    bool run(std::string_view line)
    {
        std::istringstream words{std::string(line)};
        std::string verb, first, second, rest;
        words >> verb >> first >> second >> rest;
        const auto a = number(first), b = number(second);
        if (verb == "move" && a && b && rest.empty() && *a < width && *b < height) {
            wl_proxy_marshal_flags(pointer, MotionAbsolute, nullptr, 1, 0, now(), *a, *b, width, height);
        } else if ((verb == "press" || verb == "release") && a && *a >= 1 && *a <= 3 && second.empty()) {
            constexpr std::uint32_t codes[] = {BTN_LEFT, BTN_MIDDLE, BTN_RIGHT};
            wl_proxy_marshal_flags(pointer, Button, nullptr, 1, 0, now(), codes[*a - 1],
                                   verb == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                   : WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            return false;
        }
        wl_proxy_marshal_flags(pointer, Frame, nullptr, 1, 0);
        return true;
    }

private:
    wl_proxy* pointer;
    std::uint32_t width, height;
};

}  // namespace

int main(int argc, char* argv[])
{
    const auto width = argc == 3 ? number(argv[1]) : std::nullopt;
    const auto height = argc == 3 ? number(argv[2]) : std::nullopt;
    if (!width || !height || *width == 0 || *height == 0) {
        std::fprintf(stderr, "usage: seat_devices WIDTH HEIGHT\n");
        return 2;
    }
    const Display display(wl_display_connect(nullptr));
    if (!display) {
        std::fprintf(stderr, "seat_devices: no Wayland compositor\n");
        return 1;
    }
    Globals globals;
    const Registry registry(wl_display_get_registry(display.get()));
    wl_registry_add_listener(registry.get(), &registryListener, &globals);
    wl_display_roundtrip(display.get());
    if (!globals.seat || !globals.pointers || !globals.keyboards) {
        std::fprintf(stderr, "seat_devices: the compositor lacks a seat, %s or %s\n", pointerManager.name,
                     keyboardManager.name);
        return 1;
    }
    wl_seat_add_listener(globals.seat.get(), &seatListener, &globals);
    const Pointer pointer(
        wl_proxy_marshal_flags(globals.pointers.get(), 0, &virtualPointer, 1, 0, globals.seat.get(), nullptr));
    const Keyboard keyboard(
        wl_proxy_marshal_flags(globals.keyboards.get(), 0, &virtualKeyboard, 1, 0, globals.seat.get(), nullptr));
    constexpr std::uint32_t both = WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD;
    for (int round = 0; round < 10 && (globals.capabilities & both) != both; ++round)
        if (wl_display_roundtrip(display.get()) < 0)
            break;
    if ((globals.capabilities & both) != both) {
        std::fprintf(stderr, "seat_devices: the seat took no pointer and keyboard (capabilities %u)\n",
                     globals.capabilities);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    Mouse mouse(pointer.get(), *width, *height);
    return serveCommands(display.get(), "seat_devices", [&](std::string_view line) { return mouse.run(line); });
}
