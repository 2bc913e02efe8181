// SPDX-License-Identifier: MIT
// The global hotkeys' parts that need no X server: which presses of a held key count, from the
// passive grabs and from the raw events, the X names of a chord, and the platforms without
// hotkeys. The grabs themselves are checked end to
// end (e2e.sh).

#include "test_support.h"

#include "app/hotkeys.h"
#include "toolkit/qt/chord_presses.h"
#include "toolkit/qt/global_hotkeys.h"
#include "toolkit/qt/key_hold.h"
#include "toolkit/qt/x11_chord.h"

#include <QTest>

#include <xcb/xproto.h>

#include <string>
#include <vector>

using namespace sayac;
using namespace sayac::qt;
using namespace sayac::qt::test;

namespace {

// Runs tables of made-up key events with fixed server times through the hotkey logic and compares
// what is counted with what each row expects, so no X server is needed. KeyHold is checked alone
// first, then ChordPresses, which gets raw events and core events and must call a chord's callback
// once per physical press whichever path reports it. The helpers build event lists that nest a
// chord inside Ctrl and Shift presses. The remaining tests cover the translation of chords into X
// keysyms and masks, the lock variants to grab, and a platform where no hotkey can be had.
struct KeyEvent {
    bool press;
    // Server time, which is 32 bits wide and wraps to zero, so a smaller number can be the later
    // event.
    std::uint32_t time;
};

// Serves both as the modifiers a chord is registered with and as the state of a core event, since
// both use the X mask bits.
constexpr std::uint16_t controlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

// Keys as Xvfb's keymap has them.
enum Key : std::uint8_t {
    controlLeft = 37,
    shiftLeft = 50,
    shiftRight = 62,
    altLeft = 64,
    capsLock = 66,
    f1 = 67,
    f2 = 68,
    f3 = 69,
    numLock = 77,
    controlRight = 105,
    // Neither a modifier nor part of a registered chord, so pressing it must change nothing.
    letterQ = 24,
};

// An event of either path: a core event of the passive grabs carries the state; a raw one does not.
struct PathEvent {
    // Together with press it picks which of the four ChordPresses handlers the event goes to.
    bool raw;
    bool press;
    std::uint8_t keycode;
    std::uint32_t time;
    // Read for core presses alone; raw events and core releases are passed on without it.
    std::uint16_t state = 0;
};
PathEvent rawDown(std::uint8_t keycode, std::uint32_t time) { return {true, true, keycode, time}; }
PathEvent rawUp(std::uint8_t keycode, std::uint32_t time) { return {true, false, keycode, time}; }
// The default state already holds Ctrl and Shift, so a core press matches a chord even when no
// modifier key was seen going down.
PathEvent coreDown(std::uint8_t keycode, std::uint32_t time, std::uint16_t state = controlShift)
{
    return {false, true, keycode, time, state};
}
PathEvent coreUp(std::uint8_t keycode, std::uint32_t time) { return {false, false, keycode, time}; }

// A chord's key pressed and released on both paths, raw event first, as the server sends them.
std::vector<PathEvent> bothPaths(std::uint8_t keycode, std::uint32_t down, std::uint32_t up)
{
    // The two reports of one press carry the same time, as do the two of its release; the cases
    // expect one call for the pair.
    return {rawDown(keycode, down), coreDown(keycode, down), rawUp(keycode, up), coreUp(keycode, up)};
}
// Ctrl and Shift around other events, through the raw events alone.
std::vector<PathEvent> withControlShift(std::vector<PathEvent> inside)
{
    // Times inside must lie between 20 and 5000 to keep the whole list in order; a case that goes
    // on after the modifiers are up has to start past 5010, as the core F3 at 6000 does.
    inside.insert(inside.begin(), {rawDown(controlLeft, 10), rawDown(shiftLeft, 20)});
    inside.insert(inside.end(), {rawUp(shiftLeft, 5000), rawUp(controlLeft, 5010)});
    return inside;
}
std::vector<PathEvent> joined(std::initializer_list<std::vector<PathEvent>> pieces)
{
    std::vector<PathEvent> all;
    for (const auto& piece : pieces)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

}  // namespace

class HotkeyTest : public QObject {
    Q_OBJECT

private slots:
    // A repeat must not fire the hotkey again. X reports a repeat as a release and a press at the
    // same time, so in the third row the press at 600 follows a release at 600 and is not counted,
    // while in the second row the press at 400 follows a release at 180 and is.
    void onlyThePressThatStartsAHoldCounts()
    {
        struct Case {
            const char* what;
            std::vector<KeyEvent> events;
            std::vector<bool> counted;  // for each press
        };
        // The less obvious rows: time zero is a valid first press, so it cannot double as a mark
        // for "nothing yet". A press at 100 that arrives after the release at 180 is old news and
        // does not count. Across the wrap, 20 comes 276 after 0xFFFFFF00 (256 up to the wrap, then
        // 20), so that press is a new tap.
        const Case cases[] = {
            {"a tap", {{true, 100}, {false, 180}}, {true}},
            {"two taps", {{true, 100}, {false, 180}, {true, 400}, {false, 480}}, {true, true}},
            {"held: repeats as a release and a press at one time",
             {{true, 100}, {false, 600}, {true, 600}, {false, 633}, {true, 633}, {false, 900}},
             {true, false, false}},
            {"held with detectable auto-repeat: repeats as presses alone",
             {{true, 100}, {true, 600}, {true, 633}, {false, 900}},
             {true, false, false}},
            {"a tap after a hold",
             {{true, 100}, {false, 600}, {true, 600}, {false, 700}, {true, 1000}, {false, 1090}},
             {true, false, true}},
            {"the first press at server time zero", {{true, 0}, {false, 80}}, {true}},
            {"a tap, its press and release again, late",
             {{true, 100}, {false, 180}, {true, 100}, {false, 180}},
             {true, false}},
            {"taps across the wrap of server time",
             {{true, 0xFFFFFF00}, {false, 0xFFFFFF50}, {true, 20}, {false, 90}},
             {true, true}},
        };
        for (const Case& c : cases) {
            // A fresh object for each case, as a time remembered from the last one would make the
            // next events look old.
            KeyHold hold;
            std::vector<bool> counted;
            for (const KeyEvent& event : c.events) {
                // Releases add no entry, so the results line up with the presses alone; the
                // comparison below also fails if their number differs.
                if (event.press)
                    counted.push_back(hold.press(event.time));
                else
                    hold.release(event.time);
            }
            QVERIFY2(counted == c.counted, c.what);
        }
    }

    // Either path may be missing, late or first, and the callback must still run once per press.
    // The rows also check that a raw press, which has no state, is matched by the modifier keys
    // known to be down.
    void bothPathsCountEachPressOnce()
    {
        // Ctrl+Shift+F1 and F3 are the program's; F2 is another client's, so it was never added.
        struct Case {
            const char* what;
            std::vector<PathEvent> events;
            // One digit per call, so "131" means F1, F3, F1 and shows both a missing call and a
            // doubled one.
            std::string pressed;  // the chords' calls, in order
            // Keys reported as down before the first event; empty unless a row gives them.
            std::vector<std::uint8_t> downAtStart{};
        };
        // Two rows show why neither path may be trusted to be complete. With late core events, the
        // raw release at 180 has ended the hold before the core press of time 100 arrives, and
        // that press must not count again. With the lost core release, the core path still has F1
        // down from 100, yet the press at 400 is a new one because the raw release at 180 came
        // between, hence "11".
        const Case cases[] = {
            {"the passive grab alone", {coreDown(f1, 100), coreUp(f1, 180)}, "1"},
            {"raw events alone, while another client has grabbed the keyboard",
             withControlShift({rawDown(f1, 100), rawUp(f1, 180)}), "1"},
            {"both paths, raw event first", withControlShift(bothPaths(f1, 100, 180)), "1"},
            {"both paths, core event first",
             withControlShift({coreDown(f1, 100), rawDown(f1, 100), coreUp(f1, 180), rawUp(f1, 180)}), "1"},
            {"core events late, after the raw release",
             withControlShift({rawDown(f1, 100), rawUp(f1, 180), coreDown(f1, 100), coreUp(f1, 180)}), "1"},
            {"two taps and another chord on both paths",
             withControlShift(joined({bothPaths(f1, 100, 180), bothPaths(f3, 300, 380), bothPaths(f1, 500, 580)})),
             "131"},
            {"held on the raw path: repeats as a release and a press, then as presses alone",
             withControlShift({rawDown(f1, 100), rawUp(f1, 600), rawDown(f1, 600), rawDown(f1, 633), rawUp(f1, 900)}),
             "1"},
            {"the right-hand Ctrl and Shift",
             {rawDown(controlRight, 10), rawDown(shiftRight, 20), rawDown(f3, 100), rawUp(f3, 180)},
             "3"},
            {"CapsLock and NumLock held, and on in the core state",
             joined({withControlShift({rawDown(capsLock, 50), rawDown(numLock, 60), rawDown(f1, 100), rawUp(f1, 180)}),
                     {coreDown(f3, 6000, controlShift | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2), coreUp(f3, 6080)}}),
             "13"},
            {"Ctrl alone", {rawDown(controlLeft, 10), rawDown(f1, 100), rawUp(f1, 180)}, ""},
            {"an Alt too", withControlShift({rawDown(altLeft, 50), rawDown(f1, 100), rawUp(f1, 180)}), ""},
            {"Shift let go before the key",
             {rawDown(controlLeft, 10), rawDown(shiftLeft, 20), rawUp(shiftLeft, 90), rawDown(f1, 100)},
             ""},
            {"another client's chord", withControlShift({rawDown(f2, 100), rawUp(f2, 180)}), ""},
            {"another key between the modifiers and the chord",
             withControlShift({rawDown(letterQ, 50), rawUp(letterQ, 60), rawDown(f3, 100), rawUp(f3, 180)}), "3"},
            {"Ctrl and Shift held since before the start",
             {rawDown(f1, 100), rawUp(f1, 180)},
             "1",
             {controlLeft, shiftLeft}},
            {"a core release lost to a grab that began during the hold",
             withControlShift({rawDown(f1, 100), coreDown(f1, 100), rawUp(f1, 180), coreDown(f1, 400), rawDown(f1, 400),
                               coreUp(f1, 480), rawUp(f1, 480)}),
             "11"},
        };
        // Indexed in X's modifier order, where entry i belongs to mask bit 1 << i: 0 Shift, 1
        // Lock, 2 Control, 3 Mod1, 4 Mod2. The entries not set below have no keys.
        std::array<ModifierKeys::Keys, ModifierKeys::modifierCount> mapping{};
        // Both Shift keys stand for one modifier, as both Ctrl keys do below; the right-hand case
        // depends on it.
        mapping[0].set(shiftLeft).set(shiftRight);
        mapping[1].set(capsLock);
        mapping[2].set(controlLeft).set(controlRight);
        mapping[3].set(altLeft);
        mapping[4].set(numLock);
        for (const Case& c : cases) {
            std::string pressed;
            ChordPresses presses;
            // The callbacks hold a reference to the string, which is declared before presses and
            // so outlives them.
            presses.add(f1, controlShift, [&pressed] { pressed += '1'; });
            presses.add(f3, controlShift, [&pressed] { pressed += '3'; });
            presses.modifierKeys().setMapping(mapping);
            ModifierKeys::Keys down;
            for (const std::uint8_t key : c.downAtStart)
                down.set(key);
            // Called for every case, with an empty set where the row names no keys held since
            // before the start.
            presses.modifierKeys().setDown(down);
            for (const PathEvent& e : c.events) {
                if (e.raw && e.press)
                    presses.rawPress(e.keycode, e.time);
                else if (e.raw)
                    presses.rawRelease(e.keycode, e.time);
                else if (e.press)
                    presses.corePress(e.keycode, e.state, e.time);
                else
                    presses.coreRelease(e.keycode, e.time);
            }
            QVERIFY2(pressed == c.pressed,
                     qPrintable(QStringLiteral("%1: got \"%2\", want \"%3\"")
                                    .arg(c.what, QString::fromStdString(pressed), QString::fromStdString(c.pressed))));
        }
    }

    // The returned bool tells whether the event belonged to a chord, and so whether it is kept
    // from Qt.
    void theCoreEventsOfTheChordsAreNobodyElses()
    {
        ChordPresses presses;
        presses.add(f1, controlShift, [] {});
        // NumLock in the state must not make the press look like a foreign one.
        QVERIFY(presses.corePress(f1, controlShift | XCB_MOD_MASK_2, 100));
        // A release is told by its keycode alone; no state is passed.
        QVERIFY(presses.coreRelease(f1, 180));
        // Qt gets the rest: another key, or the chord's key with other modifiers.
        QVERIFY(!presses.corePress(f2, controlShift, 300));
        QVERIFY(!presses.corePress(f1, XCB_MOD_MASK_CONTROL, 400));
        QVERIFY(!presses.coreRelease(f2, 380));
    }

    // Function keys count up from XK_F1, so F24 is 0xFFBE + 23 = 0xFFD5. Letters are given in
    // upper case and become the lower-case keysym. A number or letter outside its range, such as
    // F0, F25, 'a' or keypad 10, gives no chord at all.
    void chordsInTheXServersTerms()
    {
        struct Case {
            Chord chord;
            std::optional<X11Chord> x11;
        };
        const Case cases[] = {
            {{Chord::control | Chord::shift, Chord::Key::function, 1}, X11Chord{0xFFBE, controlShift}},  // XK_F1
            {{Chord::control | Chord::shift, Chord::Key::function, 3}, X11Chord{0xFFC0, controlShift}},
            {{Chord::alt, Chord::Key::function, 24}, X11Chord{0xFFD5, XCB_MOD_MASK_1}},
            {{0, Chord::Key::function, 12}, X11Chord{0xFFC9, 0}},
            {{Chord::control | Chord::alt, Chord::Key::letter, 'Q'},
             X11Chord{'q', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1}},
            {{Chord::super, Chord::Key::digit, 7}, X11Chord{'7', XCB_MOD_MASK_4}},
            {{Chord::shift, Chord::Key::keypad, 0}, X11Chord{0xFFB0, XCB_MOD_MASK_SHIFT}},  // XK_KP_0
            {{Chord::control, Chord::Key::function, 0}, std::nullopt},
            {{Chord::control, Chord::Key::function, 25}, std::nullopt},
            {{Chord::control, Chord::Key::letter, 'a'}, std::nullopt},
            {{Chord::control, Chord::Key::keypad, 10}, std::nullopt},
        };
        for (const Case& c : cases)
            QVERIFY2(toX11(c.chord) == c.x11, qPrintable(QString::fromStdString(design::chordText(c.chord))));
    }

    // A passive grab matches the exact modifier state, so each chord needs one grab per
    // combination of CapsLock and NumLock, four in all.
    void theLocksNeitherStopNorMakeAChord()
    {
        const auto variants = lockVariants(controlShift);
        // Copied into a vector so that the comparison covers order and number as well as the
        // masks.
        const std::vector<std::uint16_t> grabbed(variants.begin(), variants.end());
        const std::vector<std::uint16_t> expected{controlShift, controlShift | XCB_MOD_MASK_LOCK,
                                                  controlShift | XCB_MOD_MASK_2,
                                                  controlShift | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
        QVERIFY(grabbed == expected);

        // A key event's state: the locks and the held mouse buttons do not tell chords apart; Super does.
        QCOMPARE(chordModifiers(controlShift | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_KEY_BUT_MASK_BUTTON_1),
                 controlShift);
        QCOMPARE(chordModifiers(controlShift | XCB_MOD_MASK_4), controlShift | XCB_MOD_MASK_4);
        // Mod1 and Mod5 pass through unchanged, so a press with either one held is not taken for
        // the plain chord.
        QCOMPARE(chordModifiers(XCB_MOD_MASK_1 | XCB_MOD_MASK_5), XCB_MOD_MASK_1 | XCB_MOD_MASK_5);
    }

    void withoutX11EveryChordIsMissingAndTheProgramRunsOn()
    {
        // The offscreen platform, like native Wayland, lets no program take keys from the others.
        Program program;
        QVERIFY(program.exposed());
        QVERIFY(!GlobalHotkeys::onThisPlatform());

        // The result lists the chords that could not be had; here that is every default one.
        const auto missed = program.form.enableHotkeys(design::defaultChords);
        QCOMPARE(missed.size(), design::defaultChords.size());
        // A missed chord is no error: the gate stays open and the click below still starts KAOS.
        QVERIFY(program.errors.empty());
        program.click("KaosB");
        QVERIFY(*program.timer("KaosT").enabled());
    }
};

QTEST_MAIN(HotkeyTest)
#include "hotkey_test.moc"
