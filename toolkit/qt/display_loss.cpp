// SPDX-License-Identifier: MIT
#include "display_loss.h"

#include "toolkit/texts.h"
#include "xcb/xcb_support.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace sayac::qt {

namespace {

[[noreturn]] void sayDisplayLost()
{
    const std::string line = texts::fill(texts::xDisplayLost, {qgetenv("DISPLAY").toStdString()});
    std::fprintf(stderr, "sayacomanya: %s\n", line.c_str());
    // The window and its timers went with the connection; nothing is left to tidy.
    std::_Exit(displayLostStatus);
}

// Qt's X platform reports a broken connection just before it gives up and ends the program.
void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (reportsDisplayLoss(type, qtXcbConnection()))
        sayDisplayLost();
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

}  // namespace

bool reportsDisplayLoss(QtMsgType type, xcb_connection_t* connection)
{
    return (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && connection &&
           xcb_connection_has_error(connection) != 0;
}

void endOnDisplayLoss() { qInstallMessageHandler(handleMessage); }

}  // namespace sayac::qt
