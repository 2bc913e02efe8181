// SPDX-License-Identifier: MIT
#pragma once

// The sound server's cookie. libpulse sends the one it finds in the user's home and, where there
// is none, makes one up and writes it there (~/.config/pulse/cookie), although a local server
// knows its clients by their user id and needs none. Where there is none, the connection is
// given a file to read a made-up cookie from instead, so that nothing is written.

#include <QByteArray>

namespace sayac::qt {

// nullptr where the home has a cookie of libpulse's (it is then sent as before) or no home is
// known; otherwise the file the connection reads its cookie from: every read of it gives new
// bytes, as libpulse's own made-up cookie would be, and it is never written.
const char* cookieStandIn(const QByteArray& home, const QByteArray& configHome);

}  // namespace sayac::qt
