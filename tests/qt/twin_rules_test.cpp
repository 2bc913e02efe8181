// SPDX-License-Identifier: MIT
#include "toolkit/qt/twin_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sayac::qt::twin {
namespace {

using namespace std::chrono_literals;

constexpr Window root = 0x100;
constexpr Window game = 0x200;
constexpr Window gameFrame = 0x201;
constexpr Window otherGame = 0x300;
constexpr Window ours = 0x400;
constexpr Window twinWindow = 0x401;
constexpr Window third = 0x500;
constexpr Window neighbour = 0x600;
constexpr Window menu = 0x700;

// The window's client area; a game over the whole of the first monitor covers it.
constexpr ScreenRect place{743, 492, 1025, 580};
// The place spans x 743 to 1025 and y 492 to 580, so this screen covers it whole, while the second
// monitor begins at x 1280 and shares nothing with it.
constexpr ScreenRect wholeScreen{0, 0, 1280, 1024};
constexpr ScreenRect secondMonitor{1280, 0, 2560, 1024};

ActiveWindow fullscreenGame(Window id, ScreenRect on = wholeScreen) { return {id, false, true, on}; }
ActiveWindow windowed(Window id) { return {id, false, false, std::nullopt}; }

// What the X server holds of this program's selections after each change is carried out.
class Server {
public:
    void apply(const std::vector<SelectionChange>& changes)
    {
        // Bits are added before they are removed, and bits a change doesn't name stay as they are:
        // {root, 0, substructureNotify} takes the stacking from the root but leaves its
        // propertyChange.
        for (const SelectionChange& change : changes)
            masks_[change.window] = (masks_[change.window] | change.add) & ~change.remove;
    }
    std::uint32_t on(Window window) const { return masks_.contains(window) ? masks_.at(window) : 0; }

private:
    std::map<Window, std::uint32_t> masks_;
};

TEST(TwinRules, TheFormFollowsTheActiveWindow)
{
    struct Case {
        const char* what;
        ActiveWindow active;
        Form form;
        Watching watching;
    };
    // The place's left edge decides two of the cases: a game ending at 743 only touches it and
    // stays managed, one ending at 744 shares a single column and calls for the twin. The stacking
    // is followed for a fullscreen game even on the other monitor, but not when the fullscreen
    // window is this program's own.
    const auto cases = std::to_array<Case>({
        {"no active window", {}, Form::managed, {0, false}},
        {"the root named active", {root, false, false, std::nullopt}, Form::managed, {0, false}},
        {"a windowed program: its state followed", windowed(third), Form::managed, {third, false}},
        {"a fullscreen game over the place: the twin", fullscreenGame(game), Form::twin, {game, true}},
        {"a fullscreen game on the other monitor: managed, the stacking followed in case it moves",
         fullscreenGame(game, secondMonitor),
         Form::managed,
         {game, true}},
        {"a fullscreen game that ends where the place begins",
         fullscreenGame(game, {0, 0, place.left, 1024}),
         Form::managed,
         {game, true}},
        {"a fullscreen game overlapping the place by a pixel",
         fullscreenGame(game, {0, 0, place.left + 1, 1024}),
         Form::twin,
         {game, true}},
        {"fullscreen without a place (gone meanwhile)", {game, false, true, std::nullopt}, Form::managed, {game, true}},
        {"our own window fullscreen", {ours, true, true, wholeScreen}, Form::managed, {0, false}},
    });
    for (const Case& c : cases) {
        // The form is worked out first because the watching depends on it: a windowed program has
        // its stacking followed only while the twin still shows.
        const Form form = formFor(c.active, place);
        EXPECT_EQ(form, c.form) << c.what;
        EXPECT_EQ(watchingFor(c.active, root, form), c.watching) << c.what;
    }
    // The twin that shows keeps following the stacking until the check takes it back.
    EXPECT_TRUE(watchingFor(windowed(third), root, Form::twin).stacking);
}

// Sequences of active windows as the window manager sets them, carried out one after the other:
// the root keeps the selection that carries _NET_ACTIVE_WINDOW through all of them, the active
// window's state is followed, and nothing else stays selected.
TEST(TwinRules, TheActiveWindowIsFollowedForGood)
{
    struct Case {
        const char* what;
        std::vector<ActiveWindow> steps;
        Form last;
    };
    const auto cases = std::to_array<Case>({
        {"the root, then none, then a fullscreen game",
         {fullscreenGame(game), {root, false, false, std::nullopt}, {}, fullscreenGame(otherGame)},
         Form::twin},
        {"the root first of all", {{root, false, false, std::nullopt}, fullscreenGame(game)}, Form::twin},
        {"a third window and back", {fullscreenGame(game), windowed(third), fullscreenGame(game)}, Form::twin},
        {"the game leaves fullscreen", {fullscreenGame(game), windowed(game)}, Form::managed},
        {"ours, then the game", {{ours, true, false, std::nullopt}, fullscreenGame(game)}, Form::twin},
        {"the game closes", {fullscreenGame(game), {}}, Form::managed},
    });
    for (const Case& c : cases) {
        Server server;
        // Empty means that nothing was selected yet, which is not the same as a default Watching:
        // the first set of changes has to give the root its propertyChange even if no window is
        // active.
        std::optional<Watching> watching;
        Form form = Form::managed;
        std::string steps;
        for (const ActiveWindow& active : c.steps) {
            steps += std::to_string(active.id) + ' ';
            form = formFor(active, place);
            const Watching next = watchingFor(active, root, form);
            // Changes are worked out against the previous watching, so that one must be replaced
            // right after they are applied. Kept stale, it would name the wrong window to release
            // and leave bits on one no longer followed.
            server.apply(selectionChanges(watching, next, root));
            watching = next;
            // The root named active is the delicate step. Were it followed like another window,
            // moving on from it would remove propertyChange from the root, and later changes of
            // the active window would go unseen. Its watching is {0, false} instead.
            EXPECT_TRUE(server.on(root) & propertyChange) << c.what << ": after " << steps;
            EXPECT_EQ(bool(server.on(root) & substructureNotify), next.stacking) << c.what << ": after " << steps;
            if (next.stateOf != 0) {
                EXPECT_EQ(server.on(next.stateOf), propertyChange | structureNotify) << c.what << ": after " << steps;
            }
            // The window followed before must have been let go in full: after the game and then
            // the third window, the game's mask has to be back at 0.
            for (const Window other : {game, otherGame, third, ours}) {
                if (other != next.stateOf) {
                    EXPECT_EQ(server.on(other), 0U) << c.what << ": " << other << " after " << steps;
                }
            }
        }
        EXPECT_EQ(form, c.last) << c.what;
    }
}

TEST(TwinRules, SelectionsChangeOnlyWhereTheyDiffer)
{
    EXPECT_EQ(selectionChanges(std::nullopt, {}, root), (std::vector<SelectionChange>{{root, propertyChange, 0}}));
    EXPECT_TRUE(selectionChanges(Watching{game, true}, Watching{game, true}, root).empty());
    // Moving from the game to a windowed program takes three changes, compared in this order: the
    // root loses only the stacking, the game loses both of its bits, the third window gains them.
    // The root's propertyChange stays, so it is not mentioned.
    EXPECT_EQ(selectionChanges(Watching{game, true}, Watching{third, false}, root),
              (std::vector<SelectionChange>{{root, 0, substructureNotify},
                                            {game, 0, propertyChange | structureNotify},
                                            {third, propertyChange | structureNotify, 0}}));
}

// What each window has selected for each form: the active window's structure goes with its state,
// so that a resize the window manager makes after it sets the fullscreen state (the frame first,
// the window inside a moment later) is seen however the reading of the place falls between them.
TEST(TwinRules, TheActiveWindowsGeometryIsFollowedWithItsState)
{
    struct Case {
        const char* what;
        Watching watching;
        std::map<Window, std::uint32_t> masks;
    };
    const auto cases = std::to_array<Case>({
        {"nothing active", {}, {{root, propertyChange}}},
        {"a windowed program", {third, false}, {{root, propertyChange}, {third, propertyChange | structureNotify}}},
        {"a fullscreen game, managed or the twin",
         {game, true},
         {{root, propertyChange | substructureNotify}, {game, propertyChange | structureNotify}}},
        {"the twin over ours or the root", {0, true}, {{root, propertyChange | substructureNotify}}},
    });
    for (const Case& c : cases)
        EXPECT_EQ(selectionsOf(c.watching, root), c.masks) << c.what;
}

// ---- The stacking, from the events

// Lowest first: the desktop, a third window, the game's frame, the twin, with a menu unmapped.
Stacking desk()
{
    // Each entry gives the id, whether it is mapped and whether it is unmanaged. The menu is last,
    // so it lies over the twin, but being unmapped it is not reported above it. Cases that put a
    // window over the menu rely on that to pass the twin.
    return Stacking({{0x50, true, false},
                     {third, true, false},
                     {gameFrame, true, false},
                     {twinWindow, true, true},
                     {menu, false, true}});
}

std::vector<Window> idsAbove(const Stacking& stacking)
{
    std::vector<Window> ids;
    for (const Sibling& sibling : stacking.mappedAbove(twinWindow))
        ids.push_back(sibling.id);
    return ids;
}

TEST(TwinRules, TheStackingFollowsTheEventsFields)
{
    struct Case {
        const char* what;
        std::function<void(Stacking&)> events;
        std::vector<Window> above;
    };
    // restacked puts a window directly over the sibling named second, with 0 for the bottom. Over
    // the menu means over the twin as well, yet the third window is then the only one listed,
    // since the menu is unmapped. A created window starts at the top but unmapped, so it is listed
    // only after mapped.
    const std::vector<Case> cases{
        {"nothing happened", [](Stacking&) {}, {}},
        {"a window restacked below the twin", [](Stacking& s) { s.restacked(third, gameFrame, false); }, {}},
        {"a window moved where it is", [](Stacking& s) { s.restacked(gameFrame, third, false); }, {}},
        {"the game's frame raised above the twin",
         [](Stacking& s) { s.restacked(gameFrame, twinWindow, false); },
         {gameFrame}},
        {"raised above the unmapped menu", [](Stacking& s) { s.restacked(third, menu, false); }, {third}},
        {"to the bottom", [](Stacking& s) { s.restacked(gameFrame, 0, false); }, {}},
        {"above a window never heard of: taken for the top",
         [](Stacking& s) { s.restacked(third, 0x999, false); },
         {third}},
        {"a new window is unmapped", [](Stacking& s) { s.created(neighbour, true); }, {}},
        {"a new window mapped",
         [](Stacking& s) { s.created(neighbour, true), s.mapped(neighbour, true); },
         {neighbour}},
        {"a window below the twin mapped stays below",
         [](Stacking& s) { s.unmapped(third), s.mapped(third, false); },
         {}},
        {"the menu mapped", [](Stacking& s) { s.mapped(menu, true); }, {menu}},
        {"mapped, then unmapped", [](Stacking& s) { s.mapped(menu, true), s.unmapped(menu); }, {}},
        {"above, then destroyed",
         [](Stacking& s) { s.restacked(gameFrame, twinWindow, false), s.destroyed(gameFrame); },
         {}},
        {"the twin raised again",
         [](Stacking& s) { s.restacked(third, menu, false), s.circulated(twinWindow, true); },
         {}},
        {"circulated onto the top", [](Stacking& s) { s.circulated(third, true); }, {third}},
        {"circulated to the bottom",
         [](Stacking& s) { s.restacked(third, menu, false), s.circulated(third, false); },
         {}},
        {"reparented into the root and mapped",
         [](Stacking& s) { s.reparented(0x800, true, false), s.mapped(0x800, false); },
         {0x800}},
        {"reparented out of the root",
         [](Stacking& s) { s.restacked(third, menu, false), s.reparented(third, false, false); },
         {}},
        {"the twin's own restack above the game's frame after the frame went over it",
         [](Stacking& s) { s.restacked(gameFrame, twinWindow, false), s.restacked(twinWindow, gameFrame, true); },
         {}},
    };
    for (const Case& c : cases) {
        Stacking stacking = desk();
        c.events(stacking);
        EXPECT_EQ(idsAbove(stacking), c.above) << c.what;
    }
}

// ---- Whether to raise

TEST(TwinRules, OnlyTheWindowManagersFramesAreAnswered)
{
    struct Case {
        const char* what;
        std::vector<Sibling> above;
        Window activeFrame;
        bool raise;
    };
    // A managed window over the twin is answered whichever program owns it; an unmanaged one only
    // if it is the active window's frame. One such window in the list is enough, so the neighbour
    // beneath the game's frame does not hold the raise back.
    const auto cases = std::to_array<Case>({
        {"nothing above", {}, gameFrame, false},
        {"the game's managed frame", {{gameFrame, true, false}}, gameFrame, true},
        {"a managed window of another program", {{third, true, false}}, gameFrame, true},
        {"the game's frame, unmanaged as some window managers make it", {{gameFrame, true, true}}, gameFrame, true},
        {"a menu or another copy's twin", {{menu, true, true}}, gameFrame, false},
        {"an unmanaged window with windows inside, not the active window's",
         {{neighbour, true, true}},
         gameFrame,
         false},
        {"an unmanaged neighbour under the game's frame",
         {{neighbour, true, true}, {gameFrame, true, true}},
         gameFrame,
         true},
    });
    for (const Case& c : cases) {
        // A new rule each time keeps answers from adding up across cases, and one answer alone
        // must not make it yield.
        RaiseRule rule;
        EXPECT_EQ(rule.raiseOver(c.above, c.activeFrame, 0ms), c.raise) << c.what;
        EXPECT_FALSE(rule.yielding()) << c.what;
    }
}

// How many of a frame's goings above the twin are answered, when it goes above at these times.
int answered(RaiseRule& rule, std::chrono::milliseconds from, std::chrono::milliseconds every, int times)
{
    int raises = 0;
    // The moments are from + i * every, so the first falls on from itself. No stacking is
    // involved: the frame is simply reported above each time, and the rule passed in keeps its
    // memory from one call to the next.
    for (int i = 0; i < times; ++i)
        raises += rule.raiseOver({{gameFrame, true, false}}, gameFrame, from + (i * every)) ? 1 : 0;
    return raises;
}

TEST(TwinRules, AWindowThatComesBackAgainAndAgainIsLeftAbove)
{
    struct Case {
        const char* what;
        std::chrono::milliseconds every;
        int times;
        int raises;
        bool yielding;
    };
    // At 90 ms apart the eleventh time is 900 ms, still within the first second, and the rule ends
    // up yielding. At 111 ms the eleventh is 1110 ms, past it, and all 27 are answered. The run of
    // 15'000 lasts about 15 seconds, so it shows that a yielding rule does not hand out new
    // answers with each new second.
    const auto cases = std::to_array<Case>({
        {"a game that raises itself every second", 1000ms, 30, 30, false},
        {"nine times a second for three seconds", 111ms, 27, 27, false},
        {"at once, again and again", 1ms, 15'000, answersPerSecond, true},
        {"eleven times in one second", 90ms, 11, answersPerSecond, true},
    });
    for (const Case& c : cases) {
        RaiseRule rule;
        EXPECT_EQ(answered(rule, 0ms, c.every, c.times), c.raises) << c.what;
        EXPECT_EQ(rule.yielding(), c.yielding) << c.what;
    }
}

TEST(TwinRules, AfterTheWarTheWindowIsAnsweredAgainOnceTheStackingSettles)
{
    RaiseRule rule;
    // An ASSERT, because the checks below mean something only if the rule has already given up on
    // the frame.
    ASSERT_EQ(answered(rule, 0ms, 1ms, 100), answersPerSecond);
    // Left above however long it stays there, until told the stacking settled.
    EXPECT_EQ(answered(rule, 5000ms, 1000ms, 3), 0);
    // Other frames are still answered meanwhile.
    EXPECT_TRUE(rule.raiseOver({{gameFrame, true, false}, {third, true, false}}, gameFrame, 9000ms));
    rule.startAfresh();
    EXPECT_FALSE(rule.yielding());
    EXPECT_EQ(answered(rule, 10'000ms, 1000ms, 3), 3);
}

// The events of a neighbour that maps or configures a window every 100 ms, the way the twin's
// keeper follows them: the stacking and a raise when the rule says so, which puts the twin on
// top.
TEST(TwinRules, ANeighboursEventsCostARaiseOnlyWhenAFrameIsAboveTheTwin)
{
    struct Case {
        const char* what;
        std::function<void(Stacking&, int)> tick;
        int raises;
    };
    const std::vector<Case> cases{
        {"an unmanaged neighbour that moves below the twin",
         [](Stacking& s, int) { s.restacked(neighbour, third, true); }, 0},
        {"an unmanaged neighbour that raises itself", [](Stacking& s, int) { s.circulated(neighbour, true); }, 0},
        {"an unmanaged neighbour mapped and unmapped",
         [](Stacking& s, int i) { i % 2 == 0 ? s.mapped(neighbour, true) : s.unmapped(neighbour); }, 0},
        {"the game's frame raised every 100 ms", [](Stacking& s, int) { s.circulated(gameFrame, true); }, 10},
        {"the game's frame raised every other tick",
         [](Stacking& s, int i) {
             // The frame goes up on ticks 0, 2, 4, 6 and 8. Each time the twin is put back on top,
             // so the odd ticks find no frame above it and 5 raises are left.
             if (i % 2 == 0)
                 s.circulated(gameFrame, true);
         },
         5},
    };
    for (const Case& c : cases) {
        Stacking stacking = desk();
        stacking.created(neighbour, true);
        stacking.mapped(neighbour, true);
        // A created window starts at the top, so it is moved right over the third window, below
        // the game's frame and the twin, before the ticks begin.
        stacking.restacked(neighbour, third, true);
        // One rule serves all ten ticks, from 0 to 900 ms, so ten raises within a second must
        // still be answered.
        RaiseRule rule;
        int raises = 0;
        for (int i = 0; i < 10; ++i) {
            c.tick(stacking, i);
            if (rule.raiseOver(stacking.mappedAbove(twinWindow), gameFrame, i * 100ms)) {
                ++raises;
                // Carries out the raise in the stacking. Without it the frame would stay above,
                // and the case with 5 raises would be answered on every tick.
                stacking.circulated(twinWindow, true);
            }
        }
        EXPECT_EQ(raises, c.raises) << c.what;
    }
}

// ---- Which events reach the keeper

// One event of the root's substructure: a ConfigureNotify, or a map of that window.
struct Reported {
    std::optional<Configured> configured;
    Window mapped = 0;
};

// Plays one event into a stacking. A map is taken as that of an unmanaged window, which fits the
// menu, the only window these cases map.
void follow(Stacking& stacking, const Reported& event)
{
    if (event.configured)
        stacking.restacked(event.configured->window, event.configured->above, event.configured->unmanaged);
    else
        stacking.mapped(event.mapped, true);
}

TEST(TwinRules, OnlyARepeatedStepOfAWindowThatRestacksNothingIsSieved)
{
    const Reported neighbourStep{Configured{neighbour, third, false}};
    const Reported frameOverTwin{Configured{gameFrame, twinWindow, false}};
    const Reported twinOverFrame{Configured{twinWindow, gameFrame, true}};
    struct Case {
        const char* what;
        std::vector<Reported> events;
        Window watched;
        std::vector<bool> passed;
    };
    // Only a step equal to the event just before it is held back, and not even then for the
    // watched window. The frame and the twin raised in turn differ each time, so all five pass,
    // while frameOverTwin twice in a row passes once. A map or another window's step in between,
    // another sibling or a changed unmanaged flag makes the step count as new.
    const auto cases = std::to_array<Case>({
        {"a neighbour that moves itself again and again",
         {neighbourStep, neighbourStep, neighbourStep, neighbourStep},
         gameFrame,
         {true, false, false, false}},
        {"the watched frame that moves again and again",
         {{Configured{gameFrame, third, false}}, {Configured{gameFrame, third, false}}},
         gameFrame,
         {true, true}},
        {"a frame and the twin raised over each other",
         {frameOverTwin, twinOverFrame, frameOverTwin, twinOverFrame, frameOverTwin},
         0,
         {true, true, true, true, true}},
        {"a frame raised over the twin again while the twin's raise is not told",
         {frameOverTwin, frameOverTwin},
         0,
         {true, false}},
        {"a map between two steps",
         {neighbourStep, {std::nullopt, menu}, neighbourStep},
         gameFrame,
         {true, true, true}},
        {"another window's step between",
         {neighbourStep, {Configured{third, 0, false}}, neighbourStep},
         gameFrame,
         {true, true, true}},
        {"over another sibling", {neighbourStep, {Configured{neighbour, gameFrame, false}}}, gameFrame, {true, true}},
        {"made unmanaged", {neighbourStep, {Configured{neighbour, third, true}}}, gameFrame, {true, true}},
    });
    for (const Case& c : cases) {
        EventSieve sieve;
        // One stacking gets every event, the other only those the sieve lets by. Holding back a
        // repeat must make no difference between them, as putting a window where it already lies
        // changes nothing.
        Stacking all = desk();
        Stacking sieved = desk();
        std::vector<bool> passed;
        for (const Reported& event : c.events) {
            // The sieve has to be told of a map as well, so that it does not take the next equal
            // step for a repeat; the comma then yields true, as a map is never held back here.
            const bool passes =
                event.configured ? sieve.passes(*event.configured, c.watched) : (sieve.passOther(), true);
            passed.push_back(passes);
            follow(all, event);
            if (passes)
                follow(sieved, event);
        }
        EXPECT_EQ(passed, c.passed) << c.what;
        // What the keeper knows is the same as if it had every event.
        EXPECT_EQ(sieved.lowestFirst(), all.lowestFirst()) << c.what;
    }
}

}  // namespace
}  // namespace sayac::qt::twin
