// SPDX-License-Identifier: MIT
#include "pulse_library.h"

#include "run_time_library.h"

namespace sayac::qt {

// Loads libpulse at run time and fills a table of function pointers that the loop and the player
// call through. The main library is all or nothing: one missing function and the caller gets no
// table. The GLib loop's library is optional and is tried only after the main one has resolved;
// its absence shows only in hasGlib(). The table is handed out as const, so the pointers stay as
// they were resolved.
std::unique_ptr<const PulseLibrary> PulseLibrary::open()
{
    auto pulse = std::make_unique<PulseLibrary>();
    // Version 0 is part of the file name looked for, libpulse.so.0, which is there without the
    // development package's unversioned link.
    pulse->library_.setFileNameAndVersion(QStringLiteral("pulse"), 0);
    if (!pulse->resolveAll())
        return nullptr;
    pulse->resolveGlib();
    return pulse;
}

// Reports nothing to open(): a failure just leaves hasGlib() false.
void PulseLibrary::resolveGlib()
{
    glibLibrary_.setFileNameAndVersion(QStringLiteral("pulse-mainloop-glib"), 0);
    auto& l = glibLibrary_;
    // hasGlib() looks at glibMainloopNew alone, so it is cleared if any of the three is missing.
    // Otherwise a loop could be made that can't be freed or asked for its API.
    if (!resolve(l, glibMainloopNew, "pa_glib_mainloop_new") ||
        !resolve(l, glibMainloopFree, "pa_glib_mainloop_free") ||
        !resolve(l, glibMainloopGetApi, "pa_glib_mainloop_get_api"))
        glibMainloopNew = nullptr;
}

// The first resolve() loads the library. The chain stops at the first name not found, leaving
// later pointers null, so a table that failed here must not be used.
bool PulseLibrary::resolveAll()
{
    auto& l = library_;
    return resolve(l, threadedMainloopNew, "pa_threaded_mainloop_new") &&
           resolve(l, threadedMainloopFree, "pa_threaded_mainloop_free") &&
           resolve(l, threadedMainloopStart, "pa_threaded_mainloop_start") &&
           resolve(l, threadedMainloopStop, "pa_threaded_mainloop_stop") &&
           resolve(l, threadedMainloopLock, "pa_threaded_mainloop_lock") &&
           resolve(l, threadedMainloopUnlock, "pa_threaded_mainloop_unlock") &&
           resolve(l, threadedMainloopGetApi, "pa_threaded_mainloop_get_api") &&
           resolve(l, mainloopApiOnce, "pa_mainloop_api_once") && resolve(l, proplistNew, "pa_proplist_new") &&
           resolve(l, proplistSets, "pa_proplist_sets") && resolve(l, proplistFree, "pa_proplist_free") &&
           resolve(l, contextNewWithProplist, "pa_context_new_with_proplist") &&
           resolve(l, contextSetStateCallback, "pa_context_set_state_callback") &&
           resolve(l, contextConnect, "pa_context_connect") &&
           resolve(l, contextLoadCookieFromFile, "pa_context_load_cookie_from_file") &&
           resolve(l, contextGetState, "pa_context_get_state") &&
           resolve(l, contextDisconnect, "pa_context_disconnect") && resolve(l, contextUnref, "pa_context_unref") &&
           resolve(l, contextPlaySampleWithProplist, "pa_context_play_sample_with_proplist") &&
           resolve(l, contextKillSinkInput, "pa_context_kill_sink_input") &&
           resolve(l, streamNewWithProplist, "pa_stream_new_with_proplist") &&
           resolve(l, streamSetStateCallback, "pa_stream_set_state_callback") &&
           resolve(l, streamSetWriteCallback, "pa_stream_set_write_callback") &&
           resolve(l, streamConnectUpload, "pa_stream_connect_upload") && resolve(l, streamWrite, "pa_stream_write") &&
           resolve(l, streamFinishUpload, "pa_stream_finish_upload") &&
           resolve(l, streamGetState, "pa_stream_get_state") && resolve(l, streamUnref, "pa_stream_unref") &&
           resolve(l, operationUnref, "pa_operation_unref");
}

}  // namespace sayac::qt
