// SPDX-License-Identifier: MIT
#include "toolkit/tick_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sayac {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using TimePoint = TickQueue::TimePoint;

const TimePoint t0 = TimePoint{} + 10h;

std::string at(TimePoint when) { return std::to_string((when - t0) / 1ms); }

// A window's timers on a queue, on a clock the test sets. Deliveries are written down as
// "name:due@taken" (milliseconds after t0), each running the timer's handler; the timers note
// every call that sets up their wake.
class Window {
public:
    class WindowTimer final : public QueuedTimer {
    public:
        WindowTimer(Window& window, std::string_view name, milliseconds interval)
            : QueuedTimer(window.queue, name, interval), window_(window)
        {
        }
        Status setEnabled(bool enabled) override
        {
            if (enabled)
                schedule().enable(window_.now);
            else
                schedule().disable();
            return Status::ok;
        }
        Status setDozing(bool dozing) override
        {
            (void)changeDozing(dozing, window_.now);
            return Status::ok;
        }
        Status failWake = Status::ok;

    private:
        Status caughtUp(TimePoint now) override
        {
            window_.wakes.push_back(std::string(name()) + "@" + at(now));
            return failWake;
        }
        Window& window_;
    };

    WindowTimer& add(std::string_view name, milliseconds interval, std::optional<milliseconds> enabledAt = 0ms)
    {
        WindowTimer& timer = *timers.emplace_back(std::make_unique<WindowTimer>(*this, name, interval));
        if (enabledAt) {
            setAt(*enabledAt);
            (void)timer.setEnabled(true);
        }
        return timer;
    }
    Window& setAt(milliseconds sinceT0)
    {
        now = t0 + sinceT0;
        return *this;
    }
    WindowTimer& timer(std::string_view name)
    {
        for (auto& timer : timers)
            if (timer && timer->name() == name)
                return *timer;
        throw std::out_of_range(std::string(name));
    }
    void destroy(std::string_view name)
    {
        for (auto& timer : timers)
            if (timer && timer->name() == name)
                timer.reset();
    }

    // The moment the thread comes free, or a clock that moves from tick to tick from from on.
    QueuedTimer* deliverDue(milliseconds at) { return deliverDue(at, at); }
    QueuedTimer* deliverDue(milliseconds from, milliseconds until)
    {
        now = t0 + from;
        QueuedTimer* failed =
            queue.deliverDue(t0 + from, t0 + until, [this](const QueuedTimer& timer, TimePoint taken) {
                delivered.push_back(std::string(timer.name()) + ":" + at(*timer.schedule().lastTaken()) + "@" +
                                    at(taken));
                now = taken;
                if (timer.tickHandler())
                    timer.tickHandler()();
                return !endAfterThis;
            });
        now = t0 + until;
        return failed;
    }

    TimePoint now = t0;  // what the timers' setEnabled and setDozing read
    TickQueue queue;     // outlives the timers
    std::vector<std::unique_ptr<WindowTimer>> timers;
    std::vector<std::string> delivered;
    std::vector<std::string> wakes;
    bool endAfterThis = false;
};

using Log = std::vector<std::string>;

struct TimerSpec {
    const char* name;
    milliseconds interval;
    std::optional<milliseconds> enabledAt;
};

TEST(TickQueue, DeliversEveryDueTickEarliestFirstAndTiesInTheOrderMade)
{
    struct Case {
        const char* what;
        std::vector<TimerSpec> timers;
        milliseconds from, until;
        Log delivered;
    };
    const Case cases[] = {
        {"a late wake catches up every timer's ticks, earliest first, all taken when it came",
         {{"A", 100ms, 0ms}, {"B", 250ms, 0ms}},
         600ms,
         600ms,
         {"A:100@600", "A:200@600", "B:250@600", "A:300@600", "A:400@600", "A:500@600", "B:500@600", "A:600@600"}},
        {"due at one instant: the order made, not the interval",
         {{"Long", 300ms, 0ms}, {"Short", 100ms, 0ms}},
         300ms,
         300ms,
         {"Short:100@300", "Short:200@300", "Long:300@300", "Short:300@300"}},
        {"enabled at other moments, due at one instant",
         {{"Late", 100ms, 200ms}, {"Early", 300ms, 0ms}},
         300ms,
         300ms,
         {"Late:300@300", "Early:300@300"}},
        {"a moving clock takes each tick at its due time",
         {{"A", 100ms, 0ms}, {"B", 150ms, 0ms}},
         0ms,
         300ms,
         {"A:100@100", "B:150@150", "A:200@200", "A:300@300", "B:300@300"}},
        {"a moving clock that starts late takes the overdue ticks at its start",
         {{"A", 100ms, 0ms}},
         250ms,
         350ms,
         {"A:100@250", "A:200@250", "A:300@300"}},
        {"nothing before the first interval", {{"A", 100ms, 0ms}}, 99ms, 99ms, {}},
        {"nothing of a disabled timer",
         {{"Off", 100ms, std::nullopt}, {"On", 400ms, 0ms}},
         500ms,
         500ms,
         {"On:400@500"}},
    };
    for (const Case& c : cases) {
        Window window;
        for (const TimerSpec& spec : c.timers)
            window.add(spec.name, spec.interval, spec.enabledAt);
        EXPECT_EQ(window.deliverDue(c.from, c.until), nullptr) << c.what;
        EXPECT_EQ(window.delivered, c.delivered) << c.what;
        // The ticks taken are gone: the same moment again finds nothing due.
        window.delivered.clear();
        (void)window.deliverDue(c.until);
        EXPECT_EQ(window.delivered, Log{}) << c.what;
    }
}

TEST(TickQueue, ARankComesBeforeTheOrderMade)
{
    Window window;
    window.add("A", 100ms);
    window.add("B", 100ms).setSameInstantRank(1);
    window.add("C", 100ms).setSameInstantRank(0);
    window.add("D", 100ms).setSameInstantRank(1);
    (void)window.deliverDue(200ms);
    EXPECT_EQ(window.delivered, (Log{"C:100@200", "B:100@200", "D:100@200", "A:100@200", "C:200@200", "B:200@200",
                                     "D:200@200", "A:200@200"}));
}

// More than maxBacklog ticks overdue are dropped and that timer's grid restarts at the wake; the
// other timers catch up as ever.
TEST(TickQueue, ABacklogTooLongIsDroppedForThatTimerAlone)
{
    Window window;
    window.add("Often", 100ms);
    window.add("Seldom", 10s);
    (void)window.deliverDue(30100ms);  // 301 ticks of Often due, 3 of Seldom
    EXPECT_EQ(window.delivered, (Log{"Seldom:10000@30100", "Seldom:20000@30100", "Seldom:30000@30100"}));
    EXPECT_EQ(window.timer("Often").schedule().nextDue(), t0 + 30200ms);
    window.delivered.clear();
    (void)window.deliverDue(30200ms);
    EXPECT_EQ(window.delivered, (Log{"Often:30200@30200"}));
}

// A handler that disables or destroys another timer whose tick is due as well: that tick is not
// delivered, nor any later one of it, and the catch-up goes on with the rest.
TEST(TickQueue, ATimerStoppedWhileDueIsNotDelivered)
{
    struct Case {
        const char* what;
        bool destroy;
    };
    for (const Case c : {Case{"disabled", false}, Case{"destroyed", true}}) {
        Window window;
        window.add("First", 100ms).setTimerHandler([&window, c] {
            if (c.destroy)
                window.destroy("Second");
            else
                (void)window.timer("Second").setEnabled(false);
        });
        window.add("Second", 100ms);
        window.add("Third", 100ms);
        (void)window.deliverDue(200ms);
        EXPECT_EQ(window.delivered, (Log{"First:100@200", "Third:100@200", "First:200@200", "Third:200@200"}))
            << c.what;
        EXPECT_EQ(window.wakes, (Log{"First@200", "Third@200"})) << c.what;
    }
}

TEST(TickQueue, ATimerEnabledByAHandlerTicksFromThen)
{
    Window window;
    window.add("Later", 100ms, std::nullopt);
    window.add("Starter", 250ms).setTimerHandler([&window] { (void)window.timer("Later").setEnabled(true); });
    (void)window.deliverDue(0ms, 500ms);
    EXPECT_EQ(window.delivered, (Log{"Starter:250@250", "Later:350@350", "Later:450@450", "Starter:500@500"}));
}

// Every enabled timer sets up its wake once the catch-up is over, at the moment it came; the
// first that cannot is reported.
TEST(TickQueue, AfterADeliveryEveryEnabledTimerSetsUpItsWake)
{
    Window window;
    window.add("A", 100ms);
    window.add("Off", 100ms, std::nullopt);
    window.add("B", 1s).failWake = Status::failed;
    window.add("C", 1s).failWake = Status::failed;
    EXPECT_EQ(window.deliverDue(150ms), &window.timer("B"));
    EXPECT_EQ(window.wakes, (Log{"A@150", "B@150"}));
}

TEST(TickQueue, OnceTheProgramHasEndedNothingMoreIsDelivered)
{
    Window window;
    window.add("A", 100ms).setTimerHandler([&window] { window.endAfterThis = true; });
    window.add("B", 100ms);
    (void)window.deliverDue(300ms);
    EXPECT_EQ(window.delivered, (Log{"A:100@300"}));
    EXPECT_TRUE(window.queue.ended());
    (void)window.deliverDue(400ms);
    EXPECT_EQ(window.delivered, (Log{"A:100@300"}));
}

TEST(TickQueue, ADozingTimersTicksPassUndelivered)
{
    struct Case {
        const char* what;
        milliseconds wokenAt;  // outside a delivery
        Log afterWaking;       // delivered at 1000 ms
    };
    const Case cases[] = {
        {"woken before its next tick",
         250ms,
         {"Dozer:300@1000", "Dozer:400@1000", "Dozer:500@1000", "Dozer:600@1000", "Dozer:700@1000", "Dozer:800@1000",
          "Dozer:900@1000", "Dozer:1000@1000"}},
        {"woken later: the ticks due by then passed as if handled", 850ms, {"Dozer:900@1000", "Dozer:1000@1000"}},
    };
    for (const Case& c : cases) {
        Window window;
        QueuedTimer& dozer = window.add("Dozer", 100ms);
        (void)dozer.setDozing(true);
        (void)window.deliverDue(250ms);
        EXPECT_EQ(window.delivered, Log{}) << c.what;
        EXPECT_EQ(dozer.schedule().nextDue(), t0 + 300ms) << c.what << ": taken in their turn";
        (void)window.setAt(c.wokenAt).timer("Dozer").setDozing(false);
        (void)window.deliverDue(1000ms);
        EXPECT_EQ(window.delivered, c.afterWaking) << c.what;
    }
}

// Woken by another timer's handler during a catch-up, its ticks due after that one come in their
// turn; those before it passed.
TEST(TickQueue, WokenDuringACatchUpItsLaterTicksComeInTheirTurn)
{
    Window window;
    QueuedTimer& dozer = window.add("Dozer", 100ms);
    window.add("Waker", 450ms).setTimerHandler([&dozer] { (void)dozer.setDozing(false); });
    (void)dozer.setDozing(true);
    (void)window.deliverDue(600ms);
    EXPECT_EQ(window.delivered, (Log{"Waker:450@600", "Dozer:500@600", "Dozer:600@600"}));
}

}  // namespace
}  // namespace sayac
