// SPDX-License-Identifier: MIT
#include "sample_player.h"

#include "toolkit/texts.h"

#include <algorithm>
#include <string>

namespace sayac::qt {

namespace {

// The server keeps one copy under this name; a later run, or another instance, replaces it.
constexpr const char* sampleName = "sayacomanya-bell";

}  // namespace

// Holds the loop's lock for a scope, so that every return path releases it. Callbacks already run
// under the lock and don't need it.
class SamplePlayer::LoopLock {
public:
    explicit LoopLock(const SamplePlayer& player) : player_(player) { player_.loop_->lock(); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;
    ~LoopLock() { player_.loop_->unlock(); }

private:
    const SamplePlayer& player_;
};

std::unique_ptr<SamplePlayer> SamplePlayer::create(std::unique_ptr<const PulseLibrary> pulse, DecodedSound sound,
                                                   std::function<void()> unheard, const char* cookieFile,
                                                   ServerFinder findServer)
{
    // The loop keeps a reference to the table itself, not to the pointer, so moving pulse into the
    // player below leaves it valid.
    std::unique_ptr<PulseLoop> loop = PulseLoop::create(*pulse);
    if (!loop)
        return nullptr;
    return std::make_unique<SamplePlayer>(std::move(pulse), std::move(loop), std::move(sound), std::move(unheard),
                                          cookieFile, std::move(findServer));
}

// Makes no connection yet; the first play() does. Members are destroyed in reverse order, so loop_
// goes while the pulse_ it calls through still exists.
SamplePlayer::SamplePlayer(std::unique_ptr<const PulseLibrary> pulse, std::unique_ptr<PulseLoop> loop,
                           DecodedSound sound, std::function<void()> unheard, const char* cookieFile,
                           ServerFinder findServer)
    : pulse_(std::move(pulse)),
      loop_(std::move(loop)),
      sound_(std::move(sound)),
      length_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(sound_.seconds()))),
      playProperties_(pulse_->proplistNew()),
      cookieFile_(cookieFile),
      findServer_(std::move(findServer))
{
    // Queued with notices_ as the receiver, so the call runs from the event loop of the thread
    // that made the player, never inside a libpulse callback or under the lock. Notices not yet
    // delivered when the player is destroyed are dropped.
    QObject::connect(&notices_, &PlayerNotices::unheard, &notices_, std::move(unheard), Qt::QueuedConnection);
    pulse_->proplistSets(playProperties_, PA_PROP_MEDIA_ROLE, "event");
    const std::string description(texts::alertSoundName);
    pulse_->proplistSets(playProperties_, PA_PROP_MEDIA_NAME, description.c_str());
    pulse_->proplistSets(playProperties_, PA_PROP_EVENT_DESCRIPTION, description.c_str());
}

SamplePlayer::~SamplePlayer()
{
    // Ends the loop's own thread, if it has one; what the connection left is then this thread's to free.
    loop_->stop();
    dropConnection();
    pulse_->proplistFree(playProperties_);
}

// Returns at once in every state: it sends the request, or notes that one is wanted.
void SamplePlayer::play()
{
    const LoopLock lock(*this);
    switch (state_) {
    case State::ready: playNow(); return;
    case State::idle:
        state_ = State::connecting;
        // Never in here: connecting may start a sound server and wait for it.
        pulse_->mainloopApiOnce(loop_->api(), &SamplePlayer::onConnect, this);
        [[fallthrough]];
    case State::connecting:
    // A flag and not a count: three plays during the upload give one sound when it is ready.
    case State::uploading: pending_ = true; return;
    }
}

std::optional<bool> SamplePlayer::reachesServer() const
{
    const LoopLock lock(*this);
    return reached_;
}

// Needs state ready, with the sample on the server and a context.
void SamplePlayer::playNow()
{
    const auto now = std::chrono::steady_clock::now();
    // The server is asked to stop the last play only if it can still be sounding: for a sound of
    // 0.5 s, a play 0.2 s later cuts it off, one 0.7 s later does not.
    if (lastInput_ != PA_INVALID_INDEX && now - lastStart_ < length_) {
        if (pa_operation* kill = pulse_->contextKillSinkInput(context_, lastInput_, nullptr, nullptr))
            pulse_->operationUnref(kill);
    }
    // The new play's index is unknown until onPlayed() reports it.
    lastInput_ = PA_INVALID_INDEX;
    lastStart_ = now;
    // No device and no volume are given, which leaves both to the server.
    pa_operation* played = pulse_->contextPlaySampleWithProplist(context_, sampleName, nullptr, PA_VOLUME_INVALID,
                                                                 playProperties_, &SamplePlayer::onPlayed, this);
    if (played == nullptr) {
        // The connection has just gone: this play waits for the next one.
        state_ = State::connecting;
        pending_ = true;
        // Scheduled and not called directly, as this may be running inside a callback of the very
        // connection that connect() drops.
        pulse_->mainloopApiOnce(loop_->api(), &SamplePlayer::onConnect, this);
        return;
    }
    pulse_->operationUnref(played);
}

// Runs from the loop with state connecting. It ends in failed() or leaves the rest to
// onContextState().
void SamplePlayer::connect()
{
    // A failed connection is left in place by failed(), so the old context is released here,
    // before a new one takes its pointer.
    dropConnection();
    // Named, libpulse goes straight to the server; left to look for one, it first makes the
    // folder of its own socket.
    const std::optional<QByteArray> server = findServer_();
    if (!server) {
        failed();
        return;
    }
    pa_proplist* properties = pulse_->proplistNew();
    pulse_->proplistSets(properties, PA_PROP_APPLICATION_NAME, "SaYaCoMaNYa");
    pulse_->proplistSets(properties, PA_PROP_APPLICATION_ID, "sayacomanya");
    pulse_->proplistSets(properties, PA_PROP_APPLICATION_ICON_NAME, "sayacomanya");
    context_ = pulse_->contextNewWithProplist(loop_->api(), "SaYaCoMaNYa", properties);
    pulse_->proplistFree(properties);
    if (context_ == nullptr) {
        failed();
        return;
    }
    // The cookie is sent while connecting, so it has to be loaded before contextConnect().
    if (cookieFile_ != nullptr)
        pulse_->contextLoadCookieFromFile(context_, cookieFile_);
    pulse_->contextSetStateCallback(context_, &SamplePlayer::onContextState, this);
    // A countdown starts no sound server of its own: without one, the X bell does.
    if (pulse_->contextConnect(context_, server->constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        failed();
}

// Entered when the connection becomes ready, and again from onPlayed() when the server has lost
// the sample. The data itself goes out in writeUpload(), as the server asks for it.
void SamplePlayer::startUpload()
{
    state_ = State::uploading;
    const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(sound_.rate),
                              static_cast<std::uint8_t>(sound_.channels)};
    pa_proplist* properties = pulse_->proplistNew();
    pulse_->proplistSets(properties, PA_PROP_MEDIA_ROLE, "event");
    // The stream's name becomes the name of the cached sample, so it must be the one playNow()
    // asks for.
    upload_ = pulse_->streamNewWithProplist(context_, sampleName, &spec, nullptr, properties);
    pulse_->proplistFree(properties);
    if (upload_ == nullptr) {
        failed();
        return;
    }
    uploaded_ = 0;
    pulse_->streamSetStateCallback(upload_, &SamplePlayer::onUploadState, this);
    pulse_->streamSetWriteCallback(upload_, &SamplePlayer::onUploadWritable, this);
    if (pulse_->streamConnectUpload(upload_, sound_.samples.size() * sizeof(std::int16_t)) < 0)
        failed();
}

// Sends the next piece, at most what was requested, and closes the upload after the last one.
void SamplePlayer::writeUpload(std::size_t requested)
{
    const std::size_t frame = sizeof(std::int16_t) * static_cast<std::size_t>(sound_.channels);
    const std::size_t total = sound_.samples.size() * sizeof(std::int16_t);
    std::size_t chunk = std::min(requested, total - uploaded_);
    // Only whole frames may be written. In stereo a frame is 4 bytes, so a request for 1026 sends
    // 1024 and the rest waits for the next call.
    chunk -= chunk % frame;
    if (chunk == 0)
        return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sound_.samples.data());
    // With no free callback libpulse copies the bytes, so sound_ stays the player's own.
    if (pulse_->streamWrite(upload_, bytes + uploaded_, chunk, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
        failed();
        return;
    }
    uploaded_ += chunk;
    if (uploaded_ == total) {
        // Nothing is left to send, so further requests are turned off before the upload is closed.
        // The state becomes ready only when onUploadState() sees the stream terminated.
        pulse_->streamSetWriteCallback(upload_, nullptr, nullptr);
        pulse_->streamFinishUpload(upload_);
    }
}

// The common end of every failed connection or upload. Being idle again lets the next play()
// reconnect. The context is kept, as this may be running in its own callback.
void SamplePlayer::failed()
{
    dropUpload();
    reached_ = false;
    state_ = State::idle;
    // The index belonged to the lost connection and could name another client's sound on the next.
    lastInput_ = PA_INVALID_INDEX;
    // Cleared before the notice, so a second failure of the same attempt reports nothing more.
    if (pending_) {
        pending_ = false;
        emit notices_.unheard();
    }
}

void SamplePlayer::dropUpload()
{
    if (upload_ == nullptr)
        return;
    // libpulse may hold a reference of its own past the unref, so the callbacks go first and none
    // can reach the player later.
    pulse_->streamSetStateCallback(upload_, nullptr, nullptr);
    pulse_->streamSetWriteCallback(upload_, nullptr, nullptr);
    pulse_->streamUnref(upload_);
    upload_ = nullptr;
}

void SamplePlayer::dropConnection()
{
    // The stream belongs to the context, so it is released first.
    dropUpload();
    if (context_ == nullptr)
        return;
    // Disconnecting moves the context to terminated, which would call failed() through this
    // callback if it were still set.
    pulse_->contextSetStateCallback(context_, nullptr, nullptr);
    pulse_->contextDisconnect(context_);
    pulse_->contextUnref(context_);
    context_ = nullptr;
}

void SamplePlayer::onConnect(pa_mainloop_api* /*api*/, void* self) { static_cast<SamplePlayer*>(self)->connect(); }

// The states on the way to ready are ignored; only ready and the two final ones change the player.
void SamplePlayer::onContextState(pa_context* context, void* self)
{
    auto& player = *static_cast<SamplePlayer*>(self);
    switch (player.pulse_->contextGetState(context)) {
    case PA_CONTEXT_READY:
        player.reached_ = true;
        player.startUpload();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: player.failed(); break;
    default: break;
    }
}

void SamplePlayer::onUploadState(pa_stream* stream, void* self)
{
    auto& player = *static_cast<SamplePlayer*>(self);
    switch (player.pulse_->streamGetState(stream)) {
    // An upload that was finished ends as terminated, so here that means success, unlike for the
    // context.
    case PA_STREAM_TERMINATED:
        // The server has the whole sound.
        player.dropUpload();
        player.state_ = State::ready;
        if (player.pending_) {
            player.pending_ = false;
            // The play that waited for the connection or upload is made now; pending_ is cleared
            // first because playNow() may set it again.
            player.playNow();
        }
        break;
    case PA_STREAM_FAILED: player.failed(); break;
    default: break;
    }
}

void SamplePlayer::onUploadWritable(pa_stream* /*stream*/, std::size_t requested, void* self)
{
    static_cast<SamplePlayer*>(self)->writeUpload(requested);
}

// The server's answer to playNow(): the index of the new sound, kept so that the next play can cut
// it short, or PA_INVALID_INDEX on failure.
void SamplePlayer::onPlayed(pa_context* /*context*/, std::uint32_t input, void* self)
{
    auto& player = *static_cast<SamplePlayer*>(self);
    if (input != PA_INVALID_INDEX) {
        player.lastInput_ = input;
        return;
    }
    // The server no longer has the sound (another client removed it): this play is unheard, and
    // the next one uploads it again.
    emit player.notices_.unheard();
    // When several plays fail together, the first answer starts the upload and the later ones find
    // the state changed, so there is only one. No play is made pending, as this one was already
    // reported unheard.
    if (player.state_ == State::ready)
        player.startUpload();
}

}  // namespace sayac::qt

#include "moc_sample_player.cpp"
