// SPDX-License-Identifier: MIT
// A stand-in for a game that runs fullscreen: a pure green window over the whole screen in the
// fullscreen state that takes the keyboard the way a program does when the user starts it. Prints
// "ready WINDOW_ID" once the window manager shows it fullscreen and focused.
//   stand_in_game [--raise-every-second]
// SIGUSR1 makes it leave the fullscreen state, SIGUSR2 enter it again; SIGTERM ends it. With
// --raise-every-second it raises and activates itself again every second, as some games do.
// Exit status 1 when there is no display or the window manager does not show it so in 5 s.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

struct Free {
    void operator()(void* memory) const { std::free(memory); }
};

template <typename T>
using Reply = std::unique_ptr<T, Free>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

class Game {
public:
    explicit Game(xcb_connection_t* connection) : c(connection)
    {
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        netWmState = atom("_NET_WM_STATE");
        fullscreen = atom("_NET_WM_STATE_FULLSCREEN");
        activeWindow = atom("_NET_ACTIVE_WINDOW");
        clock = atom("SAYAC_GAME_CLOCK");
    }

    void show()
    {
        window = xcb_generate_id(c);
        // The background pixel paints the whole window, so there is nothing to draw.
        const std::uint32_t values[] = {0x00FF00, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, screen->width_in_pixels,
                          screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const std::string_view name = "stand-in game";
        const char wmClass[] = "game\0StandInGame";
        const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
        const std::uint32_t hints[] = {1, 1, 0, 0, 0, 0, 0, 0, 0};  // InputHint: takes the keyboard
        property(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(name.size()), name.data());
        property(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass, wmClass);
        property(atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        property(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
        property(netWmState, XCB_ATOM_ATOM, 32, 1, &fullscreen);
        xcb_map_window(c, window);
        xcb_flush(c);
    }

    // Once mapped: some managers take the state only as a request from a mapped window.
    bool mapped()
    {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return false;
        setFullscreen(true);
        activate();
        return true;
    }

    // Asks as the user's own program does (source 1) with the time of a real event, then takes the
    // focus itself, as a game does.
    void activate()
    {
        const xcb_timestamp_t now = serverTime();
        rootMessage(activeWindow, {1, now, 0});
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, now);
        xcb_flush(c);
    }

    void setFullscreen(bool on)
    {
        rootMessage(netWmState, {on ? 1u : 0u, fullscreen, 0, 1});
        xcb_flush(c);
    }

    bool ready()
    {
        const auto focus =
            Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return focus && focus->focus == window && valueOf(screen->root, activeWindow) == window &&
               valueOf(window, netWmState) == fullscreen;
    }

    xcb_window_t id() const { return window; }
    int fd() const { return xcb_get_file_descriptor(c); }

    // Handles what came in; false once the connection is gone.
    bool drain()
    {
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)})
            ;
        return !xcb_connection_has_error(c);
    }

private:
    xcb_atom_t atom(std::string_view name)
    {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    void property(xcb_atom_t name, xcb_atom_t type, std::uint8_t format, std::uint32_t length, const void* data)
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, type, format, length, data);
    }

    // The first 32-bit value of a property (for _NET_WM_STATE: whether it holds the fullscreen
    // state, as the one we ever set).
    std::uint32_t valueOf(xcb_window_t on, xcb_atom_t name)
    {
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, on, name, XCB_ATOM_ANY, 0, 32), nullptr));
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
            return 0;
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            if (name != netWmState || values[i] == fullscreen)
                return values[i];
        return 0;
    }

    void rootMessage(xcb_atom_t type, std::initializer_list<std::uint32_t> data)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = type;
        std::copy(data.begin(), data.end(), message.data.data32);
        xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }

    // The server's time now: the stamp of a property change of our own. CurrentTime would make
    // the managers treat the request as one without a user's action behind it.
    xcb_timestamp_t serverTime()
    {
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, clock, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
        while (const Reply<xcb_generic_event_t> event{xcb_wait_for_event(c)}) {
            if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (change->window == window && change->atom == clock)
                return change->time;
        }
        return XCB_CURRENT_TIME;
    }

    xcb_connection_t* c;
    xcb_screen_t* screen;
    xcb_window_t window = XCB_NONE;
    xcb_atom_t netWmState, fullscreen, activeWindow, clock;
};

}  // namespace

int main(int argc, char* argv[])
{
    const bool raiseEverySecond = argc == 2 && std::string_view(argv[1]) == "--raise-every-second";
    if (argc > 2 || (argc == 2 && !raiseEverySecond)) {
        std::fprintf(stderr, "usage: stand_in_game [--raise-every-second]\n");
        return 2;
    }
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get())) {
        std::fprintf(stderr, "stand_in_game: no X display\n");
        return 1;
    }
    Game game(connection.get());
    game.show();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (bool mapped = false; !(mapped && game.ready());) {
        if (std::chrono::steady_clock::now() > deadline || !game.drain()) {
            std::fprintf(stderr, "stand_in_game: not %s after 5 s\n", mapped ? "fullscreen and focused" : "mapped");
            return 1;
        }
        mapped = mapped || game.mapped();
        usleep(20'000);
    }
    std::printf("ready %u\n", game.id());
    std::fflush(stdout);

    // From here the signals are requests; before, any of them just ends it.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT})
        sigaddset(&signals, signal);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

    pollfd fds[] = {{game.fd(), POLLIN, 0}, {signalFd, POLLIN, 0}};
    using namespace std::chrono;
    auto nextRaise = steady_clock::now() + seconds(1);
    for (;;) {
        const auto wait = duration_cast<milliseconds>(nextRaise - steady_clock::now()).count();
        if (poll(fds, 2, raiseEverySecond ? static_cast<int>(std::max<long>(wait, 0)) : -1) == 0) {
            game.activate();
            nextRaise += seconds(1);
            continue;
        }
        if (!game.drain())
            return 0;
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(signalFd, &info, sizeof info) != sizeof info)
                continue;
            if (info.ssi_signo == SIGUSR1 || info.ssi_signo == SIGUSR2)
                game.setFullscreen(info.ssi_signo == SIGUSR2);
            else
                return 0;
        }
    }
}
