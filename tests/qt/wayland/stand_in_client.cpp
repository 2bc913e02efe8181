// SPDX-License-Identifier: MIT
// A stand-in for a native Wayland game that runs fullscreen: an xdg toplevel (title and app id
// "stand-in") that asks for fullscreen and fills every size the compositor gives it with one
// colour. It prints one line for each of these, at once:
//   configure WIDTH HEIGHT [fullscreen] [activated]   a configured size, drawn and committed
//   enter, leave                                      its keyboard focus
//   key CODE pressed|released KEYSYM                  a key: its evdev code, and its keysym's name
//                                                     in the keymap the compositor sent
//   stand_in_client [RRGGBB]                          the colour, 00ff00 (green) unless told
// Status 0 when the compositor closes it, 1 without a compositor or what it needs from one, or
// when the connection is lost, 2 for a bad argument.

#include "wayland_handles.h"

#include <wayland-client.h>
#include <xdg-shell-client-protocol.h>
#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <type_traits>

namespace {

using Display = Owned<wl_display, wl_display_disconnect>;
using Registry = Owned<wl_registry, wl_registry_destroy>;
using Compositor = Owned<wl_compositor, wl_compositor_destroy>;
using Shm = Owned<wl_shm, wl_shm_destroy>;
using ShmPool = Owned<wl_shm_pool, wl_shm_pool_destroy>;
using Buffer = Owned<wl_buffer, wl_buffer_destroy>;
using Seat = Owned<wl_seat, wl_seat_release>;
using Keyboard = Owned<wl_keyboard, wl_keyboard_release>;
using WmBase = Owned<xdg_wm_base, xdg_wm_base_destroy>;
using Surface = Owned<wl_surface, wl_surface_destroy>;
using XdgSurface = Owned<xdg_surface, xdg_surface_destroy>;
using Toplevel = Owned<xdg_toplevel, xdg_toplevel_destroy>;
using XkbContext = Owned<xkb_context, xkb_context_unref>;
using Keymap = Owned<xkb_keymap, xkb_keymap_unref>;
using KeyState = Owned<xkb_state, xkb_state_unref>;

// The arguments go through printf's varargs unchecked, so each has to match its conversion in the
// format. The flush is needed because stdout is fully buffered on a pipe, where a reader would
// otherwise wait for lines already said.
void say(const char* format, auto... values)
{
    std::printf(format, values...);
    std::putchar('\n');
    std::fflush(stdout);
}

// A buffer of WIDTH x HEIGHT in one colour, in shared memory of its own.
Buffer filledBuffer(wl_shm* shm, int width, int height, std::uint32_t colour)
{
    // Four bytes a pixel and no padding between rows: 1920x1080 gives a stride of 7680 and a size
    // of 8294400 bytes.
    const int stride = width * 4;
    const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const Fd memory(memfd_create("stand-in", MFD_CLOEXEC));
    // A new memfd is empty. Without the ftruncate, writing to the mapping below would raise
    // SIGBUS.
    if (memory.get() < 0 || ftruncate(memory.get(), static_cast<off_t>(size)) != 0)
        return nullptr;
    // Shared, so that the pixels land in the memfd itself; a private mapping would keep them from
    // the compositor.
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, memory.get(), 0);
    if (pixels == MAP_FAILED)
        return nullptr;
    // The format ignores the top byte, which is set all the same: 00FF00 is stored as 0xFF00FF00
    // in each of the size / 4 pixels.
    std::ranges::fill(std::span(static_cast<std::uint32_t*>(pixels), size / 4), 0xFF000000 | colour);
    munmap(pixels, size);
    // libwayland duplicates the descriptor when it queues the request, so memory may close its own
    // on return.
    const ShmPool pool(wl_shm_create_pool(shm, memory.get(), static_cast<std::int32_t>(size)));
    // The buffer keeps the pool's memory once the pool is gone.
    return Buffer(wl_shm_pool_create_buffer(pool.get(), 0, width, height, stride, WL_SHM_FORMAT_XRGB8888));
}

// What the keys mean: the keymap the compositor sent and the modifiers' state.
class Keys {
public:
    // Takes over fd and closes it on every path. A keymap that can't be used leaves no state
    // behind, and name() then answers "?" instead of going by the previous keymap.
    void setKeymap(std::uint32_t format, int fd, std::uint32_t size)
    {
        const Fd keymapFd(fd);
        state.reset();
        keymap.reset();
        // An empty keymap has to stop here, as size - 1 below would wrap around to 4294967295.
        if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0)
            return;
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text == MAP_FAILED)
            return;
        // The size counts the text's terminating null, which is not part of what is parsed.
        keymap.reset(xkb_keymap_new_from_buffer(context.get(), static_cast<const char*>(text), size - 1,
                                                XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
        munmap(text, size);
        // The new state holds a reference of its own to the keymap and starts with no modifiers
        // set, until the next setModifiers().
        if (keymap)
            state.reset(xkb_state_new(keymap.get()));
    }

    // The compositor sends finished masks, so they replace the state's modifiers and no key press
    // is fed to it. The group is passed as the locked layout, with the depressed and latched ones
    // zero. Without a keymap the masks are dropped.
    void setModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group)
    {
        if (state)
            xkb_state_update_mask(state.get(), depressed, latched, locked, 0, 0, group);
    }

    // The keysym's name of an evdev code, "?" without a keymap.
    std::string_view name(std::uint32_t code)
    {
        // XKB keycodes are the evdev codes plus 8: evdev 30 is looked up as 38. The test of state
        // comes first, as the lookup needs one. A key without exactly one keysym comes out as
        // "NoSymbol", not as "?".
        if (!state || xkb_keysym_get_name(xkb_state_key_get_one_sym(state.get(), code + 8), buffer, sizeof buffer) < 0)
            return "?";
        // The view points into the member buffer, so it holds only until the next call.
        return buffer;
    }

private:
    XkbContext context{xkb_context_new(XKB_CONTEXT_NO_FLAGS)};
    Keymap keymap;
    KeyState state;
    char buffer[64] = {};
};

// start() sends the first requests; after that everything happens in the listeners, which
// wl_display_dispatch() in main runs. They get this object's address as their data, so it must
// stay in place while its proxies live.
class Game {
public:
    Game(wl_display* connection, std::uint32_t fill) : display(connection), colour(fill) {}

    // Binds the globals and shows the toplevel; false when the compositor lacks one.
    bool start()
    {
        registry.reset(wl_display_get_registry(display));
        wl_registry_add_listener(registry.get(), &registryListener, this);
        // The globals are announced as events: bind() fills the handles during this roundtrip, and
        // one still null afterwards was not offered.
        wl_display_roundtrip(display);
        if (!compositor || !shm || !wmBase || !seat)
            return false;
        xdg_wm_base_add_listener(wmBase.get(), &wmBaseListener, nullptr);
        // The keyboard can't be taken yet. The seat announces its capabilities in an event, and
        // capabilities() takes it then.
        wl_seat_add_listener(seat.get(), &seatListener, this);
        surface.reset(wl_compositor_create_surface(compositor.get()));
        xdgSurface.reset(xdg_wm_base_get_xdg_surface(wmBase.get(), surface.get()));
        xdg_surface_add_listener(xdgSurface.get(), &xdgSurfaceListener, this);
        toplevel.reset(xdg_surface_get_toplevel(xdgSurface.get()));
        xdg_toplevel_add_listener(toplevel.get(), &toplevelListener, this);
        xdg_toplevel_set_title(toplevel.get(), "stand-in");
        xdg_toplevel_set_app_id(toplevel.get(), "stand-in");
        // Asked before the first commit, so that the first configure can already carry the
        // fullscreen size. The null output leaves the choice of screen to the compositor.
        xdg_toplevel_set_fullscreen(toplevel.get(), nullptr);
        // This commit has to come without a buffer: xdg-shell makes it an error to attach one
        // before the first configure, and this is what brings that configure. The first picture is
        // drawn in configure().
        wl_surface_commit(surface.get());
        return true;
    }

    bool closed() const { return closedByCompositor; }

private:
    // Of several seats the first is kept, since the keyboard and its listener belong to it.
    void bind(wl_registry* from, std::uint32_t name, std::string_view interface, std::uint32_t version)
    {
        const auto take = [&](auto& handle, const wl_interface& type, std::uint32_t wanted) {
            using Pointer = typename std::remove_reference_t<decltype(handle)>::pointer;
            // Binding a higher version than the one announced is a protocol error, hence the
            // smaller of the two: a seat announced at 9 is bound at 5, one at 3 stays at 3.
            handle.reset(static_cast<Pointer>(wl_registry_bind(from, name, &type, std::min(version, wanted))));
        };
        // Version 4 of the compositor brings wl_surface_damage_buffer, and version 5 of the seat
        // brings wl_seat_release.
        if (interface == wl_compositor_interface.name)
            take(compositor, wl_compositor_interface, 4);
        else if (interface == wl_shm_interface.name)
            take(shm, wl_shm_interface, 1);
        else if (interface == xdg_wm_base_interface.name)
            take(wmBase, xdg_wm_base_interface, 1);
        else if (interface == wl_seat_interface.name && !seat)
            take(seat, wl_seat_interface, 5);
    }

    // Draws the configured size (a size of its own choosing where the compositor leaves it open).
    void configure(std::uint32_t serial)
    {
        // The acknowledgement has to go before the commit that answers this configure.
        xdg_surface_ack_configure(xdgSurface.get(), serial);
        // Zero leaves a dimension to the client, and each is judged by itself: 0x0 becomes
        // 640x480, 0x600 becomes 640x600.
        const int width = pendingWidth > 0 ? pendingWidth : 640;
        const int height = pendingHeight > 0 ? pendingHeight : 480;
        // A configure that changes only the states, such as activation, keeps the buffer and just
        // commits.
        if (!buffer || width != bufferWidth || height != bufferHeight) {
            Buffer next = filledBuffer(shm.get(), width, height, colour);
            if (!next) {
                std::fprintf(stderr, "stand_in_client: no shared memory for %dx%d\n", width, height);
                // The old buffer and its recorded size stay, and no configure line is printed, so
                // a later configure tries again.
                return;
            }
            wl_surface_attach(surface.get(), next.get(), 0, 0);
            wl_surface_damage_buffer(surface.get(), 0, 0, width, height);
            // The surface does not own what is attached to it, so the handle is kept here while
            // the buffer is in use.
            buffer = std::move(next);
            bufferWidth = width;
            bufferHeight = height;
        }
        wl_surface_commit(surface.get());
        say("configure %d %d%s%s", width, height, fullscreen ? " fullscreen" : "", activated ? " activated" : "");
    }

    // May come again whenever the seat's devices change: a keyboard already held is kept, a
    // vanished one released, and one that returns is taken afresh with its listener.
    void capabilities(std::uint32_t caps)
    {
        const bool has = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
        if (has && !keyboard) {
            keyboard.reset(wl_seat_get_keyboard(seat.get()));
            wl_keyboard_add_listener(keyboard.get(), &keyboardListener, this);
        } else if (!has) {
            keyboard.reset();
        }
    }

    wl_display* display;
    std::uint32_t colour;
    // Destroyed from the last up: the buffer and the toplevel before the surface, every object
    // before the global it came from.
    Registry registry;
    Compositor compositor;
    Shm shm;
    WmBase wmBase;
    Seat seat;
    Keyboard keyboard;
    Surface surface;
    XdgSurface xdgSurface;
    Toplevel toplevel;
    Buffer buffer;
    Keys keys;
    int bufferWidth = 0, bufferHeight = 0;
    // Written by the toplevel's configure and read by the surface's, which follows it.
    int pendingWidth = 0, pendingHeight = 0;
    bool fullscreen = false, activated = false, closedByCompositor = false;

    // The listeners, after the members they use.
    static constexpr wl_registry_listener registryListener{
        .global = [](void* data, wl_registry* from, std::uint32_t name, const char* interface,
                     std::uint32_t version) { static_cast<Game*>(data)->bind(from, name, interface, version); },
        .global_remove = [](void*, wl_registry*, std::uint32_t) {},
    };
    static constexpr xdg_wm_base_listener wmBaseListener{
        .ping = [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
    };
    // This event closes a configure sequence: the toplevel's size and states have arrived by now,
    // so it is the one that draws.
    static constexpr xdg_surface_listener xdgSurfaceListener{
        .configure = [](void* data, xdg_surface*,
                        std::uint32_t serial) { static_cast<Game*>(data)->configure(serial); },
    };
    static constexpr xdg_toplevel_listener toplevelListener{
        .configure =
            [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array* states) {
                auto* game = static_cast<Game*>(data);
                // The array's size is in bytes: 8 bytes hold two states.
                const std::span<const std::uint32_t> all(static_cast<const std::uint32_t*>(states->data),
                                                         states->size / sizeof(std::uint32_t));
                game->pendingWidth = width;
                game->pendingHeight = height;
                // Each configure lists all states in force, so one that is missing is off; an
                // empty list clears both flags.
                game->fullscreen = std::ranges::find(all, XDG_TOPLEVEL_STATE_FULLSCREEN) != all.end();
                game->activated = std::ranges::find(all, XDG_TOPLEVEL_STATE_ACTIVATED) != all.end();
            },
        .close = [](void* data, xdg_toplevel*) { static_cast<Game*>(data)->closedByCompositor = true; },
        .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
        .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
    };
    // The empty handlers are needed, as libwayland aborts on an event whose handler is null.
    static constexpr wl_seat_listener seatListener{
        .capabilities = [](void* data, wl_seat*, std::uint32_t caps) { static_cast<Game*>(data)->capabilities(caps); },
        .name = [](void*, wl_seat*, const char*) {},
    };
    static constexpr wl_keyboard_listener keyboardListener{
        .keymap = [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                     std::uint32_t size) { static_cast<Game*>(data)->keys.setKeymap(format, fd, size); },
        .enter = [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) { say("enter"); },
        .leave = [](void*, wl_keyboard*, std::uint32_t, wl_surface*) { say("leave"); },
        .key =
            [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
                // The name follows the modifiers of the moment: on a US layout, a key 30 pressed
                // with Shift and released after it gives "A", then "a".
                const std::string_view name = static_cast<Game*>(data)->keys.name(key);
                // A string_view promises no terminating null, so its length goes along as the
                // precision.
                say("key %u %s %.*s", key, state == WL_KEYBOARD_KEY_STATE_PRESSED ? "pressed" : "released",
                    static_cast<int>(name.size()), name.data());
            },
        .modifiers =
            [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
               std::uint32_t locked,
               std::uint32_t group) { static_cast<Game*>(data)->keys.setModifiers(depressed, latched, locked, group); },
        .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
    };
};

// RRGGBB, six hexadecimal digits.
bool parseColour(std::string_view text, std::uint32_t& colour)
{
    // Takes no "0x" prefix and no sign. Text such as "12zz" still sets colour, to 0x12, so the
    // result counts only when this returns true.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), colour, 16);
    return text.size() == 6 && error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char* argv[])
{
    std::uint32_t colour = 0x00FF00;
    if (argc > 2 || (argc == 2 && !parseColour(argv[1], colour))) {
        std::fprintf(stderr, "usage: stand_in_client [RRGGBB]\n");
        return 2;
    }
    const Display display(wl_display_connect(nullptr));
    if (!display) {
        std::fprintf(stderr, "stand_in_client: no Wayland compositor\n");
        return 1;
    }
    // Declared after display, so its proxies are destroyed before the connection they belong to is
    // closed.
    Game game(display.get(), colour);
    if (!game.start()) {
        std::fprintf(stderr, "stand_in_client: the compositor lacks wl_compositor, wl_shm, xdg_wm_base or wl_seat\n");
        return 1;
    }
    // Each dispatch flushes the queued requests, waits for events and runs their listeners; the
    // close event sets the flag that ends the loop.
    while (!game.closed())
        if (wl_display_dispatch(display.get()) < 0) {
            std::fprintf(stderr, "stand_in_client: the connection is lost\n");
            return 1;
        }
    return 0;
}
