// SPDX-License-Identifier: MIT
// What the start leaves until the first frame is on screen, and Qt's messages while it starts on
// X alone: held back, then passed on as they came.

#include "toolkit/qt/first_frame.h"
#include "toolkit/qt/start_watch.h"

#include <QTest>
#include <QWidget>

#include <chrono>
#include <utility>
#include <vector>

using namespace sayac::qt;
using namespace std::chrono_literals;

namespace {

// What reaches the message handler installed before the watch.
struct Said {
    QtMsgType type;
    QByteArray category;
    QString message;
};
// A message handler is a plain function and can't capture, so it finds its list through this
// pointer. It must be set before record is installed and stay valid until record is taken out
// again, as record doesn't check it.
std::vector<Said>* said = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The context's strings belong to the caller, so the category is copied into a QByteArray to
    // outlive the call.
    said->push_back({type, QByteArray(context.category), message});
}

}  // namespace

class StartTest : public QObject {
    Q_OBJECT

private slots:
    void workWaitsForTheFirstPaint()
    {
        QWidget window;
        window.resize(100, 50);
        int runs = 0;
        // Minus one stands for work that has not run; a run before any paint would leave 0, and
        // both fail the check for at least 1.
        int paintsBefore = -1;
        int paints = 0;
        struct PaintCount : QObject {
            int& count;
            explicit PaintCount(int& c) : count(c) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    ++count;
                return false;
            }
        } counter(paints);
        window.installEventFilter(&counter);
        // A wait of 24 hours can't end within the test, so only a paint can start the work.
        const AfterFirstFrame later(
            window,
            [&] {
                ++runs;
                paintsBefore = paints;
            },
            24h);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);  // not shown, not painted: the work waits
        window.show();
        QTRY_COMPARE(runs, 1);
        QVERIFY(paintsBefore >= 1);
        QVERIFY(later.done());
        // A second paint would expose a watcher that still reacts after its first one; update only
        // schedules it, hence the wait below.
        window.update();
        QTRY_VERIFY(paints > paintsBefore);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);  // once only
    }

    void workRunsWithoutAPaintAfterTheWait()
    {
        QWidget neverShown;
        int runs = 0;
        const AfterFirstFrame later(
            neverShown, [&] { ++runs; }, 0ms);
        QTRY_COMPARE(runs, 1);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }

    void workGoesWithTheWatcher()
    {
        QWidget window;
        int runs = 0;
        {
            const AfterFirstFrame later(
                window, [&] { ++runs; }, 24h);
        }
        window.show();
        QCoreApplication::processEvents();
        QTest::qWait(20);
        QCOMPARE(runs, 0);
    }

    // Nothing Qt says while it starts is lost or reordered, and nothing comes out before it has.
    void messagesWhileQtStartsArePassedOnAfterwards()
    {
        std::vector<Said> got;
        said = &got;
        const QtMessageHandler before = qInstallMessageHandler(record);
        {
            const StartWatch watch({{}, {}, {}, QByteArray(":0")});
            qWarning("first");
            QMessageLogger(nullptr, 0, nullptr, "qt.qpa.xcb").warning("second");
            qCritical("third");
            QVERIFY(got.empty());
        }
        // The watch has ended here, so this message must reach record directly and land behind the
        // three held back.
        qWarning("after");
        // The handler goes before the pointer is cleared, since a message in between would make
        // record use null.
        qInstallMessageHandler(before);
        said = nullptr;
        // QCOMPARE leaves the test on a mismatch, so the indexing below stays within the four
        // entries.
        QCOMPARE(got.size(), std::size_t{4});
        const std::vector<std::pair<QtMsgType, QString>> expected{
            {QtWarningMsg, "first"}, {QtWarningMsg, "second"}, {QtCriticalMsg, "third"}, {QtWarningMsg, "after"}};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(got[i].type, expected[i].first);
            QCOMPARE(got[i].message, expected[i].second);
        }
        QCOMPARE(got[1].category, QByteArray("qt.qpa.xcb"));
    }
};

QTEST_MAIN(StartTest)
#include "start_test.moc"
