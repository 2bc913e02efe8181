// SPDX-License-Identifier: MIT
#include "display_loss.h"

#include "toolkit/texts.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace sayac::qt {

namespace {

// Qt's X platform begins each of its reports of a broken connection so, whatever follows.
constexpr QLatin1StringView brokenConnection("The X11 connection broke");

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (reportsDisplayLoss(type, message)) {
        const std::string line = texts::fill(texts::xDisplayLost, {qgetenv("DISPLAY").toStdString()});
        std::fprintf(stderr, "sayacomanya: %s\n", line.c_str());
        // The window and its timers went with the connection; nothing is left to tidy.
        std::_Exit(displayLostStatus);
    }
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

}  // namespace

bool reportsDisplayLoss(QtMsgType type, const QString& message)
{
    return (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) &&
           message.startsWith(brokenConnection);
}

void endOnDisplayLoss() { qInstallMessageHandler(handleMessage); }

}  // namespace sayac::qt
