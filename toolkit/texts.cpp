// SPDX-License-Identifier: MIT
#include "texts.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace sayac::texts {

namespace {

// The length of the well-formed UTF-8 character at the start of bytes (no overlong form, no
// surrogate, nothing above U+10FFFF); 0 when it starts with none.
std::size_t characterLength(std::string_view bytes)
{
    const auto byte = [&bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80;  // the second byte's range, which rules out the overlong forms
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// The prefix and the value in lower-case hexadecimal, at least digits long. By hand rather than
// with snprintf, which would bring the C library's whole formatter into the Windows program.
std::string escaped(std::string_view prefix, unsigned value, std::size_t digits)
{
    std::array<char, 8> buffer{};
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, 16).ptr;
    const auto written = static_cast<std::size_t>(end - buffer.data());
    std::string text(prefix);
    text.append(digits > written ? digits - written : 0, '0').append(buffer.data(), written);
    return text;
}

}  // namespace

std::string shown(std::string_view typed)
{
    std::string text;
    while (!typed.empty()) {
        const std::size_t length = characterLength(typed);
        const auto lead = static_cast<std::uint8_t>(typed.front());
        if (length == 0) {
            text += escaped("\\x", lead, 2);
            typed.remove_prefix(1);
            continue;
        }
        const std::string_view character = typed.substr(0, length);
        typed.remove_prefix(length);
        if (lead == '\\')
            text += "\\\\";
        else if (lead == '\n')
            text += "\\n";
        else if (lead == '\r')
            text += "\\r";
        else if (lead == '\t')
            text += "\\t";
        else if (lead < 0x20 || lead == 0x7F)
            text += escaped("\\x", lead, 2);
        else if (lead == 0xC2 && static_cast<std::uint8_t>(character[1]) < 0xA0)
            text += escaped("\\u", static_cast<std::uint8_t>(character[1]), 4);
        else
            text += character;
    }
    return text;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    const auto* value = values.begin();
    std::size_t at = 0;
    for (std::size_t slot = pattern.find("{}"); slot != std::string_view::npos && value != values.end();
         slot = pattern.find("{}", at)) {
        text.append(pattern.substr(at, slot - at)).append(*value++);
        at = slot + 2;
    }
    return text.append(pattern.substr(at));
}

}  // namespace sayac::texts
