// SPDX-License-Identifier: MIT
#include "hotkeys.h"

#include "toolkit/texts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace sayac::design {

namespace {

// One spelling of a modifier. Names are kept in lower case because modifierNamed() lowers the
// token before it compares, and two names may share a bit, so "Ctrl" and "Control" count as the
// same modifier.
struct ModifierName {
    std::string_view name;
    Chord::Modifier modifier;
};
// "Win" is what Windows calls Super; "Control" as the key reads.
constexpr std::array<ModifierName, 6> modifierNames{{{"ctrl", Chord::control},
                                                     {"control", Chord::control},
                                                     {"shift", Chord::shift},
                                                     {"alt", Chord::alt},
                                                     {"super", Chord::super},
                                                     {"win", Chord::super}}};
constexpr int highestFunctionKey = 24;
// Keys that no program types with, so that they are chords on their own.
constexpr int firstBareFunctionKey = 13;

// Strips spaces and tabs from both ends. The result is a view into text, so text must outlive it;
// blank text gives an empty view.
std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string lowered(std::string_view text)
{
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Cuts text at each separator and keeps empty parts: "a,,b" gives "a", "" and "b", and empty text
// gives one empty part. Callers rely on this to notice a missing chord or key. The parts are views
// into text.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        // After a separator at the very end, start equals text.size(); find then fails and substr
        // yields the last, empty part instead of throwing.
        start = end + 1;
    }
}

std::optional<Chord::Modifier> modifierNamed(std::string_view token)
{
    const std::string name = lowered(token);
    for (const auto& [known, modifier] : modifierNames)
        if (name == known)
            return modifier;
    return std::nullopt;
}

// A whole decimal number, digits only.
std::optional<int> numberIn(std::string_view digits)
{
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || digits.front() == '+')
        return std::nullopt;
    return value;
}

// The key of a chord without its modifiers; nullopt for anything else.
std::optional<Chord> keyNamed(std::string_view token)
{
    const std::string name = lowered(token);
    // A letter's code is its upper-case character, 'q' becoming 'Q', which chordText() prints as
    // it is; a digit's code is its value, not its character.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return Chord{0, Chord::Key::letter, name[0] - 'a' + 'A'};
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return Chord{0, Chord::Key::digit, name[0] - '0'};
    // "num1" and "1" both have code 1 and are told apart by the kind of key alone.
    if (name.size() == 4 && name.starts_with("num") && name[3] >= '0' && name[3] <= '9')
        return Chord{0, Chord::Key::keypad, name[3] - '0'};
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' && name[1] != '0')
        if (const auto number = numberIn(std::string_view(name).substr(1)); number && *number <= highestFunctionKey)
            return Chord{0, Chord::Key::function, *number};
    return std::nullopt;
}

// Reads one chord: every token before the last must be a modifier, and the last must be the key.
// "Shift + Ctrl+q" sets two modifier bits, then takes key and code from "q". The first problem
// found ends the reading.
std::variant<Chord, ChordListError> parseChord(std::string_view written)
{
    // Owns the text that the tokens view and that each error reports, so it has to live until the
    // function returns.
    const std::string part(trimmed(written));
    const auto error = [&part](std::string_view reason, std::string_view name = {}) {
        return ChordListError{part, texts::fill(reason, {name})};
    };
    if (part.empty())
        return error(texts::chordEmpty);
    const std::vector<std::string_view> tokens = split(part, '+');
    Chord chord;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        const std::string_view token = trimmed(tokens[i]);
        const std::optional<Chord::Modifier> modifier = modifierNamed(token);
        // A valid key in a modifier's place gets its own message: "1+Ctrl" is told that the key is
        // not last, "Foo+1" that the modifier is unknown.
        if (!modifier)
            return error(keyNamed(token) ? texts::keyNotLast : texts::unknownModifier, token);
        // Compares bits, not spellings, so "Ctrl+Control+1" is a repeat too.
        if (chord.modifiers & *modifier)
            return error(texts::modifierRepeated, token);
        chord.modifiers |= *modifier;
    }
    const std::string_view last = trimmed(tokens.back());
    // Covers "Ctrl+", whose last token is empty, and "Ctrl+Alt", whose last token is a modifier.
    if (last.empty() || modifierNamed(last))
        return error(texts::keyMissing);
    const std::optional<Chord> key = keyNamed(last);
    if (!key)
        return error(texts::unknownKey, last);
    chord.key = key->key;
    chord.code = key->code;
    // "F13" passes alone; "F5" or "Q" alone would take a key that is in ordinary use, so it needs
    // a modifier.
    if (chord.modifiers == 0 && !(chord.key == Chord::Key::function && chord.code >= firstBareFunctionKey))
        return error(texts::keyWithoutModifier);
    return chord;
}

}  // namespace

ChordRequest parseChordList(std::string_view list)
{
    const std::vector<std::string_view> parts = split(list, ',');
    // Checked first because chords has a fixed size and is indexed by part below. An empty list
    // counts as one part and is refused here.
    if (parts.size() != hotkeyPanels.size())
        return ChordListError{std::string(list), texts::fill(texts::chordCount, {std::to_string(parts.size())})};
    ChordList chords;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto parsed = parseChord(parts[i]);
        // The first unreadable part decides the error; no partial list is returned.
        if (auto* error = std::get_if<ChordListError>(&parsed))
            return std::move(*error);
        chords[i] = std::get<Chord>(parsed);
        // Compares parsed chords, so spelling cannot hide a repeat: in "Ctrl+1,Alt+2,control+1"
        // the third part matches the first.
        for (std::size_t before = 0; before < i; ++before)
            if (chords[before] == chords[i])
                return ChordListError{std::string(trimmed(parts[i])), std::string(texts::chordRepeated)};
    }
    return chords;
}

std::optional<ChordRequest> chordRequest(std::string_view argument)
{
    // Must come before the next test, which reads the character after the switch and needs one to
    // be there.
    if (argument == hotkeysSwitch)
        return defaultChords;
    if (!argument.starts_with(hotkeysSwitch) || argument.substr(hotkeysSwitch.size()).front() != '=')
        return std::nullopt;
    // "--hotkeys=" passes an empty list on and so yields an error, not the default chords.
    return parseChordList(argument.substr(hotkeysSwitch.size() + 1));
}

// Writes modifiers in a fixed order whatever order they were typed in: "shift+ctrl+f1" comes back
// as "Ctrl+Shift+F1".
std::string chordText(const Chord& chord)
{
    std::string text;
    if (chord.modifiers & Chord::control)
        text += "Ctrl+";
    if (chord.modifiers & Chord::alt)
        text += "Alt+";
    if (chord.modifiers & Chord::shift)
        text += "Shift+";
    if (chord.modifiers & Chord::super)
        text += "Super+";
    switch (chord.key) {
    case Chord::Key::function: return text + "F" + std::to_string(chord.code);
    case Chord::Key::letter: return text + static_cast<char>(chord.code);
    case Chord::Key::digit: return text + std::to_string(chord.code);
    case Chord::Key::keypad: return text + "Num" + std::to_string(chord.code);
    }
    return text;
}

std::string chordListProblem(const ChordListError& error)
{
    // Both hold what the player typed, which may be anything the shell passes on.
    return texts::fill(texts::chordListProblem, {hotkeysSwitch, texts::shown(error.part), texts::shown(error.reason)});
}

}  // namespace sayac::design
