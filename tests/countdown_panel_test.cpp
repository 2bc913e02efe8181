// SPDX-License-Identifier: MIT
#include "form_fixture.h"

#include <vector>

namespace sayac {
namespace {

using namespace testing_support;

// Drives the three countdown panels on a simulated desktop, where time passes only when a test
// moves it. A click on a panel's title starts its one second timer and shows the count, and a
// click on the count stops it. Tests of a cycle and of a stop run once for each panel, with this
// function supplying the panel's name for the test's name. The tests after them cover panels side
// by side and ticks that arrive late. Expected counts follow from whole seconds since the click,
// so the order of clicks and time steps matters.
std::string panelName(const ::testing::TestParamInfo<PanelNames>& param) { return param.param.panel; }

class PanelCycle : public FormTest, public ::testing::WithParamInterface<PanelNames> {};

// Every second of two whole cycles: what the count label shows just after each tick, its colour
// and whether it beeped.
TEST_P(PanelCycle, CountsThroughTwoWholeCycles)
{
    const PanelNames& p = GetParam();
    const int start = p.start;
    click(p.title);
    EXPECT_TRUE(shown(p.count));
    EXPECT_FALSE(shown(p.title));

    at(999ms);
    EXPECT_EQ(count(p.count), start) << "the start count stays one whole interval";
    EXPECT_TRUE(desktop.beeps().empty());

    // Holds the total number of beeps up to the previous tick, so a larger total means that this
    // tick beeped.
    std::size_t beeps = 0;
    int redSeen = 0;
    std::vector<int> redCounts;
    // A cycle has one tick more than the start count, because 0 is shown too: a panel starting at
    // 44 wraps on tick 45.
    for (int tick = 1; tick <= 2 * (start + 1); ++tick) {
        at(std::chrono::seconds(tick));
        // Numbers the ticks from 1 within each cycle. With a start of 44, tick 45 gives 44 % 45 +
        // 1 = 45, the wrap, and tick 46 gives 1 again.
        const int inCycle = (tick - 1) % (start + 1) + 1;  // 1 .. start+1
        const bool beeped = desktop.beeps().size() > beeps;
        beeps = desktop.beeps().size();
        const int shownCount = count(p.count);
        SCOPED_TRACE(::testing::Message() << p.panel << " tick " << tick);
        // For a start of 44, ticks 1 to 34 show 43 down to 10, cyan and silent. Ticks 35 to 44
        // show 9 down to 0, red with a beep. Tick 45 wraps, which beeps but is cyan.
        if (inCycle <= start - 10) {
            EXPECT_EQ(shownCount, start - inCycle);
            EXPECT_EQ(colour(p.count), colours::cyan);
            EXPECT_FALSE(beeped);
        } else if (inCycle <= start) {
            EXPECT_EQ(shownCount, start - inCycle);
            EXPECT_EQ(colour(p.count), colours::red);
            EXPECT_TRUE(beeped);
        } else {
            EXPECT_EQ(shownCount, start) << "the wrap puts the start count back";
            EXPECT_EQ(colour(p.count), colours::cyan);
            EXPECT_TRUE(beeped);
        }
        if (colour(p.count) == colours::red) {
            ++redSeen;
            // Keeps the red counts of the first cycle only, so that the list compared below holds
            // each of them once.
            if (tick <= start + 1)
                redCounts.push_back(shownCount);
        }
    }
    EXPECT_EQ(desktop.beeps().size(), 22u) << "eleven beeps a cycle";
    EXPECT_EQ(redSeen, 20) << "ten red counts a cycle";
    EXPECT_EQ(redCounts, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST_P(PanelCycle, FirstRedCountAndWrapComeOnTime)
{
    const PanelNames& p = GetParam();
    click(p.title);
    // The count after n ticks is the start less n, so 9 appears at start - 9 seconds: 35 s for a
    // start of 44.
    const auto firstRed = std::chrono::seconds(p.start - 9);
    const auto wrap = std::chrono::seconds(p.start + 1);

    at(firstRed - 1ms);
    EXPECT_EQ(text(p.count), "10");
    EXPECT_EQ(colour(p.count), colours::cyan) << "10 is not yet red";
    EXPECT_TRUE(desktop.beeps().empty()) << "10 is silent";
    at(firstRed);
    EXPECT_EQ(text(p.count), "9");
    EXPECT_EQ(colour(p.count), colours::red);
    ASSERT_EQ(desktop.beeps().size(), 1u);
    EXPECT_EQ(desktop.beeps()[0].at, firstRed);

    at(wrap - 1s);
    EXPECT_EQ(text(p.count), "0");
    at(wrap - 1ms);
    EXPECT_EQ(text(p.count), "0") << "0 stays a whole second";
    at(wrap);
    EXPECT_EQ(count(p.count), p.start);
    EXPECT_EQ(colour(p.count), colours::cyan);
    EXPECT_EQ(desktop.beeps().size(), 11u);
    EXPECT_EQ(desktop.beeps().back().at, wrap);
}

TEST_P(PanelCycle, MinusOneIsNeverSeenBetweenEvents)
{
    const PanelNames& p = GetParam();
    // Switched on before the clicks so that the reads of the whole run are kept. They show what a
    // handler saw in the middle of an event, which the observer's look at the labels may miss.
    desktop.keepTextReads(true);
    std::vector<std::string> seenAfterEvents;
    desktop.setEventObserver([&](const fake::EventRecord&) {
        for (const char* label : {"KaosD", "DepremD", "DirencD"})
            if (desktop.label(label).shownText().starts_with('-'))
                seenAfterEvents.push_back(label);
    });
    click("KaosB");
    click("DepremB");
    // Skips a panel that is already started. The view makes this a comparison of the characters,
    // where two plain pointers would be compared by address.
    if (p.title != std::string_view("KaosB") && p.title != std::string_view("DepremB"))
        click(p.title);
    at(std::chrono::seconds(2 * (p.start + 1)) + 500ms);
    EXPECT_TRUE(seenAfterEvents.empty());
    std::size_t monitorReads = 0;
    for (const auto& read : desktop.textReads()) {
        if (read.event == "Esit.Timer") {
            ++monitorReads;
            EXPECT_NE(read.text, "-1") << "the monitor read -1 at " << read.at.count();
        }
    }
    // Without this the loop above would pass even if Esit.Timer had never read a label.
    EXPECT_GT(monitorReads, 0u);
}

INSTANTIATE_TEST_SUITE_P(EachPanel, PanelCycle, ::testing::Values(kaosPanel, depremPanel, direncPanel), panelName);

class PanelStop : public FormTest, public ::testing::WithParamInterface<PanelNames> {};

TEST_P(PanelStop, AStopAtAnyCountPutsTheStartCountBack)
{
    const PanelNames& p = GetParam();
    // The stops fall before the first tick, after it, at 10 (the last cyan count), at 9 (the first
    // red one), at 0, on the wrap and two ticks into the second cycle.
    for (const int ticks : {0, 1, p.start - 10, p.start - 9, p.start, p.start + 1, p.start + 3}) {
        SCOPED_TRACE(::testing::Message() << "stopped after " << ticks << " ticks");
        click(p.title);
        // The extra 300 ms stops the panel between two ticks. If the old phase survived, the
        // restarted panel would tick after 700 ms and fail the check at 999 ms. Steps are relative
        // because the clock runs on from one round to the next.
        desktop.advance(std::chrono::seconds(ticks) + 300ms);
        click(p.count);
        EXPECT_EQ(count(p.count), p.start);
        EXPECT_TRUE(shown(p.title));
        EXPECT_FALSE(shown(p.count));
        EXPECT_FALSE(running(p.timer));

        // Taken after the stop, so the click's own event is already counted and any later event
        // shows as a difference.
        const std::size_t events = desktop.events().size();
        desktop.advance(100s);
        EXPECT_EQ(desktop.events().size(), events) << "no tick after a stop";
        EXPECT_EQ(count(p.count), p.start);

        click(p.title);
        desktop.advance(999ms);
        EXPECT_EQ(count(p.count), p.start) << "a restart begins at the start count";
        desktop.advance(1ms);
        EXPECT_EQ(count(p.count), p.start - 1);
        // Leaves the panel stopped, as the next round begins with a click on its title. The colour
        // is not checked in this loop, since a stop while red leaves it red.
        click(p.count);
    }
}

TEST_P(PanelStop, APanelStoppedWhileRedStartsRedUntilItsNextWrap)
{
    const PanelNames& p = GetParam();
    click(p.title);
    at(std::chrono::seconds(p.start - 5) + 500ms);  // showing 5, red
    ASSERT_EQ(colour(p.count), colours::red);
    click(p.count);
    EXPECT_EQ(colour(p.count), colours::red) << "a stop leaves the colour";

    // Ticks are counted from the second click, which falls on a half second, so the expected times
    // are measured from here.
    const Duration restart = desktop.elapsed();
    click(p.title);
    EXPECT_EQ(colour(p.count), colours::red);
    EXPECT_EQ(count(p.count), p.start);
    // The red stays even for counts above 9, which shows that neither a start nor an ordinary tick
    // sets cyan; the wrap does.
    for (int tick = 1; tick <= p.start; ++tick) {
        desktop.advanceTo(restart + std::chrono::seconds(tick));
        ASSERT_EQ(colour(p.count), colours::red) << "after tick " << tick;
    }
    desktop.advanceTo(restart + std::chrono::seconds(p.start + 1));
    EXPECT_EQ(colour(p.count), colours::cyan);
    EXPECT_EQ(count(p.count), p.start);
}

TEST_P(PanelStop, APanelStoppedWhileCyanStartsCyan)
{
    const PanelNames& p = GetParam();
    click(p.title);
    at(3s);
    click(p.count);
    click(p.title);
    EXPECT_EQ(colour(p.count), colours::cyan);
}

INSTANTIATE_TEST_SUITE_P(EachPanel, PanelStop, ::testing::Values(kaosPanel, depremPanel, direncPanel), panelName);

using PanelTest = FormTest;

TEST_F(PanelTest, StartsWithEveryCountdownStoppedAndNothingChangesUntilAClick)
{
    for (const char* label : {"Label1", "KaosB", "DepremB", "DirencB"})
        EXPECT_TRUE(shown(label)) << label;
    for (const char* label : {"KaosD", "DepremD", "DirencD"})
        EXPECT_FALSE(shown(label)) << label;
    EXPECT_EQ(text("KaosD"), "44");
    EXPECT_EQ(text("DepremD"), "39");
    EXPECT_EQ(text("DirencD"), "299");
    for (const char* timer : {"Esit", "KaosT", "DepremT", "DirencT"})
        EXPECT_FALSE(running(timer)) << timer;
    EXPECT_EQ(background(), colours::black);

    at(10min);
    // Ten minutes without a single timer event shows that no timer runs before the first click.
    ASSERT_EQ(desktop.events().size(), 1u) << "only Load ran";
    EXPECT_TRUE(desktop.beeps().empty());
    EXPECT_TRUE(desktop.backgroundWrites().empty());
}

TEST_F(PanelTest, AStartOnARunningPanelChangesNothingAndKeepsItsPhase)
{
    click("KaosB");
    // Twelve ticks have passed and the next is 300 ms away. Had the second start reset the timer,
    // that tick would come at 13.7 s and the check at 13 s would fail.
    at(12s + 700ms);
    const std::string before = text("KaosD");
    click("Label1");  // starts KAOS again
    EXPECT_EQ(text("KaosD"), before);
    EXPECT_EQ(colour("KaosD"), colours::cyan);
    EXPECT_TRUE(shown("KaosD"));
    EXPECT_FALSE(shown("KaosB"));
    at(12s + 999ms);
    EXPECT_EQ(text("KaosD"), before);
    at(13s);
    EXPECT_EQ(count("KaosD"), 44 - 13) << "the next tick comes on the old grid";
}

TEST_F(PanelTest, PanelsKeepSeparateCounts)
{
    click("KaosB");
    // The starts are staggered so that each panel has its own grid. At 20.6 s the panel started at
    // 2.5 s has run 18.1 s and so had 18 ticks, and the one started at 5.5 s has had 15.
    at(2s + 500ms);
    click("DirencB");
    at(5s + 500ms);
    click("DepremB");
    at(20s + 600ms);
    EXPECT_EQ(count("KaosD"), 44 - 20);
    EXPECT_EQ(count("DirencD"), 299 - 18);
    EXPECT_EQ(count("DepremD"), 39 - 15);
    click("DirencD");
    at(30s + 600ms);
    EXPECT_EQ(count("KaosD"), 44 - 30);
    EXPECT_EQ(count("DepremD"), 39 - 25);
    EXPECT_EQ(count("DirencD"), 299);
}

TEST_F(PanelTest, AHoldUpDeliversTheMissedTicksAndTheCountCatchesUp)
{
    click("KaosB");
    at(2s + 500ms);
    desktop.hold(4s);  // busy until 6.5 s: ticks 3, 4, 5 and 6 are late
    EXPECT_EQ(count("KaosD"), 44 - 6) << "where it would have been";
    std::vector<Duration> tickTimes;
    for (const auto& event : desktop.events())
        if (event.name == "KaosT.Timer")
            tickTimes.push_back(event.at);
    // The four late ticks are delivered one by one at the moment the hold ends, rather than merged
    // into one.
    EXPECT_EQ(tickTimes, (std::vector<Duration>{1s, 2s, 6500ms, 6500ms, 6500ms, 6500ms}));
    // The next tick comes at 7 s, half a second after the late ones, and not a full second after
    // them.
    at(7s);
    EXPECT_EQ(count("KaosD"), 44 - 7) << "the grid is kept";
}

TEST_F(PanelTest, ALateTickDoesNotDelayTheNextOne)
{
    click("DepremB");
    at(900ms);
    desktop.hold(850ms);  // the first tick arrives at 1.75 s
    EXPECT_EQ(count("DepremD"), 38);
    at(1999ms);
    EXPECT_EQ(count("DepremD"), 38);
    // The late tick came at 1.75 s. A timer that counted from its delivery would tick at 2.75 s,
    // so the change at 2 s shows that the due times are fixed.
    at(2s);
    EXPECT_EQ(count("DepremD"), 37);
}

TEST_F(PanelTest, ASuspendedMachineDropsTheBacklogAndRealigns)
{
    click("KaosB");
    at(3s + 200ms);
    desktop.hold(10min);  // 600 missed ticks: more than the backlog limit
    EXPECT_EQ(count("KaosD"), 44 - 3) << "the dropped ticks are not delivered";
    const Duration resumed = desktop.elapsed();
    // The hold ends at 603.2 s. On the old grid a tick would fall at 604 s, only 800 ms later, so
    // an unchanged count at 999 ms rules that out.
    desktop.advanceTo(resumed + 999ms);
    EXPECT_EQ(count("KaosD"), 44 - 3);
    desktop.advanceTo(resumed + 1s);
    EXPECT_EQ(count("KaosD"), 44 - 4) << "a new grid from the moment the thread was free";
}

TEST_F(PanelTest, EachDeliveredTickLowersTheCountByOneWhateverTheTimeBetween)
{
    click("DirencB");
    at(1s);
    // The hold ends at 251 s with ticks 2 to 251 waiting, which leaves 299 - 251 = 48, still above
    // the red counts. With the 600 ticks dropped in the test before, this places the backlog limit
    // at 250 or more and below 600.
    desktop.hold(250s);  // within the backlog limit: all 250 delivered at once
    EXPECT_EQ(count("DirencD"), 299 - 251);
    EXPECT_EQ(colour("DirencD"), colours::cyan);
}

}  // namespace
}  // namespace sayac
