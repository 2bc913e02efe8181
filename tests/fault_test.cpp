// SPDX-License-Identifier: MIT
#include "form_fixture.h"
#include "toolkit/runtime_error.h"

#include <cctype>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace sayac {
namespace {

using namespace testing_support;
using fake::Operation;

// The state a handler leaves behind, read straight off the double.
struct Snapshot {
    bool kaosTitle, kaosCount, kaosRuns, monitorOn;
    std::string kaosText;
    Colour kaosColour;
    Colour background;
    std::size_t beeps;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
    friend void PrintTo(const Snapshot& s, std::ostream* out)
    {
        *out << "title " << s.kaosTitle << " count " << s.kaosCount << " runs " << s.kaosRuns << " monitor "
             << s.monitorOn << " text " << s.kaosText << " colour " << std::hex << s.kaosColour.value << " bg "
             << s.background.value << std::dec << " beeps " << s.beeps;
    }
};

// Fills the aggregate by position, so the values must stay in the order the members are declared;
// two swapped booleans would still compile. DEPREM's labels and timer are not recorded.
Snapshot snapshot(fake::FakeDesktop& d)
{
    return {d.label("KaosB").visible(),   d.label("KaosD").visible(),
            d.timer("KaosT").isEnabled(), d.timer("Esit").isEnabled(),
            d.label("KaosD").shownText(), d.label("KaosD").textColour(),
            d.window().background(),      d.beeps().size()};
}

struct FaultCase {
    const char* what;
    std::function<void(fake::FakeDesktop&)> arrange;  // brings the window to where the fault is injected
    const char* control;
    Operation operation;
    // With 1, the first such call goes through and the second fails: a tick that reads KaosD,
    // writes 43 and reads again then stops at the second read.
    int skip;  // calls of that operation that still succeed
    std::function<void(fake::FakeDesktop&)> act;
    const char* failingEvent;
    // The expected state after the failure: earlier steps done, later ones not.
    std::function<void(Snapshot&)> expectedChange;
    friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.what; }
};

// 150 ms is past the monitor's check at 100 ms and short of the panels' first tick at 1 s, so the
// background has been painted while both counts still hold their start values.
void startBoth(fake::FakeDesktop& d)
{
    d.click("KaosB");
    d.click("DepremB");
    d.advance(150ms);
}

// The monitor's first check is still to come.
void startBothUnchecked(fake::FakeDesktop& d)
{
    d.click("KaosB");
    d.click("DepremB");
}

void clickKaosTitle(fake::FakeDesktop& d) { d.click("KaosB"); }
// Stops DEPREM and then KAOS, so the second stop runs StopRule with the partner stopped.
void stopDepremThenKaos(fake::FakeDesktop& d)
{
    // KAOS still runs during this first stop, which must leave the monitor and the background
    // alone; otherwise the armed fault would hit in DepremD.Click instead of KaosD.Click.
    d.click("DepremD");
    d.click("KaosD");
}
// What StopCountdown of KAOS has done by the time its StopRule runs.
void kaosStopped(Snapshot& s)
{
    s.kaosTitle = true;
    s.kaosCount = false;
    s.kaosRuns = false;
    s.kaosText = "44";
}
void clickKaosCount(fake::FakeDesktop& d) { d.click("KaosD"); }
void nothing(fake::FakeDesktop&) {}

// The start rows walk through one handler: show the count, hide the title, enable the timer, read
// the partner's timer. Each later failure point leaves one more step standing, so the expected
// changes grow from none to three. Reordering those steps in the handler means changing these rows
// too.
const FaultCase faultCases[] = {
    {"start: showing the count fails", nothing, "KaosD", Operation::writeVisible, 0, clickKaosTitle, "KaosB.Click",
     [](Snapshot&) {}},
    {"start: hiding the title fails", nothing, "KaosB", Operation::writeVisible, 0, clickKaosTitle, "KaosB.Click",
     [](Snapshot& s) { s.kaosCount = true; }},
    {"start: enabling the timer fails", nothing, "KaosT", Operation::writeEnabled, 0, clickKaosTitle, "KaosB.Click",
     [](Snapshot& s) {
         s.kaosCount = true;
         s.kaosTitle = false;
     }},
    {"start rule: reading the partner's timer fails", nothing, "DepremT", Operation::readEnabled, 0, clickKaosTitle,
     "KaosB.Click",
     [](Snapshot& s) {
         s.kaosCount = true;
         s.kaosTitle = false;
         s.kaosRuns = true;
     }},
    {"stop: putting the start count back fails",
     [](fake::FakeDesktop& d) {
         d.click("KaosB");
         // Three ticks take 44 down to 41, and the extra half second keeps the stop clear of a
         // tick.
         d.advance(3s + 500ms);
     },
     "KaosD", Operation::writeText, 0, clickKaosCount, "KaosD.Click",
     [](Snapshot& s) {
         // kaosText is left alone: the title is back and the timer is off, yet the hidden count
         // still reads 41 because the write of 44 failed.
         s.kaosTitle = true;
         s.kaosCount = false;
         s.kaosRuns = false;
     }},
    {"stop rule: switching the monitor off fails", startBoth, "Esit", Operation::writeEnabled, 0, stopDepremThenKaos,
     "KaosD.Click", kaosStopped},
    {"stop rule: painting black fails", startBoth, "Form1", Operation::writeBackground, 0, stopDepremThenKaos,
     "KaosD.Click",
     [](Snapshot& s) {
         kaosStopped(s);
         // The monitor goes off before the painting, so the background keeps the colour it had.
         s.monitorOn = false;
     }},
    {"tick: writing the new count fails", clickKaosTitle, "KaosD", Operation::writeText, 0,
     [](fake::FakeDesktop& d) { d.advance(1s); }, "KaosT.Timer", [](Snapshot&) {}},
    {"tick: the second read fails after the write", clickKaosTitle, "KaosD", Operation::readText, 1,
     [](fake::FakeDesktop& d) { d.advance(1s); }, "KaosT.Timer", [](Snapshot& s) { s.kaosText = "43"; }},
    {"tick: turning red fails, so no beep",
     [](fake::FakeDesktop& d) {
         d.click("KaosB");
         // 34 ticks bring 44 to 10. The tick at 35 s writes 9, and its attempt to turn the count
         // red is what fails.
         d.advance(34s + 500ms);
     },
     "KaosD", Operation::writeTextColour, 0, [](fake::FakeDesktop& d) { d.advance(1s); }, "KaosT.Timer",
     [](Snapshot& s) { s.kaosText = "9"; }},
    {"wrap: putting the start count back fails after -1 was written",
     [](fake::FakeDesktop& d) {
         d.click("KaosB");
         // After 44 ticks the count is 0. The tick at 45 s writes -1 first and the start count
         // second, and the skip of 1 lets the first write through.
         d.advance(44s + 500ms);
     },
     "KaosD", Operation::writeText, 1, [](fake::FakeDesktop& d) { d.advance(1s); }, "KaosT.Timer",
     [](Snapshot& s) {
         s.kaosText = "-1";
         // The tick beeps before it puts the start count back, so its beep is already recorded
         // when the second write fails.
         s.beeps += 1;
     }},
    {"check: reading DEPREM's count fails", startBothUnchecked, "DepremD", Operation::readText, 0,
     [](fake::FakeDesktop& d) { d.advance(100ms); }, "Esit.Timer", [](Snapshot&) {}},
    {"check: painting fails", startBothUnchecked, "Form1", Operation::writeBackground, 0,
     [](fake::FakeDesktop& d) { d.advance(100ms); }, "Esit.Timer", [](Snapshot&) {}},
    {"credit rule: switching the monitor fails", nothing, "Esit", Operation::writeEnabled, 0,
     [](fake::FakeDesktop& d) { d.click("Label1"); }, "Label1.Click",
     [](Snapshot& s) {
         // The credit line's click starts KAOS before it switches the monitor, so the panel's
         // start stands and monitorOn keeps its old value.
         s.kaosCount = true;
         s.kaosTitle = false;
         s.kaosRuns = true;
     }},
};

class Fault : public ::testing::TestWithParam<FaultCase> {};

// Brings a fresh window to the row's state, arms the fault, derives the expected snapshot from the
// current one, then acts and compares. Fields the row does not change must therefore keep the
// values they had just before the action.
TEST_P(Fault, StopsTheHandlerThereKeepsEarlierStepsAndEndsTheProgram)
{
    const FaultCase& c = GetParam();
    LoadedWindow loaded;
    fake::FakeDesktop& desktop = loaded.desktop;
    c.arrange(desktop);
    ASSERT_FALSE(desktop.ended());
    // Armed after the set-up, so the clicks that lead to the state neither hit the fault nor use
    // up the skipped calls.
    desktop.failOperation(c.control, c.operation, c.skip);
    // This reads KaosD with the fault already armed, so the accessors in snapshot() must not count
    // as operations: a counted readText would use up the one call that the second-read row skips.
    Snapshot expected = snapshot(desktop);
    c.expectedChange(expected);

    c.act(desktop);

    // fatalError() is dereferenced below, hence an assertion that leaves the test.
    ASSERT_TRUE(desktop.ended());
    EXPECT_EQ(desktop.fatalError()->error.code(), ErrorCode::toolkitFailure);
    EXPECT_EQ(desktop.fatalError()->event, c.failingEvent);
    EXPECT_NE(desktop.fatalError()->error.detail().find(c.control), std::string::npos)
        << desktop.fatalError()->error.detail();
    EXPECT_EQ(snapshot(desktop), expected);

    // The program has ended: no further event reaches a handler.
    const std::size_t events = desktop.events().size();
    // Ten seconds would bring ticks in the rows that leave KaosT enabled, so the unchanged event
    // count shows that an enabled timer no longer delivers.
    desktop.advance(10s);
    // KaosB is still visible after the first two start rows, so there the refusal comes from the
    // ended program and not from a hidden label.
    EXPECT_FALSE(desktop.click("KaosB"));
    EXPECT_FALSE(desktop.click("Label1"));
    EXPECT_EQ(desktop.events().size(), events);
}

// "start rule: reading the partner's timer fails" -> StartRuleReadingThePartnersTimerFails; a minus
// sign before a digit reads "Minus".
std::string testNameOf(std::string_view what)
{
    std::string name;
    bool wordStart = true;
    for (std::size_t i = 0; i < what.size(); ++i) {
        // std::isalnum and std::toupper need a value that fits unsigned char; a negative char
        // would be undefined behaviour.
        const auto c = static_cast<unsigned char>(what[i]);
        if (std::isalnum(c)) {
            name += static_cast<char>(wordStart ? std::toupper(c) : c);
            wordStart = false;
        } else if (c == '-' && i + 1 < what.size() && std::isdigit(static_cast<unsigned char>(what[i + 1]))) {
            name += "Minus";
            wordStart = false;
        } else if (c != '\'') {
            // Spaces, colons and commas are dropped and the next letter is raised. An apostrophe
            // is dropped without starting a word, so "partner's" gives Partners.
            wordStart = true;
        }
    }
    return name;
}

// GoogleTest refuses duplicate names, so two rows need descriptions that still differ once spaces
// and punctuation are gone.
INSTANTIATE_TEST_SUITE_P(EachStep, Fault, ::testing::ValuesIn(faultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& param) { return testNameOf(param.param.what); });

// Builds the desktop and the form by hand, because LoadedWindow would already have run Load before
// the fault could be armed.
TEST(FaultAtStartUp, ReadingTheHandleFailsInLoad)
{
    fake::FakeDesktop desktop{design::form1};
    Form1 form(desktop.window(), desktop);
    desktop.failOperation("Form1", Operation::readHandle);
    desktop.load();
    ASSERT_TRUE(desktop.ended());
    EXPECT_EQ(desktop.fatalError()->event, "Form1.Load");
    EXPECT_TRUE(desktop.setWindowPosCalls().empty());
}

// The fault hits in Form1's constructor, outside an event, so it arrives as a RuntimeError for the
// caller to catch and there is no event to name.
TEST(FaultAtStartUp, AControlThatCannotBeMadeRaises)
{
    fake::FakeDesktop desktop{design::form1};
    desktop.failOperation("DepremD", Operation::create);
    try {
        Form1 form(desktop.window(), desktop);
        FAIL() << "Form1 was built without DepremD";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code(), ErrorCode::toolkitFailure);
        EXPECT_NE(error.detail().find("DepremD"), std::string::npos);
    }
}

// Count texts the panels never write, put there to reach the conversion error.
TEST(FaultInArithmetic, ABadCountTextEndsTheProgramBeforeAnythingIsWritten)
{
    struct Written {
        const char* label;
        const char* text;
    };
    struct Case {
        std::vector<const char*> titles;  // the panels started
        std::vector<Written> written;     // then put on their count labels
        Duration until;                   // 1 s reaches the panels' ticks; 100 ms only the monitor's check
        ErrorCode expected;
        const char* event;
        std::optional<Written> stays;  // a label that must still show that text
        const char* reportHolds;       // nullptr: the report is not looked at
        bool checkStopsBeforePainting;
    };
    // clang-format off
    const Case cases[] = {
        {{"KaosB", "DepremB"}, {{"KaosD", "KAOS"}, {"DepremD", "39"}}, 100ms, ErrorCode::notANumber, "Esit.Timer",
         std::nullopt, nullptr, true},
        {{"KaosB", "DepremB"}, {{"KaosD", ""}, {"DepremD", "39"}}, 100ms, ErrorCode::notANumber, "Esit.Timer",
         std::nullopt, nullptr, true},
        {{"KaosB", "DepremB"}, {{"KaosD", "44"}, {"DepremD", "1e999"}}, 100ms, ErrorCode::notANumber, "Esit.Timer",
         std::nullopt, nullptr, true},
        // A tick on a text that holds no number: the count is not lowered, the text stays.
        {{"DirencB"}, {{"DirencD", "12 "}}, 1s, ErrorCode::notANumber, "DirencT.Timer",
         Written{"DirencD", "12 "}, "Çalışma zamanı hatası 5", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        ::testing::Message trace;
        for (const Written& w : c.written)
            trace << w.label << " \"" << w.text << "\" ";
        SCOPED_TRACE(trace);
        LoadedWindow loaded;
        fake::FakeDesktop& desktop = loaded.desktop;
        for (const char* title : c.titles)
            desktop.click(title);
        // Written after the clicks and before time passes, so the first check or tick meets the
        // bad text. 1e999 has the form of a number but is too large for a double, and it must
        // raise the same error as a word.
        for (const Written& w : c.written)
            ASSERT_EQ(desktop.label(w.label).setText(w.text), Status::ok);
        desktop.advance(c.until);
        ASSERT_TRUE(desktop.ended());
        EXPECT_EQ(desktop.fatalError()->error.code(), c.expected);
        EXPECT_EQ(desktop.fatalError()->event, c.event);
        if (c.checkStopsBeforePainting) {
            EXPECT_TRUE(desktop.backgroundWrites().empty()) << "the check stops before painting";
        }
        if (c.stays) {
            // The trailing blank in "12 " must survive; a tick that had gone on would have lowered
            // the count to 11.
            EXPECT_EQ(desktop.label(c.stays->label).shownText(), c.stays->text);
        }
        if (c.reportHolds) {
            EXPECT_NE(desktop.fatalError()->error.report().find(c.reportHolds), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace sayac
