// The timers keep the tick schedule's grid on the clock, whenever Qt happens to wake them, and a
// stopped timer has nothing armed.

#include "test_support.h"

#include "toolkit/runtime_error.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using namespace sayac;
using namespace sayac::qt;
using namespace sayac::qt::test;

class TimerTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        errors.clear();
        gate = std::make_unique<EventGate>([this](const RuntimeError& error) { errors.push_back(error); });
        queue = std::make_unique<TickQueue>(clock, *gate);
        timer = std::make_unique<QtTimer>(TimerDesign{"Esit", 100ms, false}, *queue);
        ticks = 0;
        timer->setTimerHandler([this] { ++ticks; });
    }
    void cleanup()
    {
        timer.reset();
        queue.reset();
        gate.reset();
    }

    void stoppedTimerHasNothingArmed()
    {
        QVERIFY(!timer->armed());
        QCOMPARE(timer->setEnabled(true), Status::ok);
        QVERIFY(timer->armed());
        QCOMPARE(timer->setEnabled(false), Status::ok);
        QVERIFY(!timer->armed());
        clock.advance(500ms);
        QTest::qWait(150);
        QCOMPARE(ticks, 0);
    }

    void noTickBeforeItIsDue()
    {
        QCOMPARE(timer->setEnabled(true), Status::ok);
        clock.advance(99ms);
        QTest::qWait(250);  // Qt wakes it, the clock says it is early
        QCOMPARE(ticks, 0);
        QVERIFY(timer->armed());
        clock.advance(1ms);
        QTRY_COMPARE(ticks, 1);
    }

    void missedTicksCatchUpOnTheGrid()
    {
        QCOMPARE(timer->setEnabled(true), Status::ok);
        clock.advance(350ms);  // three ticks due, the fourth at 400 ms
        QTRY_COMPARE(ticks, 3);
        QTest::qWait(250);
        QCOMPARE(ticks, 3);
        clock.advance(50ms);
        QTRY_COMPARE(ticks, 4);
    }

    void enablingAnEnabledTimerKeepsItsPhase()
    {
        QCOMPARE(timer->setEnabled(true), Status::ok);
        clock.advance(60ms);
        QCOMPARE(timer->setEnabled(true), Status::ok);
        clock.advance(40ms);
        QTRY_COMPARE(ticks, 1);
    }

    void handlerThatStopsItsTimerEndsTheTicks()
    {
        timer->setTimerHandler([this] {
            ++ticks;
            (void)timer->setEnabled(false);
        });
        QCOMPARE(timer->setEnabled(true), Status::ok);
        clock.advance(1000ms);
        QTRY_COMPARE(ticks, 1);
        QVERIFY(!timer->armed());
        QTest::qWait(150);
        QCOMPARE(ticks, 1);
    }

    void failingTickEndsTheProgramAndTheTicks()
    {
        timer->setTimerHandler([this] {
            ++ticks;
            throw RuntimeError(ErrorCode::notANumber, "KaosD.Text okuma");
        });
        QCOMPARE(timer->setEnabled(true), Status::ok);
        clock.advance(1000ms);
        QTRY_COMPARE(errors.size(), std::size_t(1));
        QCOMPARE(errors.front().number(), 5);
        QCOMPARE(gate->exitStatus(), std::optional<int>(5));
        QTest::qWait(150);
        QCOMPARE(ticks, 1);
        QVERIFY(!timer->armed());
    }

private:
    ManualClock clock;
    std::vector<RuntimeError> errors;
    std::unique_ptr<EventGate> gate;
    std::unique_ptr<TickQueue> queue;
    std::unique_ptr<QtTimer> timer;
    int ticks = 0;
};

QTEST_MAIN(TimerTest)
#include "timer_test.moc"
