// SPDX-License-Identifier: MIT
#include "app/control_table.h"
#include "app/topmost.h"
#include "form_fixture.h"

#include <set>

namespace sayac {
namespace {

using namespace testing_support;

// Seven label clicks, four timer ticks and Load make the twelve. The form is built but not loaded,
// since the constructor alone must create the controls and attach the handlers.
TEST(Form1Design, ControlsAreMadeInDesignOrderAndOnlyTheTwelveEventsAreHandled)
{
    fake::FakeDesktop desktop{design::form1};
    Form1 form(desktop.window(), desktop);

    std::vector<std::string> timers;
    for (const auto& timer : desktop.timers())
        timers.emplace_back(timer->name());
    // An ordered comparison, so swapping two controls fails even when the same names exist.
    EXPECT_EQ(timers, (std::vector<std::string>{"Esit", "DirencT", "DepremT", "KaosT"}));
    std::vector<std::string> labels;
    for (const auto& label : desktop.labels())
        labels.emplace_back(label->name());
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Label1", "DirencB", "DepremB", "KaosB", "DirencD", "DepremD", "KaosD"}));

    // Every label takes clicks and every timer ticks into a handler; the window has Load.
    EXPECT_TRUE(desktop.window().hasLoadHandler());
    for (const auto& label : desktop.labels())
        EXPECT_TRUE(label->hasClickHandler()) << label->name();
    for (const auto& timer : desktop.timers())
        EXPECT_TRUE(timer->hasTimerHandler()) << timer->name();
}

// A panel shows its title or its count in one place, so a start or stop must not move the area
// that takes the click. The bounds are in twips.
TEST(Form1Design, TitleAndCountOfAPanelCoverTheSameRectangleInsideTheClientArea)
{
    fake::FakeDesktop desktop{design::form1};
    Form1 form(desktop.window(), desktop);
    for (const auto& [title, count] : {std::pair{"KaosB", "KaosD"}, {"DepremB", "DepremD"}, {"DirencB", "DirencD"}}) {
        const TwipRect titleRect = desktop.label(title).design().bounds;
        EXPECT_EQ(titleRect, desktop.label(count).design().bounds) << title;
        EXPECT_LE(titleRect.right(), design::form1.clientWidth);
        EXPECT_LE(titleRect.bottom(), design::form1.clientHeight);
    }
    // Panels left to right with free strips between them, where the monitor's colour shows.
    EXPECT_LT(desktop.label("KaosB").design().bounds.right(), desktop.label("DepremB").design().bounds.left);
    EXPECT_LT(desktop.label("DepremB").design().bounds.right(), desktop.label("DirencB").design().bounds.left);
    // The label ends 15 twips below the client area, one pixel at 96 dpi. The exact difference is
    // pinned, so moving the label or resizing the window fails here.
    EXPECT_EQ(desktop.label("Label1").design().bounds.bottom() - design::form1.clientHeight, 15)
        << "the credit line's lowest strip is cut off";
}

// Each click reaches its own handler: what changes after one click on each shown label.
TEST(Form1Wiring, EachLabelStartsOrStopsItsOwnPanel)
{
    struct Case {
        std::vector<const char*> before;
        const char* click;
        const char* startsTimer;  // nullptr: stops one
        const char* stopsTimer;
    };
    const Case cases[] = {
        {{}, "KaosB", "KaosT", nullptr},
        {{}, "DepremB", "DepremT", nullptr},
        {{}, "DirencB", "DirencT", nullptr},
        {{}, "Label1", "KaosT", nullptr},
        {{"KaosB"}, "KaosD", nullptr, "KaosT"},
        {{"DepremB"}, "DepremD", nullptr, "DepremT"},
        {{"DirencB"}, "DirencD", nullptr, "DirencT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        LoadedWindow loaded;
        fake::FakeDesktop& desktop = loaded.desktop;
        for (const char* label : c.before)
            ASSERT_TRUE(desktop.click(label));
        std::set<std::string> runningBefore;
        for (const auto& timer : desktop.timers())
            if (timer->isEnabled())
                runningBefore.emplace(timer->name());
        ASSERT_TRUE(desktop.click(c.click));
        std::set<std::string> runningAfter;
        for (const auto& timer : desktop.timers())
            if (timer->isEnabled())
                runningAfter.emplace(timer->name());
        // Starts from what ran before and adds or removes one timer, so a change to another one,
        // Esit included, fails the row. With KAOS running alone, a click on KaosD must leave the
        // set empty.
        auto expected = runningBefore;
        if (c.startsTimer)
            expected.emplace(c.startsTimer);
        if (c.stopsTimer)
            expected.erase(c.stopsTimer);
        EXPECT_EQ(runningAfter, expected);
    }
}

TEST(Form1Load, MakesTheWindowTopmostWithoutMovingIt)
{
    fake::FakeDesktop desktop{design::form1};
    Form1 form(desktop.window(), desktop);
    EXPECT_TRUE(desktop.setWindowPosCalls().empty()) << "nothing runs before Load";
    desktop.load();
    // An assertion, because the first call is indexed next.
    ASSERT_EQ(desktop.setWindowPosCalls().size(), 1u);
    const auto& call = desktop.setWindowPosCalls()[0];
    EXPECT_EQ(call.window, fake::FakeWindow::fakeHandle);
    // -1 is HWND_TOPMOST in the Windows API.
    EXPECT_EQ(call.insertAfter, -1);
    EXPECT_EQ((std::vector<int>{call.x, call.y, call.cx, call.cy}), (std::vector<int>{0, 0, 0, 0}));
    // 3 is SWP_NOSIZE (1) plus SWP_NOMOVE (2), which makes the call ignore the zeros given for
    // position and size.
    EXPECT_EQ(call.flags, 3u);
}

TEST(Form1Load, AFailedSetWindowPosIsIgnoredAndTheProgramRunsOn)
{
    fake::FakeDesktop desktop{design::form1};
    // Armed before load(), because Load is what makes the call.
    desktop.failSetWindowPos();
    Form1 form(desktop.window(), desktop);
    desktop.load();
    EXPECT_FALSE(desktop.ended());
    ASSERT_TRUE(desktop.click("KaosB"));
    ASSERT_TRUE(desktop.click("DepremB"));
    // Past the tick at 1 s, so KAOS has gone from 44 to 43, and past the monitor's first check,
    // which paints the background while both panels run.
    desktop.advance(1s + 50ms);
    EXPECT_EQ(desktop.label("KaosD").shownText(), "43");
    EXPECT_EQ(desktop.window().background(), colours::lightBlue);
    EXPECT_FALSE(desktop.ended());
}

// With topMost true the result follows the call: 1 on success and 0 on failure. With topMost false
// it is 0 either way, so a caller cannot tell from it whether the call worked.
TEST(SetTopMost, BothBranches)
{
    struct Case {
        bool topMost;
        bool callFails;
        NativeHandle insertAfter;
        std::int32_t result;
    };
    for (const Case c :
         {Case{true, false, -1, 1}, Case{true, true, -1, 0}, Case{false, false, -2, 0}, Case{false, true, -2, 0}}) {
        fake::FakeDesktop desktop{design::form1};
        if (c.callFails)
            desktop.failSetWindowPos();
        // 77 is an arbitrary handle that must reach the call unchanged.
        EXPECT_EQ(Module1::SetTopMost(desktop, 77, c.topMost), c.result);
        ASSERT_EQ(desktop.setWindowPosCalls().size(), 1u);
        const auto& call = desktop.setWindowPosCalls()[0];
        EXPECT_EQ(call.window, 77);
        EXPECT_EQ(call.insertAfter, c.insertAfter);
        // Both branches must leave the window's position and size alone.
        EXPECT_EQ(call.flags, Host::noMove | Host::noSize);
    }
}

}  // namespace
}  // namespace sayac
