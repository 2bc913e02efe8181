// SPDX-License-Identifier: MIT
#pragma once

#include "pulse_library.h"

#include <memory>

namespace sayac::qt {

// The loop that the connection to the sound server runs on. Where Qt's event loop is GLib's,
// it is that loop: every request and reply then costs the program's one thread, which is awake
// anyway when it asks, and never another thread's wake-up. Elsewhere it is libpulse's own
// thread, which the caller locks out while it asks.
class PulseLoop {
public:
    // nullptr when neither loop starts.
    static std::unique_ptr<PulseLoop> create(const PulseLibrary& pulse);

    PulseLoop() = default;
    PulseLoop(const PulseLoop&) = delete;
    PulseLoop& operator=(const PulseLoop&) = delete;
    PulseLoop(PulseLoop&&) = delete;
    PulseLoop& operator=(PulseLoop&&) = delete;
    virtual ~PulseLoop() = default;

    virtual pa_mainloop_api* api() const = 0;
    virtual void lock() const = 0;
    virtual void unlock() const = 0;
    // Ends the loop's own thread, if it has one, so that what the connection left may be freed.
    virtual void stop() = 0;
};

}  // namespace sayac::qt
