// SPDX-License-Identifier: MIT
#pragma once

// The whole window on the test double: Form1 built on a FakeDesktop and loaded, at virtual time 0.

#include "app/control_table.h"
#include "app/main_window.h"
#include "toolkit/fake/fake_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

namespace sayac::testing_support {

using namespace std::chrono_literals;
using Duration = fake::Duration;

struct PanelNames {
    const char* panel;
    const char* title;
    const char* count;
    const char* timer;
    // The count a panel starts from and returns to when it is stopped; from 44 the first tick
    // gives 43.
    int start;
    friend void PrintTo(const PanelNames& p, std::ostream* out) { *out << p.panel; }
};

inline constexpr PanelNames kaosPanel{"KAOS", "KaosB", "KaosD", "KaosT", 44};
inline constexpr PanelNames depremPanel{"DEPREM", "DepremB", "DepremD", "DepremT", 39};
inline constexpr PanelNames direncPanel{"DIRENC", "DirencB", "DirencD", "DirencT", 299};

// Form1 on its own desktop, loaded; for tests that need several fresh windows.
struct LoadedWindow {
    LoadedWindow() : form(desktop.window(), desktop) { desktop.load(); }
    // Declared before form, which is built on its window: members are made in declaration order
    // and destroyed in reverse, so the desktop outlives the form.
    fake::FakeDesktop desktop{design::form1};
    Form1 form;
};

// The window is loaded before the test body runs, so a test that must act before Load has to build
// its own.
class FormTest : public ::testing::Test {
protected:
    FormTest() : form(desktop.window(), desktop) { desktop.load(); }

    std::string text(std::string_view label) { return desktop.label(label).shownText(); }
    // std::stoi throws on a text without a leading number and ignores what follows one, so "12 "
    // would read as 12.
    int count(std::string_view label) { return std::stoi(text(label)); }
    Colour colour(std::string_view label) { return desktop.label(label).textColour(); }
    bool shown(std::string_view label) { return desktop.label(label).visible(); }
    bool running(std::string_view timer) { return desktop.timer(timer).isEnabled(); }
    bool monitorOn() { return running("Esit"); }
    Colour background() { return desktop.window().background(); }
    void at(Duration sinceStart) { desktop.advanceTo(sinceStart); }
    // The assertion leaves this helper and not the calling test, which runs on after the failure
    // is recorded.
    void click(std::string_view label) { ASSERT_TRUE(desktop.click(label)) << label << " is hidden"; }
    std::size_t beepsDuring(std::string_view event) const
    {
        std::size_t n = 0;
        for (const auto& beep : desktop.beeps())
            n += beep.event == event ? 1u : 0u;
        return n;
    }

    fake::FakeDesktop desktop{design::form1};
    Form1 form;
};

}  // namespace sayac::testing_support
