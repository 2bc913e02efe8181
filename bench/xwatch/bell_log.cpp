// SPDX-License-Identifier: MIT
// bell_log SECONDS
//
// Records for SECONDS every bell the X server rings (XKB bell notifications, from any client),
// one line each:
//   bell TIME
// TIME is the server's millisecond timestamp of the bell. Wine's MessageBeep and Qt's fallback
// both ring the X bell, so this counts what a user would hear from them without a sound server.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bell_log SECONDS\n");
        return 2;
    }
    const auto seconds = std::chrono::seconds(std::stol(argv[1]));
    int event = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    int reason = 0;
    const std::unique_ptr<Display, CloseDisplay> display(
        XkbOpenDisplay(nullptr, &event, &error, &major, &minor, &reason));
    if (!display) {
        std::fprintf(stderr, "bell_log: cannot open the X display with XKB (reason %d)\n", reason);
        return 1;
    }
    XkbSelectEvents(display.get(), XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XFlush(display.get());
    std::printf("ready\n");
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + seconds;
    pollfd connection{ConnectionNumber(display.get()), POLLIN, 0};
    while (true) {
        while (XPending(display.get()) > 0) {
            XEvent next;
            XNextEvent(display.get(), &next);
            if (next.type != event)
                continue;
            const auto& xkb = reinterpret_cast<const XkbAnyEvent&>(next);
            if (xkb.xkb_type == XkbBellNotify) {
                std::printf("bell %lu\n", xkb.time);
                std::fflush(stdout);
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return 0;
        (void)poll(&connection, 1, static_cast<int>(left.count()));
    }
}
