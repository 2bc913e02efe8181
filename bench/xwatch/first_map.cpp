// SPDX-License-Identifier: MIT
// first_map [--name TEXT] [--keep] [--timeout SECONDS] -- COMMAND [ARGUMENT...]
//
// Runs COMMAND and prints, on one line, the milliseconds from the exec to the MapNotify of its
// first top-level window, its process id and that window's id. A top-level is a window that
// a client created on the root and marked with WM_CLASS, which the window manager's frames
// lack; with --name its WM_NAME or _NET_WM_NAME must also hold TEXT. Without --keep the command
// is then ended (SIGTERM, then waited for); with --keep it runs on, and its id is the caller's
// to end. MapNotify carries no time, so both ends are read on this process's monotonic clock.
// The command's standard output goes to our standard error.

#include "x_connection.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string name;
    bool keep = false;
    int timeoutSeconds = 60;
    std::vector<char*> command;  // null-terminated for execvp
};

Options parse(int argc, char** argv)
{
    Options options;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep") {
            options.keep = true;
        } else if (arg == "--name" && i + 1 < argc) {
            options.name = argv[++i];
        } else if (arg == "--timeout" && i + 1 < argc) {
            options.timeoutSeconds = std::stoi(argv[++i]);
        } else {
            throw xwatch::Failure("unknown option " + arg);
        }
    }
    for (++i; i < argc; ++i) {
        options.command.push_back(argv[i]);
    }
    if (options.command.empty()) {
        throw xwatch::Failure("usage: first_map [--name TEXT] [--keep] [--timeout SECONDS] -- COMMAND...");
    }
    options.command.push_back(nullptr);
    return options;
}

class Watcher {
public:
    Watcher(const xwatch::Connection& x, std::string name)
        : x_(x), name_(std::move(name)), wmName_(xwatch::atom(x, "_NET_WM_NAME"))
    {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_.get(), x_.root(), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(x_.get());
    }

    // The first top-level mapped: the moment its MapNotify was read, and its id.
    std::optional<std::pair<Clock::time_point, xcb_window_t>> handle(const xcb_generic_event_t& event)
    {
        const auto now = Clock::now();
        switch (event.response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto& created = reinterpret_cast<const xcb_create_notify_event_t&>(event);
            if (created.parent == x_.root() && created.override_redirect == 0) {
                watch(created.window);
                // Mapped before our selection reached the server: its map is now at the latest.
                if (viewable(created.window) && isProgramWindow(created.window)) {
                    return std::pair{now, created.window};
                }
            }
            return std::nullopt;
        }
        case XCB_MAP_NOTIFY: {
            const auto& mapped = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            if (watched_.contains(mapped.window) && mapped.override_redirect == 0 && isProgramWindow(mapped.window)) {
                return std::pair{now, mapped.window};
            }
            return std::nullopt;
        }
        default: return std::nullopt;
        }
    }

private:
    // Its own MapNotify reaches us wherever the window manager reparents it.
    void watch(xcb_window_t window)
    {
        watched_.insert(window);
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_.get(), window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(x_.get());
    }

    bool viewable(xcb_window_t window) const
    {
        xwatch::Owned<xcb_get_window_attributes_reply_t> reply{
            xcb_get_window_attributes_reply(x_.get(), xcb_get_window_attributes(x_.get(), window), nullptr)};
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    bool isProgramWindow(xcb_window_t window) const
    {
        if (xwatch::textProperty(x_, window, XCB_ATOM_WM_CLASS).empty()) {
            return false;
        }
        return name_.empty() || xwatch::textProperty(x_, window, XCB_ATOM_WM_NAME).find(name_) != std::string::npos ||
               xwatch::textProperty(x_, window, wmName_).find(name_) != std::string::npos;
    }

    const xwatch::Connection& x_;
    std::string name_;
    xcb_atom_t wmName_;
    std::set<xcb_window_t> watched_;
};

pid_t launch(std::vector<char*>& command)
{
    const pid_t pid = fork();
    if (pid < 0) {
        throw xwatch::Failure("fork failed");
    }
    if (pid == 0) {
        // Our standard output is the caller's record; what the command says goes to the log.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(command[0], command.data());
        std::perror(command[0]);
        _exit(127);
    }
    return pid;
}

void end(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

int run(Options options)
{
    const xwatch::Connection x;
    const int fd = xcb_get_file_descriptor(x.get());
    fcntl(fd, F_SETFD, FD_CLOEXEC);  // the command must not hold our connection
    Watcher watcher{x, options.name};

    const auto start = Clock::now();
    const pid_t pid = launch(options.command);
    const auto deadline = start + std::chrono::seconds(options.timeoutSeconds);
    while (Clock::now() < deadline) {
        while (xwatch::Owned<xcb_generic_event_t> event{xcb_poll_for_event(x.get())}) {
            if (const auto found = watcher.handle(*event)) {
                const std::chrono::duration<double, std::milli> took = found->first - start;
                std::printf("%.1f %d 0x%x\n", took.count(), pid, found->second);
                std::fflush(stdout);
                if (!options.keep) {
                    end(pid);
                }
                return 0;
            }
        }
        if (xcb_connection_has_error(x.get()) != 0) {
            throw xwatch::Failure("the X connection broke");
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "first_map: %s ended before a window mapped\n", options.command[0]);
            return 1;
        }
        pollfd ready{fd, POLLIN, 0};
        poll(&ready, 1, 50);
    }
    std::fprintf(stderr, "first_map: no window of %s within %d s\n", options.command[0], options.timeoutSeconds);
    end(pid);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return run(parse(argc, argv));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "first_map: %s\n", e.what());
        return 2;
    }
}
