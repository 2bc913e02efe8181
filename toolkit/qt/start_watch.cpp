// SPDX-License-Identifier: MIT
#include "start_watch.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace sayac::qt {

namespace {

// Qt's handler is a plain function: it finds the one watch in force here, which the watch itself
// sets and clears.
StartWatch* watching = nullptr;

}  // namespace

std::unique_ptr<StartWatch> StartWatch::onXAlone(const SessionEnvironment& session)
{
    return xOpeningToldByQt(session) ? std::make_unique<StartWatch>(session) : nullptr;
}

StartWatch::StartWatch(SessionEnvironment session) : session_(std::move(session))
{
    watching = this;
    before_ = qInstallMessageHandler(&StartWatch::handle);
}

StartWatch::~StartWatch()
{
    qInstallMessageHandler(before_);
    watching = nullptr;
    passOn();
}

void StartWatch::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    StartWatch& watch = *watching;
    if (type != QtFatalMsg) {
        // Qt's threads may speak while it starts, as its main thread does.
        const std::scoped_lock lock(watch.heldLock_);
        watch.held_.push_back({type, QByteArray(context.category), message});
        return;
    }
    if (!probeDisplays(watch.session_).xOpens) {
        const PlatformDecision decision = choosePlatform(watch.session_, {});
        std::fprintf(stderr, "sayacomanya: %s\n", decision.problem.toLocal8Bit().constData());
        std::_Exit(noDisplayStatus);
    }
    watch.passOn();
    watch.say(type, context, message);
}

void StartWatch::say(QtMsgType type, const QMessageLogContext& context, const QString& message) const
{
    if (before_)
        before_(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

void StartWatch::passOn()
{
    std::vector<Held> said;
    {
        const std::scoped_lock lock(heldLock_);
        said = std::exchange(held_, {});
    }
    for (const Held& held : said) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        say(held.type, context, held.message);
    }
}

}  // namespace sayac::qt
