// SPDX-License-Identifier: MIT
#include "pulse_loop.h"

#include <QAbstractEventDispatcher>

namespace sayac::qt {

namespace {

// Provides the event loop for the sound server's connection in two forms behind one interface. One
// attaches libpulse to the GLib context Qt already runs, where locking and stopping have nothing
// to do; the other runs libpulse's own thread, whose lock guards every use of the connection from
// outside. The factory prefers the first and falls back to the second. Both keep only a reference
// to the function table, which must outlive them.
class GlibLoop final : public PulseLoop {
public:
    GlibLoop(const PulseLibrary& pulse, pa_glib_mainloop* loop) : pulse_(pulse), loop_(loop) {}
    GlibLoop(const GlibLoop&) = delete;
    GlibLoop& operator=(const GlibLoop&) = delete;
    GlibLoop(GlibLoop&&) = delete;
    GlibLoop& operator=(GlibLoop&&) = delete;
    ~GlibLoop() override { pulse_.glibMainloopFree(loop_); }

    pa_mainloop_api* api() const override { return pulse_.glibMainloopGetApi(loop_); }
    void lock() const override {}
    void unlock() const override {}
    void stop() override {}

private:
    const PulseLibrary& pulse_;
    pa_glib_mainloop* const loop_;
};

// Callbacks run on the loop's thread with its lock held, so other threads must take lock() before
// they touch the connection.
class ThreadedLoop final : public PulseLoop {
public:
    ThreadedLoop(const PulseLibrary& pulse, pa_threaded_mainloop* loop) : pulse_(pulse), loop_(loop) {}
    ThreadedLoop(const ThreadedLoop&) = delete;
    ThreadedLoop& operator=(const ThreadedLoop&) = delete;
    ThreadedLoop(ThreadedLoop&&) = delete;
    ThreadedLoop& operator=(ThreadedLoop&&) = delete;
    // The thread must have ended before its loop is freed. Stopping again after an earlier stop()
    // does nothing.
    ~ThreadedLoop() override
    {
        stop();
        pulse_.threadedMainloopFree(loop_);
    }

    bool start() { return pulse_.threadedMainloopStart(loop_) >= 0; }
    pa_mainloop_api* api() const override { return pulse_.threadedMainloopGetApi(loop_); }
    void lock() const override { pulse_.threadedMainloopLock(loop_); }
    void unlock() const override { pulse_.threadedMainloopUnlock(loop_); }
    // Waits for the thread to end, so it must not be called with the lock held or from a callback.
    void stop() override { pulse_.threadedMainloopStop(loop_); }

private:
    const PulseLibrary& pulse_;
    pa_threaded_mainloop* const loop_;
};

// Asks about the calling thread's dispatcher, so it has to run on the thread whose loop is meant.
// The class is matched by name, subclasses included.
bool qtRunsGlib()
{
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher != nullptr && dispatcher->inherits("QEventDispatcherGlib");
}

}  // namespace

std::unique_ptr<PulseLoop> PulseLoop::create(const PulseLibrary& pulse)
{
    if (pulse.hasGlib() && qtRunsGlib()) {
        // The default context is the one Qt's loop runs on the main thread.
        if (pa_glib_mainloop* loop = pulse.glibMainloopNew(nullptr))
            return std::make_unique<GlibLoop>(pulse, loop);
    }
    pa_threaded_mainloop* loop = pulse.threadedMainloopNew();
    if (loop == nullptr)
        return nullptr;
    auto threaded = std::make_unique<ThreadedLoop>(pulse, loop);
    // On failure the destructor of threaded frees the loop.
    if (!threaded->start())
        return nullptr;
    return threaded;
}

}  // namespace sayac::qt
