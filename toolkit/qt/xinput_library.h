// SPDX-License-Identifier: MIT
#pragma once

#include <QLibrary>

#include <xcb/xinput.h>

#include <memory>

namespace sayac::qt {

// The functions of xcb's XInput library that the hotkeys' raw keys use, looked up when they are
// first selected: linked, the library would be loaded at every start, although most runs take
// no hotkeys (Qt's own X platform does without it).
struct XInputLibrary {
    // nullptr when the library is not installed or lacks one of the functions.
    static std::unique_ptr<const XInputLibrary> open();

    decltype(&xcb_input_xi_query_version) queryVersion = nullptr;
    decltype(&xcb_input_xi_query_version_reply) queryVersionReply = nullptr;
    decltype(&xcb_input_xi_select_events) selectEvents = nullptr;

private:
    QLibrary library_;
};

}  // namespace sayac::qt
