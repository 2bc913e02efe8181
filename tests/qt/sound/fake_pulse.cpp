// SPDX-License-Identifier: MIT
#include "fake_pulse.h"

#include <algorithm>

namespace sayac::qt::test {

namespace {

// libpulse asks for an upload in pieces of about this size.
constexpr std::size_t uploadPiece = 4096;

using Context = FakePulseServer::Context;
using Stream = FakePulseServer::Stream;

// The opaque handles of the library stand for the fake's own objects.
Context& contextOf(pa_context* handle) { return *reinterpret_cast<Context*>(handle); }
pa_context* handleOf(Context& context) { return reinterpret_cast<pa_context*>(&context); }
Stream& streamOf(pa_stream* handle) { return *reinterpret_cast<Stream*>(handle); }
pa_stream* handleOf(Stream& stream) { return reinterpret_cast<pa_stream*>(&stream); }

// An operation is never cancelled here: only its unref counts.
struct Operation {};
// Made on the heap and freed by operationUnref, so a caller that drops one without the unref leaks
// it. liveObjects does not count operations.
pa_operation* newOperation() { return reinterpret_cast<pa_operation*>(new Operation); }

// Reading the count through a handle already given up is sound because contexts and streams stay
// in the server's deques after their last unref. The misuse becomes an entry in faults, which the
// tests compare with an empty list, and the caller gets false.
bool alive(Context& context, const char* call)
{
    if (context.references > 0)
        return true;
    context.server.fault(std::string(call) + " on a context after its last unref");
    return false;
}
bool alive(Stream& stream, const char* call)
{
    if (stream.references > 0)
        return true;
    stream.context.server.fault(std::string(call) + " on a stream after its last unref");
    return false;
}

// The api's userdata leads back to the server, whose onLoop ties the call to the current loop. If
// that loop is destroyed first, the callback is skipped and its data is not touched.
void once(pa_mainloop_api* api, void (*callback)(pa_mainloop_api*, void*), void* data)
{
    FakePulseServer::of(api).onLoop([api, callback, data] { callback(api, data); });
}

// The property list is a plain map on the heap behind the opaque handle. The caller owns it and
// gives it back to proplistFree.
pa_proplist* proplistNew() { return reinterpret_cast<pa_proplist*>(new std::map<std::string, std::string>); }
int proplistSets(pa_proplist* list, const char* key, const char* value)
{
    (*reinterpret_cast<std::map<std::string, std::string>*>(list))[key] = value;
    return 0;
}
void proplistFree(pa_proplist* list) { delete reinterpret_cast<std::map<std::string, std::string>*>(list); }

pa_context* contextNew(pa_mainloop_api* api, const char* /*name*/, const pa_proplist* /*properties*/)
{
    return handleOf(FakePulseServer::of(api).newContext());
}
void contextSetStateCallback(pa_context* handle, pa_context_notify_cb_t callback, void* data)
{
    Context& context = contextOf(handle);
    if (!alive(context, "pa_context_set_state_callback"))
        return;
    context.onState = callback;
    context.stateData = data;
}
int contextLoadCookie(pa_context* handle, const char* file)
{
    Context& context = contextOf(handle);
    // A late load is a fault but is still recorded below, so a test sees both the misuse and the
    // file.
    if (context.state != PA_CONTEXT_UNCONNECTED)
        context.server.fault("the cookie loaded after pa_context_connect");
    context.server.cookieFiles.emplace_back(file);
    return 0;
}
int contextConnect(pa_context* handle, const char* address, pa_context_flags_t flags, const pa_spawn_api* /*spawn*/)
{
    Context& context = contextOf(handle);
    // The flag and address checks only record faults; neither stops the call. A null address adds
    // nothing to addresses, which then has fewer entries than connections.
    if ((flags & PA_CONTEXT_NOAUTOSPAWN) == 0)
        context.server.fault("a connection that may start a sound server");
    if (address == nullptr)
        context.server.fault("a connection that leaves libpulse to look for its server");
    else
        context.server.addresses.emplace_back(address);
    // A context connects once: a second call finds it past PA_CONTEXT_UNCONNECTED and gets -1,
    // without counting as a connection.
    if (!alive(context, "pa_context_connect") || context.state != PA_CONTEXT_UNCONNECTED)
        return -1;
    FakePulseServer& server = context.server;
    // Attempts are counted, whether or not the server answers: three beeps with answers false
    // leave 3 here.
    ++server.connections;
    context.setState(PA_CONTEXT_CONNECTING);
    // Connecting takes two turns of the loop, one to PA_CONTEXT_AUTHORIZING and one to
    // PA_CONTEXT_READY, so a test can stop between them. Each turn checks the references and the
    // state again, since the player may have let go or the server gone away meanwhile.
    server.later([&context, &server] {
        if (context.references == 0 || context.state != PA_CONTEXT_CONNECTING)
            return;
        // The answer is read on this turn and not when the connection was asked for, so a change
        // of answers in between decides the outcome.
        context.setState(server.answers ? PA_CONTEXT_AUTHORIZING : PA_CONTEXT_FAILED);
        if (server.answers)
            server.later([&context] {
                if (context.references > 0 && context.state == PA_CONTEXT_AUTHORIZING)
                    context.setState(PA_CONTEXT_READY);
            });
    });
    return 0;
}
pa_context_state_t contextGetState(const pa_context* handle) { return reinterpret_cast<const Context*>(handle)->state; }
void contextDisconnect(pa_context* handle)
{
    Context& context = contextOf(handle);
    // A failed context keeps PA_CONTEXT_FAILED. Otherwise the state callback, if still set, runs
    // inside this call, before the player's unref.
    if (alive(context, "pa_context_disconnect") && context.state != PA_CONTEXT_FAILED)
        context.setState(PA_CONTEXT_TERMINATED);
}
void contextUnref(pa_context* handle)
{
    Context& context = contextOf(handle);
    // The last unref frees nothing and leaves the state as it is. Tasks still queued for the
    // context see the count of 0 and do nothing.
    if (alive(context, "pa_context_unref"))
        --context.references;
}
pa_operation* playSample(pa_context* handle, const char* name, const char* /*device*/, pa_volume_t /*volume*/,
                         const pa_proplist* /*properties*/, pa_context_play_sample_cb_t callback, void* data)
{
    Context& context = contextOf(handle);
    if (!alive(context, "pa_context_play_sample_with_proplist") || context.state != PA_CONTEXT_READY)
        return nullptr;
    FakePulseServer& server = context.server;
    // Copied because the answer comes on a later turn, when the caller's text may be gone.
    const std::string sample = name;
    server.later([&context, &server, sample, callback, data] {
        // libpulse drops the answers of a connection that has ended.
        if (context.references == 0 || context.state != PA_CONTEXT_READY)
            return;
        // PA_INVALID_INDEX tells the player that the cache lacks the sound. The cache is looked up
        // when the answer is made, so a sound forgotten after the request counts as missing.
        // Sounds that play are numbered from 1: three beeps get 1, 2 and 3, and cutting the first
        // two short leaves 1 and 2 in killed.
        std::uint32_t input = PA_INVALID_INDEX;
        if (server.cache.contains(sample)) {
            server.played.push_back(sample);
            input = server.nextInput();
        }
        if (callback != nullptr)
            callback(handleOf(context), input, data);
    });
    return newOperation();
}
pa_operation* killSinkInput(pa_context* handle, std::uint32_t input, pa_context_success_cb_t /*callback*/,
                            void* /*data*/)
{
    Context& context = contextOf(handle);
    if (!alive(context, "pa_context_kill_sink_input") || context.state != PA_CONTEXT_READY)
        return nullptr;
    // The kill is only recorded: no sound is tracked as playing, and the success callback is not
    // called.
    context.server.killed.push_back(input);
    return newOperation();
}
void operationUnref(pa_operation* operation) { delete reinterpret_cast<Operation*>(operation); }

pa_stream* streamNew(pa_context* handle, const char* name, const pa_sample_spec* spec, const pa_channel_map* /*map*/,
                     pa_proplist* /*properties*/)
{
    Context& context = contextOf(handle);
    if (!alive(context, "pa_stream_new_with_proplist") || context.state != PA_CONTEXT_READY)
        return nullptr;
    return handleOf(context.server.newStream(context, name, *spec));
}
void streamSetStateCallback(pa_stream* handle, pa_stream_notify_cb_t callback, void* data)
{
    Stream& stream = streamOf(handle);
    if (!alive(stream, "pa_stream_set_state_callback"))
        return;
    stream.onState = callback;
    stream.stateData = data;
}
void streamSetWriteCallback(pa_stream* handle, pa_stream_request_cb_t callback, void* data)
{
    Stream& stream = streamOf(handle);
    if (!alive(stream, "pa_stream_set_write_callback"))
        return;
    stream.onWritable = callback;
    stream.writableData = data;
}
int streamConnectUpload(pa_stream* handle, std::size_t length)
{
    Stream& stream = streamOf(handle);
    if (!alive(stream, "pa_stream_connect_upload") || stream.state != PA_STREAM_UNCONNECTED)
        return -1;
    // The length promised here bounds the whole upload: streamWrite refuses to go past it and
    // streamFinishUpload refuses to stop short of it.
    stream.length = length;
    stream.setState(PA_STREAM_CREATING);
    FakePulseServer& server = stream.context.server;
    server.later([&stream, &server] {
        if (stream.references == 0 || stream.state != PA_STREAM_CREATING)
            return;
        if (!server.takesUploads) {
            stream.setState(PA_STREAM_FAILED);
            return;
        }
        // The player hears that the stream is ready before it is asked for data. Its callback may
        // drop the stream or change its state, which askForMore checks again.
        stream.setState(PA_STREAM_READY);
        stream.askForMore();
    });
    return 0;
}
int streamWrite(pa_stream* handle, const void* data, std::size_t bytes, pa_free_cb_t /*free*/, std::int64_t /*offset*/,
                pa_seek_mode_t /*seek*/)
{
    Stream& stream = streamOf(handle);
    if (!alive(stream, "pa_stream_write") || stream.state != PA_STREAM_READY)
        return -1;
    // With two channels a frame is 2 * 2 = 4 bytes, so a write of 4000 bytes passes and one of
    // 4002 is refused.
    const std::size_t frame = sizeof(std::int16_t) * stream.spec.channels;
    if (stream.spec.format != PA_SAMPLE_S16NE)
        stream.context.server.fault("an upload in another format than the samples'");
    if (stream.written.size() + bytes > stream.length || bytes % frame != 0) {
        stream.context.server.fault("an upload's write past its length or within a frame");
        return -1;
    }
    const auto* from = static_cast<const std::uint8_t*>(data);
    // The bytes are copied, so the caller's buffer need not outlast the call.
    stream.written.insert(stream.written.end(), from, from + bytes);
    // The next request waits for a turn of the loop, so the write callback is not entered again
    // from within its own write. Once the length is reached, askForMore asks for nothing.
    stream.context.server.later([&stream] { stream.askForMore(); });
    return 0;
}
int streamFinishUpload(pa_stream* handle)
{
    Stream& stream = streamOf(handle);
    if (!alive(stream, "pa_stream_finish_upload") || stream.state != PA_STREAM_READY)
        return -1;
    FakePulseServer& server = stream.context.server;
    if (stream.written.size() != stream.length) {
        server.fault("an upload finished before its length");
        return -1;
    }
    server.later([&stream, &server] {
        if (stream.references == 0 || stream.state != PA_STREAM_READY)
            return;
        // The sound is in the cache and counted before the state callback hears of
        // PA_STREAM_TERMINATED, so a player that reacts to the end of the upload can already rely
        // on it.
        server.cache[stream.name] = stream.written;
        ++server.uploads;
        stream.setState(PA_STREAM_TERMINATED);
    });
    return 0;
}
pa_stream_state_t streamGetState(const pa_stream* handle) { return reinterpret_cast<const Stream*>(handle)->state; }
void streamUnref(pa_stream* handle)
{
    Stream& stream = streamOf(handle);
    if (alive(stream, "pa_stream_unref"))
        --stream.references;
}

// The player runs on the loop made for it, never on libpulse's own.
class FakeLoop final : public PulseLoop {
public:
    explicit FakeLoop(pa_mainloop_api* api) : api_(api) {}
    std::shared_ptr<void> alive() const { return alive_; }
    pa_mainloop_api* api() const override { return api_; }
    // Locking does nothing because tasks run only when the test calls run or step, on the test's
    // own thread.
    void lock() const override {}
    void unlock() const override {}
    void stop() override {}

private:
    pa_mainloop_api* const api_;
    // Only its lifetime matters, not the number in it. The server keeps a weak pointer to it,
    // which expires when the loop is destroyed.
    const std::shared_ptr<void> alive_ = std::make_shared<int>();
};

}  // namespace

void Context::setState(pa_context_state_t to)
{
    // Stored before the callback runs, so a callback that asks for the state gets the new one. The
    // callback is called even when the state is unchanged, which goAway relies on.
    state = to;
    if (onState != nullptr)
        onState(handleOf(*this), stateData);
}

void Stream::setState(pa_stream_state_t to)
{
    state = to;
    if (onState != nullptr)
        onState(handleOf(*this), stateData);
}

void Stream::askForMore()
{
    if (references == 0 || state != PA_STREAM_READY || written.size() == length || onWritable == nullptr)
        return;
    // For a length of 10000, a player that writes all it is asked for gets requests for 4096, 4096
    // and 1808 bytes; one of 4000 takes a single request.
    onWritable(handleOf(*this), std::min(uploadPiece, length - written.size()), writableData);
}

// FakePulseServer::of finds the server through this pointer. A copy would still point at the
// original, hence the deleted copy operations.
FakePulseServer::FakePulseServer() { api_.userdata = this; }

FakePulseServer::~FakePulseServer() = default;

std::unique_ptr<const PulseLibrary> FakePulseServer::library() const
{
    auto pulse = std::make_unique<PulseLibrary>();
    pulse->mainloopApiOnce = &once;
    pulse->proplistNew = &proplistNew;
    pulse->proplistSets = &proplistSets;
    pulse->proplistFree = &proplistFree;
    pulse->contextNewWithProplist = &contextNew;
    pulse->contextSetStateCallback = &contextSetStateCallback;
    pulse->contextConnect = &contextConnect;
    pulse->contextLoadCookieFromFile = &contextLoadCookie;
    pulse->contextGetState = &contextGetState;
    pulse->contextDisconnect = &contextDisconnect;
    pulse->contextUnref = &contextUnref;
    pulse->contextPlaySampleWithProplist = &playSample;
    pulse->contextKillSinkInput = &killSinkInput;
    pulse->streamNewWithProplist = &streamNew;
    pulse->streamSetStateCallback = &streamSetStateCallback;
    pulse->streamSetWriteCallback = &streamSetWriteCallback;
    pulse->streamConnectUpload = &streamConnectUpload;
    pulse->streamWrite = &streamWrite;
    pulse->streamFinishUpload = &streamFinishUpload;
    pulse->streamGetState = &streamGetState;
    pulse->streamUnref = &streamUnref;
    pulse->operationUnref = &operationUnref;
    return pulse;
}

std::unique_ptr<PulseLoop> FakePulseServer::loop()
{
    auto made = std::make_unique<FakeLoop>(&api_);
    // Only the last loop made is followed, so a server serves one player at a time.
    loop_ = made->alive();
    return made;
}

void FakePulseServer::onLoop(std::function<void()> task)
{
    // The weak pointer is copied when the task is queued, so the task stays tied to that loop even
    // if another is made later. A skipped task still takes up a step.
    later([loop = loop_, task = std::move(task)] {
        if (!loop.expired())
            task();
    });
}

void FakePulseServer::run()
{
    while (step()) {
    }
}

bool FakePulseServer::step()
{
    if (due_.empty())
        return false;
    // Taken off the queue before it runs, so a task that queues more or turns the loop itself does
    // not meet itself at the front.
    const std::function<void()> task = std::move(due_.front());
    due_.pop_front();
    task();
    return true;
}

void FakePulseServer::goAway()
{
    // Stays false until comeBack, so attempts made meanwhile fail too. The emptied cache makes the
    // next connection upload the sound again.
    answers = false;
    cache.clear();
    for (Context& context : contexts_) {
        if (context.references == 0 || context.state == PA_CONTEXT_TERMINATED || context.state == PA_CONTEXT_FAILED)
            continue;
        // At once, as libpulse finds the socket closed; the player hears of it on the loop,
        // first of the connection, then of its streams.
        context.state = PA_CONTEXT_FAILED;
        // Until this turn the player's requests are already refused, though its callback has not
        // been told. A context given up before then is skipped, along with its streams.
        later([this, &context] {
            if (context.references == 0)
                return;
            context.setState(PA_CONTEXT_FAILED);
            for (Stream& stream : streams_)
                if (&stream.context == &context && stream.references > 0 && stream.state != PA_STREAM_TERMINATED)
                    stream.setState(PA_STREAM_FAILED);
        });
    }
}

// A deque keeps its elements in place when it grows at the end, and none are removed, so handles
// and the references held by queued tasks stay valid as long as the server does.
FakePulseServer::Context& FakePulseServer::newContext() { return contexts_.emplace_back(*this); }

FakePulseServer::Stream& FakePulseServer::newStream(Context& context, const char* name, const pa_sample_spec& spec)
{
    return streams_.emplace_back(context, name, spec);
}

int FakePulseServer::liveObjects() const
{
    // Entries outlive their last unref, so the count goes by references and not by size: 2 during
    // an upload, for the context and its stream, and 1 once the stream is released.
    const auto live = [](const auto& object) { return object.references > 0; };
    return static_cast<int>(std::count_if(contexts_.begin(), contexts_.end(), live) +
                            std::count_if(streams_.begin(), streams_.end(), live));
}

}  // namespace sayac::qt::test
