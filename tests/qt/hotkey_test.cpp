// The global hotkeys' parts that need no X server: which presses of a held key count, the X
// names of a chord, and the platforms without hotkeys. The grabs themselves are checked end to
// end (e2e.sh).

#include "test_support.h"

#include "app/hotkeys.h"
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

struct KeyEvent {
    bool press;
    std::uint32_t time;
};

constexpr std::uint16_t controlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

}  // namespace

class HotkeyTest : public QObject {
    Q_OBJECT

private slots:
    void onlyThePressThatStartsAHoldCounts()
    {
        struct Case {
            const char* what;
            std::vector<KeyEvent> events;
            std::vector<bool> counted;  // for each press
        };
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
        };
        for (const Case& c : cases) {
            KeyHold hold;
            std::vector<bool> counted;
            for (const KeyEvent& event : c.events) {
                if (event.press)
                    counted.push_back(hold.press(event.time));
                else
                    hold.release(event.time);
            }
            QVERIFY2(counted == c.counted, c.what);
        }
    }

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

    void theLocksNeitherStopNorMakeAChord()
    {
        const auto variants = lockVariants(controlShift);
        const std::vector<std::uint16_t> grabbed(variants.begin(), variants.end());
        const std::vector<std::uint16_t> expected{controlShift, controlShift | XCB_MOD_MASK_LOCK,
                                                  controlShift | XCB_MOD_MASK_2,
                                                  controlShift | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
        QVERIFY(grabbed == expected);

        // A key event's state: the locks and the held mouse buttons do not tell chords apart; Super does.
        QCOMPARE(chordModifiers(controlShift | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_KEY_BUT_MASK_BUTTON_1),
                 controlShift);
        QCOMPARE(chordModifiers(controlShift | XCB_MOD_MASK_4), controlShift | XCB_MOD_MASK_4);
        QCOMPARE(chordModifiers(XCB_MOD_MASK_1 | XCB_MOD_MASK_5), XCB_MOD_MASK_1 | XCB_MOD_MASK_5);
    }

    void withoutX11EveryChordIsMissingAndTheProgramRunsOn()
    {
        // The offscreen platform, like native Wayland, lets no program take keys from the others.
        Program program;
        QVERIFY(program.exposed());
        QVERIFY(!GlobalHotkeys::onThisPlatform());

        const std::vector<Chord> taken = program.form.enableHotkeys(design::defaultChords);
        QCOMPARE(taken.size(), design::defaultChords.size());
        QVERIFY(program.errors.empty());
        program.click("KaosB");
        QVERIFY(*program.timer("KaosT").enabled());
    }
};

QTEST_MAIN(HotkeyTest)
#include "hotkey_test.moc"
