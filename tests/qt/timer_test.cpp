// SPDX-License-Identifier: MIT
// The timers keep the tick schedule's grid on the clock, whenever Qt happens to wake them, and a
// stopped timer has nothing armed. A timer on its grid is registered with the event loop once and
// left to Qt's own repeating; it is registered again only when its wake has left the grid.

#include "test_support.h"

#include "toolkit/runtime_error.h"

#include <QTest>

#include <memory>
#include <string>
#include <vector>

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
        queue = std::make_unique<TimerQueue>(clock, *gate);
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

    // Each tick comes when Qt wakes the timer, the clock already at the due time, as on the
    // real clock where a wake is never early.
    void onTheGridTheWakeIsRegisteredOnce()
    {
        QCOMPARE(timer->setEnabled(true), Status::ok);
        for (int tick = 1; tick <= 5; ++tick) {
            clock.advance(100ms);
            QTRY_COMPARE(ticks, tick);
        }
        QCOMPARE(timer->registrations(), 1);
        QVERIFY(timer->armed());
    }

    // A wake more than an interval late catches up and is registered again for the next due
    // tick; from the wake for that tick on, Qt repeats it once an interval again.
    void aLateWakeIsRegisteredAgainForTheGrid()
    {
        QCOMPARE(timer->setEnabled(true), Status::ok);
        clock.advance(250ms);  // ticks at 100 and 200 ms due, the third at 300 ms
        QTRY_COMPARE(ticks, 2);
        QTest::qWait(150);  // woken for 300 ms, the clock still at 250 ms: nothing due
        QCOMPARE(ticks, 2);
        const auto beforeTheTick = timer->registrations();
        clock.advance(50ms);
        QTRY_COMPARE(ticks, 3);
        // The wake for 300 ms turns into one a tick every interval, then stays.
        QTRY_COMPARE(timer->registrations(), beforeTheTick + 1);
        for (int tick = 4; tick <= 6; ++tick) {
            clock.advance(100ms);
            QTRY_COMPARE(ticks, tick);
        }
        QCOMPARE(timer->registrations(), beforeTheTick + 1);
    }

    // Timers enabled together are due together: the first wake delivers both ticks, and the
    // other's own wake, which comes next, finds nothing due and needs no new registration.
    void timersDueTogetherKeepTheirRegistrations()
    {
        QtTimer other(TimerDesign{"KaosT", 100ms, false}, *queue);
        int otherTicks = 0;
        other.setTimerHandler([&otherTicks] { ++otherTicks; });
        QCOMPARE(timer->setEnabled(true), Status::ok);
        QCOMPARE(other.setEnabled(true), Status::ok);
        for (int tick = 1; tick <= 4; ++tick) {
            clock.advance(100ms);
            QTRY_COMPARE(ticks, tick);
            QTRY_COMPARE(otherTicks, tick);
        }
        QCOMPARE(timer->registrations(), 1);
        QCOMPARE(other.registrations(), 1);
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

    // A dozing timer has nothing armed; woken outside a delivery, its next tick is the first of
    // its grid after now, as if it had handled the ones it dozed through.
    void aDozingTimerWakesNothingAndResumesOnItsGrid()
    {
        QCOMPARE(timer->setEnabled(true), Status::ok);
        QCOMPARE(timer->setDozing(true), Status::ok);
        QVERIFY(!timer->armed());
        QCOMPARE(timer->enabled(), std::optional<bool>(true));
        clock.advance(350ms);
        QTest::qWait(150);
        QCOMPARE(ticks, 0);
        QCOMPARE(timer->setDozing(false), Status::ok);
        QVERIFY(timer->armed());
        QTest::qWait(150);
        QCOMPARE(ticks, 0);  // the grid's ticks at 100, 200 and 300 ms went by
        clock.advance(50ms);
        QTRY_COMPARE(ticks, 1);
        QCOMPARE(timer->setEnabled(false), Status::ok);
        QVERIFY(!timer->dozing());
    }

    // Woken by another timer's tick in a late wake's catch-up, it runs the ticks of its grid that
    // fall after that tick in their turn, and passes those before it.
    void wokenDuringACatchUpItsLaterTicksComeInTheirTurn()
    {
        QtTimer panel(TimerDesign{"KaosT", 1000ms, false}, *queue);
        std::vector<std::string> order;
        panel.setTimerHandler([&] {
            order.emplace_back("KaosT");
            (void)timer->setDozing(false);
        });
        timer->setTimerHandler([&] {
            order.emplace_back("Esit");
            (void)timer->setDozing(true);
        });
        QCOMPARE(timer->setEnabled(true), Status::ok);
        QCOMPARE(panel.setEnabled(true), Status::ok);
        QCOMPARE(timer->setDozing(true), Status::ok);
        clock.advance(1250ms);  // Esit's ticks at 100 to 1200 ms due, KaosT's at 1000 ms
        QTRY_COMPARE(order.size(), std::size_t(2));
        QCOMPARE(order, (std::vector<std::string>{"KaosT", "Esit"}));
        QVERIFY(timer->dozing());
        QVERIFY(!timer->armed());
        QVERIFY(panel.armed());
    }

private:
    ManualClock clock;
    std::vector<RuntimeError> errors;
    std::unique_ptr<EventGate> gate;
    std::unique_ptr<TimerQueue> queue;
    std::unique_ptr<QtTimer> timer;
    int ticks = 0;
};

QTEST_MAIN(TimerTest)
#include "timer_test.moc"
