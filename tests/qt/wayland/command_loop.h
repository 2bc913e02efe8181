// SPDX-License-Identifier: MIT
// The command loop of the seat tools: commands on standard input, one a line, each carried out
// and answered with "done" once the compositor has it, while the compositor's events are read.
#pragma once

#include <wayland-client.h>

#include <poll.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// A whole decimal number, or nothing.
inline std::optional<std::uint32_t> number(std::string_view text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Runs each line through run (false: no such command) until the connection ends; the end of
// standard input ends only the commands. The status for main: 0 once the compositor has gone,
// 1 when the connection fails, 2 for a bad command.
template <typename Run>
int serveCommands(wl_display* display, const char* tool, Run run)
{
    pollfd fds[] = {{wl_display_get_fd(display), POLLIN, 0}, {0, POLLIN, 0}};
    std::string pending;
    for (;;) {
        if (wl_display_flush(display) < 0 || poll(fds, 2, -1) < 0)
            return 1;
        if ((fds[0].revents & POLLIN) && wl_display_dispatch(display) < 0)
            return 0;
        if (fds[0].revents & (POLLHUP | POLLERR))
            return 0;
        if (!(fds[1].revents & (POLLIN | POLLHUP)))
            continue;
        char chunk[256];
        const ssize_t got = ::read(0, chunk, sizeof chunk);
        if (got <= 0) {
            fds[1].fd = -1;
            continue;
        }
        pending.append(chunk, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            if (!run(std::string_view(pending).substr(0, end))) {
                std::fprintf(stderr, "%s: no such command: %s\n", tool, pending.substr(0, end).c_str());
                return 2;
            }
            if (wl_display_roundtrip(display) < 0)
                return 0;
            std::printf("done\n");
            std::fflush(stdout);
        }
    }
}
