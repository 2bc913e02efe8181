// SPDX-License-Identifier: MIT
#include "form_fixture.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace sayac {
namespace {

using namespace testing_support;

// ---- The band: light blue while KAOS's count minus DEPREM's lies strictly between -7 and 10

struct Sample {
    const char* kaos;
    const char* deprem;
    Colour expected;
    // GoogleTest finds this by argument-dependent lookup and names a failing sample by its two
    // counts instead of dumping its bytes.
    friend void PrintTo(const Sample& s, std::ostream* out) { *out << "KAOS " << s.kaos << ", DEPREM " << s.deprem; }
};

class Band : public FormTest, public ::testing::WithParamInterface<Sample> {};

TEST_P(Band, PaintsFromTheDifference)
{
    // Both panels have to run, since StartRule enables the monitor's timer only when the partner
    // is already running.
    click("KaosB");
    click("DepremB");
    // The panels first tick at 1 s, so the texts set here are still in place when the check at 100
    // ms reads them.
    at(50ms);
    // Both counts as the panels could show them, before the first check at 100 ms.
    ASSERT_EQ(desktop.label("KaosD").setText(GetParam().kaos), Status::ok);
    ASSERT_EQ(desktop.label("DepremD").setText(GetParam().deprem), Status::ok);
    at(100ms);
    EXPECT_EQ(background(), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    AroundTheEdges, Band,
    ::testing::Values(Sample{"44", "39", colours::lightBlue}, Sample{"44", "35", colours::lightBlue},
                      Sample{"44", "34", colours::black}, Sample{"30", "36", colours::lightBlue},
                      Sample{"30", "37", colours::black}, Sample{"0", "0", colours::lightBlue},
                      Sample{"9", "0", colours::lightBlue}, Sample{"10", "0", colours::black},
                      Sample{"0", "7", colours::black}, Sample{"0", "39", colours::black},
                      Sample{"39", "39", colours::lightBlue}));
// clang-format on

using Monitor = FormTest;

// The band is written out again here with its own numbers, so changing a bound in the alignment
// namespace makes these tests fail instead of moving their expectation along with it.
bool inBand(int difference) { return difference > -7 && difference < 10; }

TEST_F(Monitor, AStoppedPartnerCountsAsItsStartValue)
{
    struct Case {
        const char* stop;          // the panel stopped while both ran
        const char* partnerCount;  // the one still running
        int stoppedValue;
        bool stoppedIsKaos;
    };
    // The stopped panel shows its start count again, 44 for KAOS or 39 for DEPREM. With KAOS
    // stopped the band holds while DEPREM shows more than 34; with DEPREM stopped it holds while
    // KAOS shows more than 32.
    for (const Case c : {Case{"KaosD", "DepremD", 44, true}, Case{"DepremD", "KaosD", 39, false}}) {
        SCOPED_TRACE(c.stop);
        // Each case gets its own window and clock, because the first one leaves a panel stopped
        // and the time advanced.
        LoadedWindow loaded;
        fake::FakeDesktop& local = loaded.desktop;
        local.click("KaosB");
        local.click("DepremB");
        local.advanceTo(500ms);
        local.click(c.stop);
        ASSERT_TRUE(local.timer("Esit").isEnabled()) << "held: the monitor stays on";
        // Two whole cycles of the running partner, looked at mid-way between its ticks.
        for (int second = 1; second < 90; ++second) {
            // The partner ticks on whole seconds and the monitor checks 100 ms later, so at 600 ms
            // past the second the label and the background belong to the same count.
            local.advanceTo(std::chrono::seconds(second) + 600ms);
            const int running = std::stoi(local.label(c.partnerCount).shownText());
            const int difference = c.stoppedIsKaos ? c.stoppedValue - running : running - c.stoppedValue;
            ASSERT_EQ(local.window().background(), inBand(difference) ? colours::lightBlue : colours::black)
                << "partner shows " << running;
        }
    }
}

// ---- Two panels started together: the 360-second pattern

TEST_F(Monitor, TwoPanelsStartedTogetherRepeatEvery360Seconds)
{
    // A segment covers the seconds from its first number up to, but not including, its second.
    // KAOS runs through 44 to 0 in 45 s and DEPREM through 39 to 0 in 40 s, so the pair repeats
    // after their least common multiple, 360 s. At second 40 DEPREM is back at 39 while KAOS shows
    // 4, which gives -35; at second 45 KAOS is back at 44 against 34, which gives 10.
    struct Segment {
        int from, to, difference;
    };
    // clang-format off
    const Segment pattern[] = {
        {0, 40, 5},      {40, 45, -35},   {45, 80, 10},    {80, 90, -30},   {90, 120, 15},   {120, 135, -25},
        {135, 160, 20},  {160, 180, -20}, {180, 200, 25},  {200, 225, -15}, {225, 240, 30},  {240, 270, -10},
        {270, 280, 35},  {280, 315, -5},  {315, 320, 40},  {320, 360, 0},
    };
    // clang-format on
    click("KaosB");
    click("DepremB");
    // 720 seconds are two full patterns, so the second round shows that the panels really return
    // to where they began.
    for (int second = 0; second < 720; ++second) {
        const int inPattern = second % 360;
        const Segment* segment = nullptr;
        for (const Segment& s : pattern)
            if (inPattern >= s.from && inPattern < s.to)
                segment = &s;
        // A gap in the table would leave the pointer null; this stops the test before it is
        // dereferenced.
        ASSERT_NE(segment, nullptr);
        // Half a second past the tick, the check that follows the tick by 100 ms has already
        // painted.
        at(std::chrono::seconds(second) + 500ms);
        ASSERT_EQ(count("KaosD") - count("DepremD"), segment->difference) << "second " << second;
        ASSERT_EQ(background(), inBand(segment->difference) ? colours::lightBlue : colours::black)
            << "second " << second;
    }
}

TEST_F(Monitor, PanelsTickingHalfASecondApartFlickerAtTheBandEdge)
{
    click("DepremB");  // ticks on whole seconds
    at(4s + 500ms);
    click("KaosB");  // ticks half a second after DEPREM
    // DEPREM has ticked 29 times, 39 to 10. KAOS has ticked at 5.5 s and each second after it up
    // to 28.5 s, 24 times, 44 to 20.
    at(29s + 250ms);
    ASSERT_EQ(count("KaosD"), 20);
    ASSERT_EQ(count("DepremD"), 10);
    // On each whole second DEPREM drops and the difference becomes 10; half a second later KAOS
    // drops and it is 9 again. The loop ends at second 39, where DEPREM shows 0, because its wrap
    // at 40 s would break the pattern.
    for (int second = 29; second < 40; ++second) {
        at(std::chrono::seconds(second) + 250ms);
        EXPECT_EQ(background(), colours::black) << "difference 10 at " << second << ".25 s";
        at(std::chrono::seconds(second) + 750ms);
        EXPECT_EQ(background(), colours::lightBlue) << "difference 9 at " << second << ".75 s";
    }
}

TEST_F(Monitor, TheFirstCheckComesOneIntervalAfterSwitchingOn)
{
    click("KaosB");
    // The odd 30 ms put the start of the monitor off the 100 ms grid, so a check due at 2.13 s
    // shows that the interval is counted from the moment of switching on.
    at(2s + 30ms);
    click("DepremB");
    EXPECT_TRUE(monitorOn());
    at(2s + 129ms);
    EXPECT_TRUE(desktop.backgroundWrites().empty()) << "no paint before the first check";
    at(2s + 130ms);
    ASSERT_EQ(desktop.backgroundWrites().size(), 1u);
    EXPECT_EQ(desktop.backgroundWrites()[0].colour, colours::lightBlue) << "KAOS 42, DEPREM 39";
}

// Reads the times of the monitor's checks from the desktop's event log. A check skipped while the
// timer dozes leaves no entry, so the list shows exactly which checks ran.
std::vector<Duration> checkTimes(const fake::FakeDesktop& desktop)
{
    std::vector<Duration> times;
    for (const auto& event : desktop.events())
        if (event.name == "Esit.Timer")
            times.push_back(event.at);
    return times;
}

TEST_F(Monitor, ChecksOnceAfterEachWriteOfACountItReads)
{
    click("KaosB");
    click("DepremB");
    at(2s + 500ms);
    // The ticks at each whole second write both counts; the first check after them paints.
    EXPECT_EQ(checkTimes(desktop), (std::vector<Duration>{100ms, 1100ms, 2100ms}));
    // Both counts drop together, 44 and 39, then 43 and 38, then 42 and 37, so the difference
    // stays 5 and every check paints light blue.
    for (const auto& write : desktop.backgroundWrites()) {
        EXPECT_EQ(write.colour, colours::lightBlue);
        EXPECT_EQ(write.event, "Esit.Timer");
    }
    // Nothing has written a count since the tick at 2 s, and the check at 2.1 s has read that one.
    // The enabled flag must stay true meanwhile, because the start, stop and credit rules use it
    // as the monitor's state.
    EXPECT_TRUE(desktop.timer("Esit").isDozing());
    EXPECT_TRUE(monitorOn()) << "dozing is no switching off";
}

TEST_F(Monitor, DirencsTicksDoNotWakeIt)
{
    // The clicks at 0, 250 and 500 ms give each panel its own phase. The monitor starts at 500 ms,
    // so a check woken by DİRENÇ would show up at 1300 ms, between those for KAOS at 1100 and
    // DEPREM at 1600.
    click("KaosB");
    at(250ms);
    click("DirencB");
    at(500ms);
    click("DepremB");
    at(4s);
    // KAOS ticks on whole seconds, DEPREM on half seconds, DİRENÇ a quarter past.
    EXPECT_EQ(checkTimes(desktop), (std::vector<Duration>{600ms, 1100ms, 1600ms, 2100ms, 2600ms, 3100ms, 3600ms}));
}

TEST_F(Monitor, ACreditClickInBothKeepsTheMonitorsPhase)
{
    click("KaosB");
    click("DepremB");
    // CreditRule writes true to a timer that is already enabled. Had that restarted the interval,
    // later checks would fall 30 ms off the grid; had it woken the timer, there would be a further
    // check before 2100 ms.
    at(1s + 530ms);
    click("Label1");
    at(2s + 100ms);
    EXPECT_EQ(checkTimes(desktop), (std::vector<Duration>{100ms, 1100ms, 2100ms})) << "checks stay on the 100 ms grid";
}

// ---- The states of KAOS, DEPREM and the monitor, and what each click does in each

enum class State { idle, kaosAlone, depremAlone, both, kaosHeld, depremHeld };

// The three enabled flags tell all six states apart. The monitor's flag is needed for that: DEPREM
// alone and KAOS held run the same panel and differ only in it.
struct Observed {
    bool kaosRuns, depremRuns, monitorOn;
    friend bool operator==(const Observed&, const Observed&) = default;
};

struct StateRow {
    State state;
    const char* name;
    Observed observed;
    std::vector<const char*> path;  // the clicks that reach it from Idle; in Both a first check paints light blue
};

const StateRow states[] = {
    {State::idle, "Idle", {false, false, false}, {}},
    {State::kaosAlone, "KAOS alone", {true, false, false}, {"KaosB"}},
    {State::depremAlone, "DEPREM alone", {false, true, false}, {"DepremB"}},
    {State::both, "Both", {true, true, true}, {"KaosB", "DepremB"}},
    {State::kaosHeld, "KAOS held", {false, true, true}, {"KaosB", "DepremB", "KaosD"}},
    {State::depremHeld, "DEPREM held", {true, false, true}, {"KaosB", "DepremB", "DepremD"}},
};

// Searches by value, so the order of the rows does not matter. A state added to the enum without a
// row throws and fails the test that asks for it.
const StateRow& rowOf(State state)
{
    for (const StateRow& row : states)
        if (row.state == state)
            return row;
    throw std::logic_error("a state without a row");
}

// Here untouched means that no write happens at all, which is stricter than the colour staying the
// same.
enum class Paint { black, untouched };

struct Transition {
    State from;
    const char* click;
    std::optional<State> to;  // nullopt: the label is hidden there, the click does nothing
    // Black is given just for the clicks that leave both panels stopped, the one case in which
    // StopRule paints.
    Paint paint = Paint::untouched;
};

// clang-format off
const Transition transitions[] = {
    {State::idle, "KaosB", State::kaosAlone},
    {State::idle, "DepremB", State::depremAlone},
    {State::idle, "KaosD", std::nullopt},
    {State::idle, "DepremD", std::nullopt},
    {State::idle, "Label1", State::kaosAlone},
    {State::kaosAlone, "KaosB", std::nullopt},
    {State::kaosAlone, "DepremB", State::both},
    {State::kaosAlone, "KaosD", State::idle, Paint::black},
    {State::kaosAlone, "DepremD", std::nullopt},
    {State::kaosAlone, "Label1", State::kaosAlone},
    {State::depremAlone, "KaosB", State::both},
    {State::depremAlone, "DepremB", std::nullopt},
    {State::depremAlone, "KaosD", std::nullopt},
    {State::depremAlone, "DepremD", State::idle, Paint::black},
    {State::depremAlone, "Label1", State::both},
    {State::both, "KaosB", std::nullopt},
    {State::both, "DepremB", std::nullopt},
    {State::both, "KaosD", State::kaosHeld},
    {State::both, "DepremD", State::depremHeld},
    {State::both, "Label1", State::both},
    {State::kaosHeld, "KaosB", State::both},
    {State::kaosHeld, "DepremB", std::nullopt},
    {State::kaosHeld, "KaosD", std::nullopt},
    {State::kaosHeld, "DepremD", State::idle, Paint::black},
    {State::kaosHeld, "Label1", State::both},
    {State::depremHeld, "KaosB", std::nullopt},
    {State::depremHeld, "DepremB", State::both},
    {State::depremHeld, "KaosD", State::idle, Paint::black},
    {State::depremHeld, "DepremD", std::nullopt},
    {State::depremHeld, "Label1", State::kaosAlone},
};
// clang-format on

TEST(MonitorStates, EveryClickInEveryState)
{
    for (const Transition& t : transitions) {
        const StateRow& from = rowOf(t.from);
        SCOPED_TRACE(::testing::Message() << from.name << " + click " << t.click);
        // A fresh window for each row keeps one transition from influencing the next.
        LoadedWindow loaded;
        fake::FakeDesktop& desktop = loaded.desktop;
        for (const char* label : from.path) {
            ASSERT_TRUE(desktop.click(label));
            // 150 ms is longer than the 100 ms check interval, so on the way through Both the
            // monitor paints light blue for 44 against 39, and a later black is a visible change.
            desktop.advance(150ms);  // let a running monitor paint
        }
        const auto observe = [&] {
            return Observed{desktop.timer("KaosT").isEnabled(), desktop.timer("DepremT").isEnabled(),
                            desktop.timer("Esit").isEnabled()};
        };
        // Confirms that the path led to the intended starting state; otherwise the results below
        // would be about some other transition.
        ASSERT_EQ(observe(), from.observed);
        const Colour before = desktop.window().background();
        const std::size_t writesBefore = desktop.backgroundWrites().size();
        const std::size_t eventsBefore = desktop.events().size();

        // The clock does not move between this click and the comparisons below, so no timer event
        // can add a write that would be mistaken for the click's own.
        const bool taken = desktop.click(t.click);
        EXPECT_EQ(taken, t.to.has_value());
        // Has to leave the iteration here, since the target state below is read from the optional,
        // which is empty for a hidden label.
        if (!t.to) {
            EXPECT_EQ(desktop.events().size(), eventsBefore) << "a hidden label takes no click";
            EXPECT_EQ(observe(), from.observed);
            continue;
        }
        const StateRow& to = rowOf(*t.to);
        EXPECT_EQ(observe(), to.observed) << "expected " << to.name;
        if (t.paint == Paint::black) {
            // Counting the writes proves that the click painted even where the background had that
            // colour before, as comparing colours alone could not.
            ASSERT_EQ(desktop.backgroundWrites().size(), writesBefore + 1);
            EXPECT_EQ(desktop.window().background(), colours::black);
        } else {
            EXPECT_EQ(desktop.backgroundWrites().size(), writesBefore) << "a click paints only through StopRule";
            EXPECT_EQ(desktop.window().background(), before);
        }
    }
}

TEST_F(Monitor, DirencNeverTouchesTheMonitorOrTheBackground)
{
    // In every monitor state, start DİRENÇ, let it run through a wrap and stop it.
    for (const StateRow& state : states) {
        SCOPED_TRACE(state.name);
        LoadedWindow loaded;
        fake::FakeDesktop& local = loaded.desktop;
        for (const char* label : state.path)
            ASSERT_TRUE(local.click(label));
        const bool monitorWasOn = local.timer("Esit").isEnabled();
        // Moves DİRENÇ's start a quarter of a second away from the ticks of the other panels,
        // which were clicked at time 0.
        local.advance(250ms);
        ASSERT_TRUE(local.click("DirencB"));
        EXPECT_EQ(local.timer("Esit").isEnabled(), monitorWasOn);
        local.advance(301s);
        ASSERT_TRUE(local.click("DirencD"));
        EXPECT_EQ(local.timer("Esit").isEnabled(), monitorWasOn);
        // None of the paths stops both KAOS and DEPREM, so StopRule's black cannot appear among
        // these writes, and any write from another event would be due to DİRENÇ.
        for (const auto& write : local.backgroundWrites())
            EXPECT_EQ(write.event, "Esit.Timer") << "only the monitor's checks paint";
        if (!monitorWasOn) {
            EXPECT_TRUE(local.backgroundWrites().empty());
        }
    }
}

TEST(MonitorStates, ACreditClickOutOfDepremHeldLeavesLightBlueUntilKaosStopsOrDepremStarts)
{
    for (const char* leave : {"KaosD", "DepremB"}) {
        SCOPED_TRACE(leave);
        LoadedWindow loaded;
        fake::FakeDesktop& desktop = loaded.desktop;
        desktop.click("KaosB");
        desktop.click("DepremB");
        desktop.advance(150ms);
        desktop.click("DepremD");  // DEPREM held: KAOS 44 against 39
        desktop.advance(150ms);
        ASSERT_EQ(desktop.window().background(), colours::lightBlue);
        // KAOS is running already, so what changes is the monitor: CreditRule copies DEPREM's
        // flag, which is false, and switches it off without painting.
        desktop.click("Label1");  // KAOS alone, monitor off
        EXPECT_FALSE(desktop.timer("Esit").isEnabled());
        // After these 60 s KAOS has ticked 60 times: 45 ticks bring it back to 44 and 15 more to
        // 29. Starting DEPREM then gives 29 against 39, or -10, so the next check paints black.
        desktop.advance(60s);
        EXPECT_EQ(desktop.window().background(), colours::lightBlue) << "nothing paints while the monitor is off";
        desktop.click(leave);
        desktop.advance(150ms);
        // Stopping KAOS paints black at once; starting DEPREM lets the next check paint.
        const int kaos = std::stoi(desktop.label("KaosD").shownText());
        const int deprem = std::stoi(desktop.label("DepremD").shownText());
        // Stopping KAOS needs its own branch: both labels then hold their start counts, 44 and 39,
        // whose difference of 5 lies in the band although StopRule has painted black.
        const Colour expected = std::string_view(leave) == "KaosD" ? colours::black
                                : inBand(kaos - deprem)            ? colours::lightBlue
                                                                   : colours::black;
        EXPECT_EQ(desktop.window().background(), expected);
        EXPECT_EQ(expected, colours::black) << "the case must show a change from light blue";
    }
}

TEST(MonitorStates, StoppingTheSecondPanelPaintsBlackEvenWhenTheMonitorWasOff)
{
    LoadedWindow loaded;
    fake::FakeDesktop& desktop = loaded.desktop;
    desktop.click("KaosB");
    desktop.click("DepremB");
    desktop.advance(150ms);
    desktop.click("DepremD");
    desktop.advance(150ms);
    desktop.click("Label1");  // monitor off, background light blue
    ASSERT_EQ(desktop.window().background(), colours::lightBlue);
    // StopRule looks at the partner's timer and not at the monitor's own flag, so it paints
    // although the monitor is off. No time passes before the checks below, which shows that the
    // click itself paints.
    desktop.click("KaosD");
    EXPECT_EQ(desktop.window().background(), colours::black);
    EXPECT_EQ(desktop.backgroundWrites().back().event, "KaosD.Click");
}

}  // namespace
}  // namespace sayac

namespace sayac {
namespace {

// ---- Dozing: the background changes at the instants it changed when the monitor checked every 100 ms

struct BackgroundChange {
    Duration at;
    Colour colour;
    friend bool operator==(const BackgroundChange&, const BackgroundChange&) = default;
    friend void PrintTo(const BackgroundChange& c, std::ostream* out)
    {
        *out << std::chrono::duration_cast<std::chrono::milliseconds>(c.at).count() << "ms:"
             << (c.colour == colours::lightBlue ? "light blue"
                 : c.colour == colours::black   ? "black"
                                                : "?");
    }
};

// Reduces the writes to those that change the colour, starting from the design's background. The
// awake monitor repeats the same colour every 100 ms and the dozing one does not, so their raw
// write lists differ even when the window looks the same throughout.
std::vector<BackgroundChange> changesOf(const fake::FakeDesktop& desktop)
{
    std::vector<BackgroundChange> changes;
    Colour shown = design::form1.background;
    for (const auto& write : desktop.backgroundWrites()) {
        if (write.colour != shown)
            changes.push_back({write.at, write.colour});
        // Kept up to date on every write, so that each one is compared with the colour just before
        // it.
        shown = write.colour;
    }
    return changes;
}

// The path to each state and each click out of it, with the clicks a gap apart, which sets the
// phases of the panels and the monitor against each other; then four minutes of counting and
// two late stops.
TEST(MonitorDozing, PaintsWhatCheckingEvery100msPaintsAtTheSameInstants)
{
    // With no gap between the clicks, panel ticks and checks fall due at the same instant. Whether
    // a check runs before or after the tick then decides if a change shows at once or 100 ms
    // later, so an order with the monitor last is tried as well.
    const std::vector<std::vector<std::string>> sameInstantOrders{{}, {"KaosT", "DepremT", "DirencT", "Esit"}};
    std::size_t checksAwake = 0;
    std::size_t checksDozing = 0;
    for (const Transition& t : transitions) {
        if (!t.to)
            continue;
        // 0 ms puts all clicks at one instant, 30 ms shifts them off the 100 ms grid, 500 ms sets
        // the panels half a second apart, and with 1000 and 1370 ms a panel ticks between the
        // clicks.
        for (const Duration gap :
             {Duration{0ms}, Duration{30ms}, Duration{500ms}, Duration{1000ms}, Duration{1370ms}}) {
            for (const auto& order : sameInstantOrders) {
                SCOPED_TRACE(::testing::Message()
                             << rowOf(t.from).name << " + click " << t.click << ", " << gap.count() / 1'000'000
                             << " ms apart" << (order.empty() ? "" : ", Esit last at one instant"));
                LoadedWindow awake;
                LoadedWindow dozing;
                // This window is the reference: its monitor checks at every interval. Everything
                // else done to the two windows has to stay identical.
                awake.desktop.keepTimersAwake();
                // A copy, because the click under test is appended and the shared table must keep
                // its path.
                std::vector<const char*> clicks = rowOf(t.from).path;
                clicks.push_back(t.click);
                for (LoadedWindow* run : {&awake, &dozing}) {
                    fake::FakeDesktop& d = run->desktop;
                    d.setSameInstantOrder(order);
                    for (const char* label : clicks) {
                        ASSERT_TRUE(d.click(label));
                        d.advance(gap);
                    }
                    d.advance(240s);
                    // Either panel may be stopped already, and then its count label is hidden and
                    // the click is refused; the result is dropped for that reason.
                    for (const char* stop : {"DepremD", "KaosD"}) {
                        (void)d.click(stop);
                        // The added 250 ms leave room for two check intervals after each stop,
                        // even when the gap is 0.
                        d.advance(gap + 250ms);
                    }
                }
                // Compares times as well as colours, so a dozing monitor that painted the right
                // colour one interval late would fail.
                EXPECT_EQ(changesOf(dozing.desktop), changesOf(awake.desktop));
                EXPECT_EQ(dozing.desktop.window().background(), awake.desktop.window().background());
                checksAwake += checkTimes(awake.desktop).size();
                checksDozing += checkTimes(dozing.desktop).size();
            }
        }
    }
    // Summed over all runs, dozing must need less than a fifth of the checks. An awake monitor
    // makes ten a second, while a dozing one follows the ticks of two panels, about two a second
    // at most.
    EXPECT_LT(checksDozing * 5, checksAwake) << "dozing saves most checks";
}

}  // namespace
}  // namespace sayac
