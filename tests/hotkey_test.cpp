// SPDX-License-Identifier: MIT
#include "app/hotkeys.h"
#include "form_fixture.h"

#include <vector>

namespace sayac {
namespace {

using namespace testing_support;

// Written out here and not taken from design::defaultChords, so a change to the defaults fails the
// tests. The last number is the function key: 1 gives Ctrl+Shift+F1.
constexpr Chord kaosChord{Chord::control | Chord::shift, Chord::Key::function, 1};
constexpr Chord depremChord{Chord::control | Chord::shift, Chord::Key::function, 2};
constexpr Chord direncChord{Chord::control | Chord::shift, Chord::Key::function, 3};

// Everything a person could see or hear of the window, and what the program ran.
struct Seen {
    std::vector<std::string> labels;  // name, shown, text and colour of each
    std::vector<bool> timers;
    Colour background;
    std::size_t beeps;
    // Names without times, in the desktop's order, so an extra, missing or swapped event makes two
    // windows differ.
    std::vector<std::string> events;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Flattens each label to one string, such as "KaosD shown 43" followed by its colour value, so
// that two windows compare by value and a mismatch prints in readable form.
Seen seen(const fake::FakeDesktop& d)
{
    Seen s{{}, {}, d.window().background(), d.beeps().size(), {}};
    for (const auto& label : d.labels())
        s.labels.push_back(std::string(label->name()) + (label->visible() ? " shown " : " hidden ") +
                           label->shownText() + " " + std::to_string(label->textColour().value));
    for (const auto& timer : d.timers())
        s.timers.push_back(timer->isEnabled());
    for (const auto& event : d.events())
        s.events.push_back(event.name);
    return s;
}

void PrintTo(const Seen& s, std::ostream* out)
{
    for (const auto& label : s.labels)
        *out << label << "; ";
    *out << "background " << s.background.value << ", " << s.beeps << " beeps, last event "
         << (s.events.empty() ? "none" : s.events.back());
}

// The base class builds and loads the window first, so the chords are requested after Load. Those
// that could not be had are kept for the test to inspect.
struct HotkeyedWindow : LoadedWindow {
    HotkeyedWindow() { missed = form.enableHotkeys(design::defaultChords); }
    std::vector<Form1::MissedHotkey> missed;
};

TEST(Hotkeys, OneChordPerPanelClicksItsTwoLabelsAndTheCreditLineHasNone)
{
    HotkeyedWindow w;
    EXPECT_TRUE(w.missed.empty());
    // An assertion, because the loop below indexes three entries.
    ASSERT_EQ(w.desktop.hotkeys().size(), 3u);
    const std::vector<std::pair<Chord, std::pair<std::string, std::string>>> expected{
        {kaosChord, {"KaosB", "KaosD"}}, {depremChord, {"DepremB", "DepremD"}}, {direncChord, {"DirencB", "DirencD"}}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(w.desktop.hotkeys()[i].chord, expected[i].first);
        EXPECT_EQ(w.desktop.hotkeys()[i].first, expected[i].second.first);
        EXPECT_EQ(w.desktop.hotkeys()[i].second, expected[i].second.second);
    }
    EXPECT_EQ(design::chordText(kaosChord), "Ctrl+Shift+F1");
}

TEST(Hotkeys, NoneWithoutBeingAskedFor)
{
    LoadedWindow w;
    EXPECT_TRUE(w.desktop.hotkeys().empty());
    // The press reports false because the form has asked for no chord, and the timer shows that no
    // start happened.
    EXPECT_FALSE(w.desktop.pressChord(kaosChord));
    EXPECT_FALSE(w.desktop.timer("KaosT").isEnabled());
}

// A chord does exactly what a click on the panel's shown label does, now and on the ticks after.
TEST(Hotkeys, AChordIsAClickOnTheShownLabelOfItsPanelInEachState)
{
    struct Case {
        const char* what;
        Chord chord;
        std::vector<const char*> before;  // clicks that bring the window to the state
        const char* clicks;               // the label the chord must click there
    };
    const Case cases[] = {
        {"KAOS stopped", kaosChord, {}, "KaosB"},
        {"KAOS running", kaosChord, {"KaosB"}, "KaosD"},
        {"KAOS running beside DEPREM", kaosChord, {"KaosB", "DepremB"}, "KaosD"},
        {"KAOS started by the credit line", kaosChord, {"Label1"}, "KaosD"},
        {"DEPREM stopped while KAOS runs", depremChord, {"KaosB"}, "DepremB"},
        {"DEPREM running", depremChord, {"DepremB"}, "DepremD"},
        {"DEPREM running beside KAOS", depremChord, {"DepremB", "KaosB"}, "DepremD"},
        {"DİRENÇ stopped", direncChord, {}, "DirencB"},
        {"DİRENÇ running", direncChord, {"DirencB"}, "DirencD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two windows go through the same clicks and the same time; then one gets a click and the
        // other the chord. Comparing them avoids spelling out the expected state of each row.
        HotkeyedWindow clicked;
        HotkeyedWindow pressed;
        for (auto* desktop : {&clicked.desktop, &pressed.desktop}) {
            for (const char* label : c.before)
                ASSERT_TRUE(desktop->click(label));
            // A running panel has had twelve ticks, so KAOS reads 32 and DEPREM 27, and the next
            // tick is 0.7 s away.
            desktop->advance(12s + 300ms);  // into the red counts, mid-cycle
        }
        ASSERT_TRUE(clicked.desktop.click(c.clicks));
        ASSERT_TRUE(pressed.desktop.pressChord(c.chord));
        // The chord leaves no event of its own; it is recorded as the click it stands for.
        EXPECT_EQ(pressed.desktop.events().back().name, std::string(c.clicks) + ".Click");
        EXPECT_EQ(seen(pressed.desktop), seen(clicked.desktop));
        for (auto* desktop : {&clicked.desktop, &pressed.desktop})
            desktop->advance(3s);
        EXPECT_EQ(seen(pressed.desktop), seen(clicked.desktop)) << "and on the ticks after";
    }
}

TEST(Hotkeys, TheSameChordStartsAndThenStopsItsPanel)
{
    HotkeyedWindow w;
    fake::FakeDesktop& desktop = w.desktop;
    ASSERT_TRUE(desktop.pressChord(depremChord));
    desktop.advance(5s);
    // Five ticks have passed: 39 - 5 = 34.
    EXPECT_EQ(desktop.label("DepremD").shownText(), "34");
    ASSERT_TRUE(desktop.pressChord(depremChord));
    EXPECT_TRUE(desktop.label("DepremB").visible());
    EXPECT_FALSE(desktop.label("DepremD").visible());
    // The hidden label holds the start count again, so the next start begins from 39 and not from
    // 34.
    EXPECT_EQ(desktop.label("DepremD").shownText(), "39");
    EXPECT_FALSE(desktop.timer("DepremT").isEnabled());
    for (const auto& event : desktop.events())
        EXPECT_TRUE(event.name == "DepremB.Click" || event.name == "DepremD.Click" || event.name == "DepremT.Timer" ||
                    event.name == "Form1.Load")
            << event.name << ": another panel's label or the credit line was reached";
}

TEST(Hotkeys, AChordThatCannotBeHadIsSkippedWithWhyAndTheOthersWork)
{
    for (const HotkeyOutcome why : {HotkeyOutcome::heldElsewhere, HotkeyOutcome::notOnKeyboard}) {
        LoadedWindow w;
        // The obstacle is set up before enableHotkeys(), the call that asks for the chords. Either
        // outcome must cost the window this one chord and nothing else.
        if (why == HotkeyOutcome::heldElsewhere)
            w.desktop.holdChordElsewhere(depremChord);
        else
            w.desktop.dropKeyOf(depremChord);
        const std::vector<Form1::MissedHotkey> missed = w.form.enableHotkeys(design::defaultChords);
        // Exactly one entry, so the two other chords were had, and the reason must be the one set
        // up.
        EXPECT_EQ(missed, (std::vector<Form1::MissedHotkey>{{depremChord, why}}));
        EXPECT_FALSE(w.desktop.ended()) << "a chord not had is no run-time error";
        EXPECT_FALSE(w.desktop.pressChord(depremChord));
        EXPECT_FALSE(w.desktop.timer("DepremT").isEnabled());
        EXPECT_TRUE(w.desktop.pressChord(kaosChord));
        EXPECT_TRUE(w.desktop.pressChord(direncChord));
        EXPECT_TRUE(w.desktop.timer("KaosT").isEnabled());
        EXPECT_TRUE(w.desktop.timer("DirencT").isEnabled());
    }
}

TEST(Hotkeys, AChordAfterARunTimeErrorDoesNothing)
{
    HotkeyedWindow w;
    fake::FakeDesktop& desktop = w.desktop;
    // Starting the panel writes no text, so the chord itself succeeds and the fault waits for the
    // tick at 1 s, which tries to write 43.
    desktop.failOperation("KaosD", fake::Operation::writeText);
    ASSERT_TRUE(desktop.pressChord(kaosChord));
    desktop.advance(1s);
    ASSERT_TRUE(desktop.ended());
    const Seen atTheError = seen(desktop);
    for (const Chord& chord : {kaosChord, depremChord, direncChord})
        EXPECT_FALSE(desktop.pressChord(chord));
    // The comparison includes the event names, so a refused press must not have left an event
    // either.
    EXPECT_EQ(seen(desktop), atTheError);
}

}  // namespace
}  // namespace sayac
