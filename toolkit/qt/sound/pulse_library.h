// SPDX-License-Identifier: MIT
#pragma once

#include <QLibrary>

#include <pulse/glib-mainloop.h>
#include <pulse/pulseaudio.h>

#include <memory>

namespace sayac::qt {

// The functions of the sound server's client library that the alert uses, looked up when the
// first beep needs them: linked, the library and the twenty it pulls in would be loaded at every
// start, although many runs never beep.
struct PulseLibrary {
    // nullptr when the library is not installed or lacks one of the functions.
    static std::unique_ptr<const PulseLibrary> open();

    decltype(&pa_threaded_mainloop_new) threadedMainloopNew = nullptr;
    decltype(&pa_threaded_mainloop_free) threadedMainloopFree = nullptr;
    decltype(&pa_threaded_mainloop_start) threadedMainloopStart = nullptr;
    decltype(&pa_threaded_mainloop_stop) threadedMainloopStop = nullptr;
    decltype(&pa_threaded_mainloop_lock) threadedMainloopLock = nullptr;
    decltype(&pa_threaded_mainloop_unlock) threadedMainloopUnlock = nullptr;
    decltype(&pa_threaded_mainloop_get_api) threadedMainloopGetApi = nullptr;
    decltype(&pa_mainloop_api_once) mainloopApiOnce = nullptr;
    decltype(&pa_proplist_new) proplistNew = nullptr;
    decltype(&pa_proplist_sets) proplistSets = nullptr;
    decltype(&pa_proplist_free) proplistFree = nullptr;
    decltype(&pa_context_new_with_proplist) contextNewWithProplist = nullptr;
    decltype(&pa_context_set_state_callback) contextSetStateCallback = nullptr;
    decltype(&pa_context_connect) contextConnect = nullptr;
    decltype(&pa_context_load_cookie_from_file) contextLoadCookieFromFile = nullptr;
    decltype(&pa_context_get_state) contextGetState = nullptr;
    decltype(&pa_context_disconnect) contextDisconnect = nullptr;
    decltype(&pa_context_unref) contextUnref = nullptr;
    decltype(&pa_context_play_sample_with_proplist) contextPlaySampleWithProplist = nullptr;
    decltype(&pa_context_kill_sink_input) contextKillSinkInput = nullptr;
    decltype(&pa_stream_new_with_proplist) streamNewWithProplist = nullptr;
    decltype(&pa_stream_set_state_callback) streamSetStateCallback = nullptr;
    decltype(&pa_stream_set_write_callback) streamSetWriteCallback = nullptr;
    decltype(&pa_stream_connect_upload) streamConnectUpload = nullptr;
    decltype(&pa_stream_write) streamWrite = nullptr;
    decltype(&pa_stream_finish_upload) streamFinishUpload = nullptr;
    decltype(&pa_stream_get_state) streamGetState = nullptr;
    decltype(&pa_stream_unref) streamUnref = nullptr;
    decltype(&pa_operation_unref) operationUnref = nullptr;

    // From the GLib loop's library, beside it; without it the connection gets a thread of its own.
    bool hasGlib() const { return glibMainloopNew != nullptr; }
    decltype(&pa_glib_mainloop_new) glibMainloopNew = nullptr;
    decltype(&pa_glib_mainloop_free) glibMainloopFree = nullptr;
    decltype(&pa_glib_mainloop_get_api) glibMainloopGetApi = nullptr;

private:
    bool resolveAll();
    void resolveGlib();

    QLibrary library_;
    QLibrary glibLibrary_;
};

}  // namespace sayac::qt
