// SPDX-License-Identifier: MIT
#pragma once

// A sound server in memory behind the table of libpulse's functions, on a loop that runs only
// when the test turns it: the sample player's requests and the server's answers come in the
// order libpulse gives them, and a test says when the server fails, forgets or goes away.

#include "toolkit/qt/sound/pulse_library.h"
#include "toolkit/qt/sound/pulse_loop.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sayac::qt::test {

class FakePulseServer {
public:
    struct Context;
    struct Stream;

    FakePulseServer();
    FakePulseServer(const FakePulseServer&) = delete;
    FakePulseServer& operator=(const FakePulseServer&) = delete;
    ~FakePulseServer();

    // The table and the loop for one player; the server outlives them.
    std::unique_ptr<const PulseLibrary> library() const;
    std::unique_ptr<PulseLoop> loop();

    // Runs what the loop has due, and what that makes due, until nothing is left; or only the
    // first of it, false when there was none.
    void run();
    bool step();

    // Whether a connection reaches the server, and an upload is taken.
    bool answers = true;
    bool takesUploads = true;
    // Another client removes the sound from the cache.
    void forget(const std::string& sample) { cache.erase(sample); }
    // The server ends: every connection fails; a server started later has an empty cache.
    void goAway();
    void comeBack() { answers = true; }

    // What the server saw.
    int connections = 0;
    int uploads = 0;
    std::vector<std::string> played;
    std::vector<std::uint32_t> killed;
    std::vector<std::string> cookieFiles;
    std::vector<std::string> addresses;  // each connection's
    std::map<std::string, std::vector<std::uint8_t>> cache;
    // Misuse of the library: a call on an object after its last unref, and the like.
    std::vector<std::string> faults;

    // Contexts and streams the player still holds a reference to.
    int liveObjects() const;

    // For the table's functions.
    static FakePulseServer& of(pa_mainloop_api* api) { return *static_cast<FakePulseServer*>(api->userdata); }
    void later(std::function<void()> task) { due_.push_back(std::move(task)); }
    // What the loop was asked to call goes with the loop, uncalled, as with libpulse's loops.
    void onLoop(std::function<void()> task);
    Context& newContext();
    Stream& newStream(Context& context, const char* name, const pa_sample_spec& spec);
    void fault(std::string what) { faults.push_back(std::move(what)); }
    std::uint32_t nextInput() { return nextInput_++; }

    struct Context {
        explicit Context(FakePulseServer& of) : server(of) {}
        FakePulseServer& server;
        int references = 1;
        pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
        pa_context_notify_cb_t onState = nullptr;
        void* stateData = nullptr;
        void setState(pa_context_state_t to);
    };
    struct Stream {
        Stream(Context& in, std::string named, const pa_sample_spec& of) : context(in), name(std::move(named)), spec(of)
        {
        }
        Context& context;
        std::string name;
        pa_sample_spec spec;
        int references = 1;
        pa_stream_state_t state = PA_STREAM_UNCONNECTED;
        pa_stream_notify_cb_t onState = nullptr;
        void* stateData = nullptr;
        pa_stream_request_cb_t onWritable = nullptr;
        void* writableData = nullptr;
        std::size_t length = 0;
        std::vector<std::uint8_t> written;
        void setState(pa_stream_state_t to);
        void askForMore();
    };

private:
    pa_mainloop_api api_{};
    // Alive while the last loop made is.
    std::weak_ptr<void> loop_;
    std::deque<std::function<void()>> due_;
    std::deque<Context> contexts_;
    std::deque<Stream> streams_;
    std::uint32_t nextInput_ = 1;
};

}  // namespace sayac::qt::test
