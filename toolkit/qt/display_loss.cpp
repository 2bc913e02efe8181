#include "display_loss.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

namespace sayac::qt {

namespace {

// ---- user texts
QString displayLostLine(const QByteArray& display)
{
    return QStringLiteral("X ekranı %1 gitti (X sunucusu kapandı ya da bağlantı koptu); sayaçlar kapanıyor.")
        .arg(QString::fromLocal8Bit(display));
}

// Qt's X platform begins each of its reports of a broken connection so, whatever follows.
constexpr QLatin1StringView brokenConnection("The X11 connection broke");

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (reportsDisplayLoss(type, message)) {
        std::fprintf(stderr, "sayacomanya: %s\n", displayLostLine(qgetenv("DISPLAY")).toLocal8Bit().constData());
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
