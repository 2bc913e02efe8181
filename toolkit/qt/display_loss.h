// SPDX-License-Identifier: MIT
#pragma once

// The X server going away while the program runs (it ended, or the connection to it broke). Qt's
// X platform notices it on the next event, says so in its own words and ends the program with
// status 1, which is the number of a failed window, label or timer operation; this says it in
// the program's words instead and ends with a status of its own. What counts is the state of
// Qt's own X connection when Qt reports a problem, not how Qt words it.
//
//   sayac::qt::endOnDisplayLoss();  // once, before QApplication

#include <QtGlobal>

struct xcb_connection_t;

namespace sayac::qt {

// The exit status when the display the window was on has gone away.
inline constexpr int displayLostStatus = 12;

// Whether a message of Qt's of that type, said while Qt's X connection is in that state, means
// that the connection to the X server is lost: a warning or worse on a connection in error.
// connection is nullptr where Qt does not run on X11.
bool reportsDisplayLoss(QtMsgType type, xcb_connection_t* connection);

// Installs a Qt message handler that, on Qt's report of a problem while its X connection is
// broken, says what happened in one line and ends the program with displayLostStatus. Every
// other message is written as Qt writes it by default.
void endOnDisplayLoss();

}  // namespace sayac::qt
