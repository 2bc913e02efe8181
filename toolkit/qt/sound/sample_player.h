// SPDX-License-Identifier: MIT
#pragma once

#include "pulse_library.h"
#include "pulse_loop.h"
#include "sound_decoder.h"

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace sayac::qt {

// Carries a notice from libpulse's thread to the thread that made the player.
class PlayerNotices : public QObject {
    Q_OBJECT
signals:
    void unheard();
};

// One sound played from the sound server's sample cache: decoded once, uploaded once into the
// server's memory, then every play is one short request by name, with nothing read, decoded or
// streamed again. The connection runs on its loop (pulse_loop.h) without ever blocking, so the
// caller never waits for the server. A play that cannot reach the server (none answers, or it has gone) calls unheard
// on the caller's thread instead, and the next play connects again.
class SamplePlayer {
public:
    // The server's address for a connection (sound_server.h), asked again at each one, from the
    // loop's thread; nullopt where there is no server, which fails the connection at once.
    using ServerFinder = std::function<std::optional<QByteArray>()>;

    // nullptr when no loop for the connection starts. Each connection reads its cookie from
    // cookieFile (pulse_cookie.h), or where libpulse finds it when that is nullptr.
    static std::unique_ptr<SamplePlayer> create(std::unique_ptr<const PulseLibrary> pulse, DecodedSound sound,
                                                std::function<void()> unheard, const char* cookieFile,
                                                ServerFinder findServer);
    // On a loop made by the caller.
    SamplePlayer(std::unique_ptr<const PulseLibrary> pulse, std::unique_ptr<PulseLoop> loop, DecodedSound sound,
                 std::function<void()> unheard, const char* cookieFile, ServerFinder findServer);
    SamplePlayer(const SamplePlayer&) = delete;
    SamplePlayer& operator=(const SamplePlayer&) = delete;
    SamplePlayer(SamplePlayer&&) = delete;
    SamplePlayer& operator=(SamplePlayer&&) = delete;
    ~SamplePlayer();

    // A play while the last one still sounds cuts that one short.
    void play();
    // Whether the last connection reached the server; nullopt while the first one is under way.
    std::optional<bool> reachesServer() const;

private:
    enum class State { idle, connecting, uploading, ready };
    class LoopLock;

    // The rest runs with the loop's lock held, mostly from the loop.
    void playNow();
    void connect();
    void startUpload();
    void writeUpload(std::size_t requested);
    void failed();
    void dropUpload();
    void dropConnection();

    static void onConnect(pa_mainloop_api* api, void* self);
    static void onContextState(pa_context* context, void* self);
    static void onUploadState(pa_stream* stream, void* self);
    static void onUploadWritable(pa_stream* stream, std::size_t requested, void* self);
    static void onPlayed(pa_context* context, std::uint32_t input, void* self);

    const std::unique_ptr<const PulseLibrary> pulse_;
    const std::unique_ptr<PulseLoop> loop_;
    const DecodedSound sound_;
    const std::chrono::steady_clock::duration length_;
    // Lives on the caller's thread, which its unheard() reaches through the event queue.
    PlayerNotices notices_;
    pa_proplist* const playProperties_;
    const char* const cookieFile_;
    const ServerFinder findServer_;

    State state_ = State::idle;
    std::optional<bool> reached_;
    // A play asked for while the connection or the upload is under way.
    bool pending_ = false;
    pa_context* context_ = nullptr;
    pa_stream* upload_ = nullptr;
    std::size_t uploaded_ = 0;
    std::uint32_t lastInput_ = PA_INVALID_INDEX;
    std::chrono::steady_clock::time_point lastStart_;
};

}  // namespace sayac::qt
