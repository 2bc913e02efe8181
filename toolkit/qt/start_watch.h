// SPDX-License-Identifier: MIT
#pragma once

// On X alone the program asks Qt's own connection whether X opens, instead of making one of its
// own first, which would cost the start a connection of the X server's. Qt, failing to connect,
// would say so in its own words and abort; while this lives (the making of QApplication), Qt's
// messages are held back, and where Qt gives up (a fatal message) and X does not open, the
// program says the one line it says for that display and ends with noDisplayStatus. Otherwise
// Qt's messages go on afterwards to the handler before, as they came, and a fatal one ends the
// program as Qt ends it.
//
//   std::unique_ptr<StartWatch> watch = StartWatch::onXAlone(session);
//   QApplication app(argc, argv);
//   watch.reset();

#include "platform_choice.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <mutex>
#include <vector>

namespace sayac::qt {

class StartWatch {
public:
    // A watch where Qt's start tells whether X opens (xOpeningToldByQt), else nullptr.
    static std::unique_ptr<StartWatch> onXAlone(const SessionEnvironment& session);

    explicit StartWatch(SessionEnvironment session);
    StartWatch(const StartWatch&) = delete;
    StartWatch& operator=(const StartWatch&) = delete;
    ~StartWatch();

private:
    struct Held {
        QtMsgType type;
        QByteArray category;
        QString message;
    };
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void passOn();
    void say(QtMsgType type, const QMessageLogContext& context, const QString& message) const;

    SessionEnvironment session_;
    QtMessageHandler before_;
    std::mutex heldLock_;
    std::vector<Held> held_;
};

}  // namespace sayac::qt
