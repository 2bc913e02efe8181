// SPDX-License-Identifier: MIT
#pragma once

// The X server going away while the program runs (it ended, or the connection to it broke). Qt's
// X platform notices it on the next event, says so in its own words and ends the program with
// status 1, which is the number of a failed window, label or timer operation; this says it in
// the program's words instead and ends with a status of its own.
//
//   sayac::qt::endOnDisplayLoss();  // once, before QApplication

#include <QString>
#include <QtGlobal>

namespace sayac::qt {

// The exit status when the display the window was on has gone away.
inline constexpr int displayLostStatus = 12;

// Whether a message of Qt's reports the connection to the X server broken.
bool reportsDisplayLoss(QtMsgType type, const QString& message);

// Installs a Qt message handler that, on Qt's report of the broken connection, says what
// happened in one line and ends the program with displayLostStatus. Every other message is
// written as Qt writes it by default.
void endOnDisplayLoss();

}  // namespace sayac::qt
