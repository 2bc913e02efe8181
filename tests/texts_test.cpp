// SPDX-License-Identifier: MIT
#include "toolkit/texts.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

namespace sayac {
namespace {

TEST(Fill, PutsTheValuesInTheSlotsInOrder)
{
    struct Case {
        std::string_view pattern;
        std::initializer_list<std::string_view> values;
        std::string_view filled;
    };
    const Case cases[] = {
        {"Kapat", {}, "Kapat"},
        {"{} oluşturma", {"Form1"}, "Form1 oluşturma"},
        {"X ekranı {} açılamıyor;", {":99"}, "X ekranı :99 açılamıyor;"},
        {"{}: \"{}\" okunamadı ({}).",
         {"--hotkeys", "Ctrl+Q1", "tuş yok"},
         "--hotkeys: \"Ctrl+Q1\" okunamadı (tuş yok)."},
        // What a user wrote is put in as it is, never read as a pattern.
        {"bilinmeyen tuş \"{}\" ve {}", {"{}", "b"}, "bilinmeyen tuş \"{}\" ve b"},
        {"{}{}", {"", "ş"}, "ş"},
        // A slot without a value stays; a value without a slot is left out.
        {"{} ve {}", {"a"}, "a ve {}"},
        {"tuş yok", {"fazla"}, "tuş yok"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts::fill(c.pattern, c.values), c.filled) << c.pattern;
}

}  // namespace
}  // namespace sayac
