// SPDX-License-Identifier: MIT
// The chords a player names on the command line: what the one parser of both programs reads,
// and what it refuses, naming the part it could not read.

#include "app/hotkeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace sayac {
namespace {

using design::ChordList;
using design::ChordListError;
using Key = Chord::Key;

// Feeds command line texts to the functions that read chords and compares the whole outcome with a
// table. A parse yields either a list of three chords or an error holding the refused part and a
// Turkish reason, so the tests check which alternative is held before they take it out. The switch
// test goes one level up, where a text may not concern chords at all. The later tests pass errors
// on to chordListProblem and turn parsed chords back into text with chordText. Reasons and line
// openings are compared literally, so a change of wording must be made here too.
constexpr unsigned ctrl = Chord::control;
constexpr unsigned shift = Chord::shift;
constexpr unsigned alt = Chord::alt;
constexpr unsigned super = Chord::super;

TEST(ChordList, ReadsEveryAcceptedForm)
{
    struct Case {
        const char* list;
        ChordList chords;
    };
    // Names are read without regard to case, blanks around "+" and "," are dropped, and the order
    // of modifiers does not matter. So " Alt + q " becomes alt with 'Q', the letter being stored
    // in upper case. Digit 0 and keypad 0 are different keys, which lets "Shift+0" and
    // "Shift+NUM0" share a list. F13 and F24 are accepted with no modifier, stored as 0.
    const Case cases[] = {
        {"Ctrl+Alt+1,Ctrl+Alt+2,Ctrl+Alt+3",
         {{{ctrl | alt, Key::digit, 1}, {ctrl | alt, Key::digit, 2}, {ctrl | alt, Key::digit, 3}}}},
        {"ctrl+shift+f1,CTRL+SHIFT+F2,Shift+Ctrl+f3", design::defaultChords},
        {" Alt + q , Control+Z,Super+Num0",
         {{{alt, Key::letter, 'Q'}, {ctrl, Key::letter, 'Z'}, {super, Key::keypad, 0}}}},
        {"Win+F24,win+num9,Ctrl+Alt+Shift+Super+A",
         {{{super, Key::function, 24}, {super, Key::keypad, 9}, {ctrl | alt | shift | super, Key::letter, 'A'}}}},
        {"F13,f24,Alt+F12", {{{0, Key::function, 13}, {0, Key::function, 24}, {alt, Key::function, 12}}}},
        {"Shift+0,Shift+NUM0,Alt+0", {{{shift, Key::digit, 0}, {shift, Key::keypad, 0}, {alt, Key::digit, 0}}}},
    };
    for (const Case& c : cases) {
        const design::ChordRequest got = design::parseChordList(c.list);
        // The streamed text is evaluated only when the check fails. With a good list,
        // std::get<ChordListError> would throw.
        ASSERT_TRUE(std::holds_alternative<ChordList>(got))
            << c.list << ": " << std::get<ChordListError>(got).part << " / " << std::get<ChordListError>(got).reason;
        EXPECT_EQ(std::get<ChordList>(got), c.chords) << c.list;
    }
}

TEST(ChordList, RefusesAMalformedListNamingThePart)
{
    struct Case {
        const char* list;
        ChordListError error;
    };
    // The part is the refused chord as typed, or the whole list when the number of chords is
    // wrong. An empty text counts as one chord, while "Ctrl+1,,Ctrl+3" has its three and fails on
    // the empty middle one. Duplicates are found by meaning: "Win+Super" is one modifier twice,
    // and "alt+CTRL+1" equals "Ctrl+Alt+1". The later of the two is the one named.
    const Case cases[] = {
        {"Ctrl+Alt+1,Ctrl+Alt+2", {"Ctrl+Alt+1,Ctrl+Alt+2", "üç kısayol gerekir, 2 var"}},
        {"Ctrl+1,Ctrl+2,Ctrl+3,Ctrl+4", {"Ctrl+1,Ctrl+2,Ctrl+3,Ctrl+4", "üç kısayol gerekir, 4 var"}},
        {"", {"", "üç kısayol gerekir, 1 var"}},
        {"Ctrl+1,,Ctrl+3", {"", "boş kısayol"}},
        {"Ctrl+1,Ctrl+F25,Ctrl+3", {"Ctrl+F25", "bilinmeyen tuş \"F25\""}},
        {"Ctrl+1,Ctrl+F0,Ctrl+3", {"Ctrl+F0", "bilinmeyen tuş \"F0\""}},
        {"Ctrl+1,Ctrl+Ä,Ctrl+3", {"Ctrl+Ä", "bilinmeyen tuş \"Ä\""}},
        {"Ctrl+1,Ctrl+Num10,Ctrl+3", {"Ctrl+Num10", "bilinmeyen tuş \"Num10\""}},
        {"Ctrl+1,Ctrl+Space,Ctrl+3", {"Ctrl+Space", "bilinmeyen tuş \"Space\""}},
        {"Ctrl+1,Hyper+2,Ctrl+3", {"Hyper+2", "bilinmeyen değiştirici \"Hyper\""}},
        {"Ctrl+1,2+Ctrl,Ctrl+3", {"2+Ctrl", "tuş \"2\" sonda olmalı"}},
        {"Ctrl+1,Ctrl+Alt,Ctrl+3", {"Ctrl+Alt", "tuş yok"}},
        {"Ctrl+1,Ctrl+,Ctrl+3", {"Ctrl+", "tuş yok"}},
        {"Ctrl+1,Ctrl+Ctrl+2,Ctrl+3", {"Ctrl+Ctrl+2", "\"Ctrl\" iki kez"}},
        {"Ctrl+1,Win+Super+2,Ctrl+3", {"Win+Super+2", "\"Super\" iki kez"}},
        {"Ctrl+1,A,Ctrl+3", {"A", "değiştiricisiz tuş"}},
        {"Ctrl+1,F12,Ctrl+3", {"F12", "değiştiricisiz tuş"}},
        {"Ctrl+1,Num5,Ctrl+3", {"Num5", "değiştiricisiz tuş"}},
        {"Ctrl+Alt+1,alt+CTRL+1,Ctrl+3", {"alt+CTRL+1", "aynı kısayol iki kez"}},
        {"F13,Ctrl+2,f13", {"f13", "aynı kısayol iki kez"}},
    };
    for (const Case& c : cases) {
        const design::ChordRequest got = design::parseChordList(c.list);
        ASSERT_TRUE(std::holds_alternative<ChordListError>(got)) << c.list;
        EXPECT_EQ(std::get<ChordListError>(got), c.error) << c.list;
    }
}

TEST(ChordList, OnlyTheSwitchItselfAsksForChords)
{
    // The result has three states: no value for an argument that is not this switch, a chord list,
    // or an error. The bare switch stands for the default chords.
    EXPECT_EQ(design::chordRequest("--hotkeys"), design::ChordRequest(design::defaultChords));
    const auto chosen = design::chordRequest("--hotkeys=Ctrl+Alt+1,Ctrl+Alt+2,Ctrl+Alt+3");
    ASSERT_TRUE(chosen && std::holds_alternative<ChordList>(*chosen));
    EXPECT_EQ(std::get<ChordList>(*chosen)[2], (Chord{ctrl | alt, Key::digit, 3}));
    const auto empty = design::chordRequest("--hotkeys=");
    ASSERT_TRUE(empty && std::holds_alternative<ChordListError>(*empty)) << "an empty list is no list";
    // The name must match exactly, in lower case and followed by nothing or by "=" at once. A near
    // miss gives no value rather than an error.
    for (const char* other : {"--hotkey", "--hotkeysX", "-hotkeys", "hotkeys", "--HOTKEYS", "", "--hotkeys ="})
        EXPECT_FALSE(design::chordRequest(other)) << other;
}

TEST(ChordList, TheProblemLineNamesThePartAndWhatIsAccepted)
{
    // The error is built by hand here, so this checks the wording without depending on the parser.
    const std::string line = design::chordListProblem({"Ctrl+F25", "bilinmeyen tuş \"F25\""});
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_TRUE(line.starts_with("--hotkeys: \"Ctrl+F25\" okunamadı (bilinmeyen tuş \"F25\"). ")) << line;
    for (const char* accepted : {"Ctrl, Shift, Alt, Super", "F1-F24, A-Z, 0-9, Num0-Num9", "F13-F24",
                                 "--hotkeys=Ctrl+Alt+1,Ctrl+Alt+2,Ctrl+Alt+3"})
        EXPECT_NE(line.find(accepted), std::string::npos) << accepted;
}

TEST(ChordList, TheProblemLineShowsWhatWasTypedWithoutItsControlCharacters)
{
    struct Case {
        const char* list;
        const char* shownPart;  // between the quotes of the line
    };
    // Control characters and malformed bytes come out as visible escapes. A typed backslash is
    // doubled, so the four typed characters \x1b cannot be mistaken for a real escape byte. The
    // tab after W is missing from the expected part because the parser trims the chord's end. The
    // CSI case is split into two literals because a hex escape takes every hex digit after it and
    // would swallow the "2".
    const Case cases[] = {
        {"Ctrl+1,Ctrl+\n,Ctrl+3", "Ctrl+\\n"},
        {"Ctrl+1,Ctrl+\r\x1b[2J,Ctrl+3", "Ctrl+\\r\\x1b[2J"},
        {"Ctrl+1,Ctrl+\x1c\x7f\x01,Ctrl+3", "Ctrl+\\x1c\\x7f\\x01"},
        {"Ctrl+1,Ctrl+Q\tW\t,Ctrl+3", "Ctrl+Q\\tW"},
        {"Ctrl+1,Ctrl+\\x1b,Ctrl+3", "Ctrl+\\\\x1b"},
        // C1 controls, which terminals obey as well: CSI and NEL.
        {"Ctrl+1,Ctrl+\xc2\x9b"
         "2J\xc2\x85,Ctrl+3",
         "Ctrl+\\u009b2J\\u0085"},
        // Turkish letters and other characters stay as they are.
        {"Ctrl+1,Ctrl+Ğ,Ctrl+3", "Ctrl+Ğ"},
        {"Ctrl+1,Ctrl+ı\xc2\xa0€😀,Ctrl+3", "Ctrl+ı\xc2\xa0€😀"},
        // Bytes of no well-formed character: alone, cut short, overlong, a surrogate, past U+10FFFF.
        {"Ctrl+1,Ctrl+\xff\x80,Ctrl+3", "Ctrl+\\xff\\x80"},
        {"Ctrl+1,Ctrl+\xc4,Ctrl+3", "Ctrl+\\xc4"},
        {"Ctrl+1,Ctrl+\xe2\x82Q,Ctrl+3", "Ctrl+\\xe2\\x82Q"},
        {"Ctrl+1,Ctrl+\xc0\x8a,Ctrl+3", "Ctrl+\\xc0\\x8a"},
        {"Ctrl+1,Ctrl+\xe0\x80\x8a,Ctrl+3", "Ctrl+\\xe0\\x80\\x8a"},
        {"Ctrl+1,Ctrl+\xed\xa0\x80,Ctrl+3", "Ctrl+\\xed\\xa0\\x80"},
        {"Ctrl+1,Ctrl+\xf4\x90\x80\x80,Ctrl+3", "Ctrl+\\xf4\\x90\\x80\\x80"},
        // The whole list, when it has the wrong number of chords.
        {"Ctrl+1\n,Ctrl+2", "Ctrl+1\\n,Ctrl+2"},
    };
    for (const Case& c : cases) {
        const design::ChordRequest got = design::parseChordList(c.list);
        ASSERT_TRUE(std::holds_alternative<ChordListError>(got)) << c.shownPart;
        const std::string line = design::chordListProblem(std::get<ChordListError>(got));
        EXPECT_TRUE(line.starts_with("--hotkeys: \"" + std::string(c.shownPart) + "\" okunamadı (")) << line;
        // The cast matters where char is signed: the bytes of "ı" or "ş" would be negative and
        // count as below 0x20. The scan covers the whole line, including the reason after the
        // part.
        EXPECT_TRUE(std::ranges::none_of(line, [](char b) {
            return static_cast<unsigned char>(b) < 0x20 || b == 0x7f;
        })) << c.shownPart;
    }
}

TEST(ChordList, ChordsAreWrittenAsTheyAreRead)
{
    for (const char* written : {"Ctrl+Shift+F1", "Alt+Q", "Super+Num7", "F13", "Ctrl+Alt+Shift+Super+0"}) {
        // The two fillers bring the list to the required three chords and differ from each tested
        // one, since a repeated chord is refused.
        const std::string list = std::string(written) + ",Ctrl+Alt+F5,Ctrl+Alt+F6";
        const design::ChordRequest got = design::parseChordList(list);
        ASSERT_TRUE(std::holds_alternative<ChordList>(got)) << written;
        // The round trip holds for this spelling only: modifiers in the order Ctrl, Alt, Shift,
        // Super and names capitalised as here.
        EXPECT_EQ(design::chordText(std::get<ChordList>(got)[0]), written);
    }
}

}  // namespace
}  // namespace sayac
