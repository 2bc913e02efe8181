// SPDX-License-Identifier: MIT
// A game and the window manager's part in its fullscreen toggle, for a display without a window
// manager, in the order marco takes its steps, with a pause where marco takes none: the state
// first, then the frame, and only after the pause the game's window inside the frame. Whoever
// looks at the game between the steps sees it fullscreen but small, at the frame's top left,
// and of the root's children only the frame has changed.
//   two_step_fullscreen
// Prints "ready GAME_WINDOW" once the game shows windowed in a frame at the top left and is the
// active window. SIGUSR2 makes it fullscreen, SIGUSR1 windowed again, each in the three steps;
// SIGTERM ends it.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// Long enough for any program to have looked at the game after its state changed.
constexpr useconds_t pauseBetweenSteps = 700'000;
// The frame's borders around the game's window, as marco's theme draws them.
constexpr std::int16_t borderLeft = 13;
constexpr std::int16_t borderTop = 33;

class TwoStep {
public:
    explicit TwoStep(xcb_connection_t* connection) : c(connection)
    {
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        netWmState = atom("_NET_WM_STATE");
        fullscreen = atom("_NET_WM_STATE_FULLSCREEN");
        const xcb_atom_t activeWindow = atom("_NET_ACTIVE_WINDOW");
        windowed = {0, 0, static_cast<std::uint16_t>(screen->width_in_pixels / 4),
                    static_cast<std::uint16_t>(screen->height_in_pixels / 4)};

        frame = xcb_generate_id(c);
        const std::uint32_t black[] = {0x000000};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, screen->root, 0, 0,
                          static_cast<std::uint16_t>(windowed.width + 2 * borderLeft),
                          static_cast<std::uint16_t>(windowed.height + borderTop + borderLeft), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, black);
        game = xcb_generate_id(c);
        const std::uint32_t green[] = {0x00FF00};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, game, frame, borderLeft, borderTop, windowed.width, windowed.height,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, green);
        constexpr std::string_view name = "two-step game";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, game, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(name.size()), name.data());
        const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, game, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(c, game);
        xcb_map_window(c, frame);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, activeWindow, XCB_ATOM_WINDOW, 32, 1, &game);
        sync();
    }

    // The state, the frame, a pause, the game's window.
    void setFullscreen(bool on)
    {
        const std::uint32_t states[] = {fullscreen};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, game, netWmState, XCB_ATOM_ATOM, 32, on ? 1 : 0, states);
        const std::uint32_t width = on ? screen->width_in_pixels : windowed.width + 2U * borderLeft;
        const std::uint32_t height = on ? screen->height_in_pixels : windowed.height + borderTop + borderLeft;
        const std::uint32_t framePlace[] = {0, 0, width, height};
        xcb_configure_window(
            c, frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
            framePlace);
        sync();
        usleep(pauseBetweenSteps);
        const std::uint32_t gamePlace[] = {on ? 0U : std::uint32_t{borderLeft}, on ? 0U : std::uint32_t{borderTop},
                                           on ? width : windowed.width, on ? height : windowed.height};
        xcb_configure_window(
            c, game, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
            gamePlace);
        sync();
    }

    xcb_window_t id() const { return game; }

private:
    xcb_atom_t atom(std::string_view name)
    {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // Returns once the server has done what was asked.
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    struct Size {
        std::int16_t x, y;
        std::uint16_t width, height;
    };

    xcb_connection_t* c;
    xcb_screen_t* screen;
    xcb_atom_t netWmState, fullscreen;
    Size windowed{};
    xcb_window_t frame = XCB_NONE;
    xcb_window_t game = XCB_NONE;
};

}  // namespace

int main()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT})
        sigaddset(&signals, signal);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get())) {
        std::fprintf(stderr, "two_step_fullscreen: no X display\n");
        return 1;
    }
    TwoStep twoStep(connection.get());
    std::printf("ready %u\n", twoStep.id());
    std::fflush(stdout);

    pollfd fds[] = {{xcb_get_file_descriptor(connection.get()), POLLIN, 0}, {signalFd, POLLIN, 0}};
    for (;;) {
        poll(fds, 2, -1);
        while (const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{
            xcb_poll_for_event(connection.get()), &std::free})
            ;
        if (xcb_connection_has_error(connection.get()))
            return 0;
        if ((fds[1].revents & POLLIN) == 0)
            continue;
        signalfd_siginfo info{};
        if (::read(signalFd, &info, sizeof info) != sizeof info)
            continue;
        if (info.ssi_signo != SIGUSR1 && info.ssi_signo != SIGUSR2)
            return 0;
        twoStep.setFullscreen(info.ssi_signo == SIGUSR2);
        std::printf("%s\n", info.ssi_signo == SIGUSR2 ? "fullscreen" : "windowed");
        std::fflush(stdout);
    }
}
