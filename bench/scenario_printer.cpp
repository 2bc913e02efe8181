// SPDX-License-Identifier: MIT
// Prints, second by second (half-second for "offset"), what the window shows while the core runs on the virtual clock:
// the three counts with their colours, the beeps of that second and the background.
//
//   scenario_printer [together|offset|held] [seconds]
//     together  KAOS, DEPREM and DİRENÇ started at the same moment (default)
//     offset    DEPREM at 0 s, KAOS half a second later than a whole second (4.5 s)
//     held      both started, DEPREM stopped at 10.5 s: the monitor compares KAOS with 39

#include "app/control_table.h"
#include "app/main_window.h"
#include "toolkit/fake/fake_desktop.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sayac::Colour;
using sayac::fake::Duration;
using sayac::fake::FakeDesktop;

const char* colourName(Colour colour)
{
    namespace c = sayac::colours;
    if (colour == c::black)
        return "black";
    if (colour == c::red)
        return "red";
    if (colour == c::cyan)
        return "cyan";
    if (colour == c::lightCyan)
        return "light cyan";
    if (colour == c::lightBlue)
        return "light blue";
    return "?";
}

std::string panel(FakeDesktop& desktop, std::string_view title, std::string_view count)
{
    const auto& shown = desktop.label(title).visible() ? desktop.label(title) : desktop.label(count);
    const std::string text = shown.shownText();
    return text + " (" + colourName(shown.textColour()) + ")";
}

struct Click {
    Duration at;
    const char* label;
};

struct Scenario {
    std::vector<Click> clicks;
    Duration step;
};

Scenario scenario(std::string_view name)
{
    if (name == "offset")
        return {{{0ms, "DepremB"}, {4500ms, "KaosB"}}, 500ms};
    if (name == "held")
        return {{{0ms, "KaosB"}, {0ms, "DepremB"}, {10500ms, "DepremD"}}, 1s};
    return {{{0ms, "KaosB"}, {0ms, "DepremB"}, {0ms, "DirencB"}}, 1s};
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string_view name = argc > 1 ? argv[1] : "together";
    int seconds = 60;
    if (argc > 2) {
        const std::string_view text = argv[2];
        if (std::from_chars(text.data(), text.data() + text.size(), seconds).ec != std::errc{} || seconds < 0) {
            std::fprintf(stderr, "usage: scenario_printer [together|offset|held] [seconds]\n");
            return 2;
        }
    }

    FakeDesktop desktop{sayac::design::form1};
    sayac::Form1 form(desktop.window(), desktop);
    desktop.load();

    const Scenario chosen = scenario(name);
    std::printf("scenario %.*s; each line shows the window just before the next line's time\n",
                static_cast<int>(name.size()), name.data());
    std::printf("%7s  %-18s %-18s %-20s %-6s %s\n", "time", "KAOS", "DEPREM", "DİRENÇ", "beeps", "background");
    std::size_t beepsSeen = 0;
    for (Duration from{}; from <= std::chrono::seconds(seconds); from += chosen.step) {
        const Duration end = from + chosen.step - 1ms;
        for (const Click& click : chosen.clicks) {
            if (click.at >= from && click.at <= end) {
                desktop.advanceTo(click.at);
                desktop.click(click.label);
            }
        }
        desktop.advanceTo(end);
        const std::size_t beeps = desktop.beeps().size() - beepsSeen;
        beepsSeen = desktop.beeps().size();
        const double at = std::chrono::duration<double>(from).count();
        std::printf("%6.1fs  %-18s %-18s %-19s %-6zu %s\n", at, panel(desktop, "KaosB", "KaosD").c_str(),
                    panel(desktop, "DepremB", "DepremD").c_str(), panel(desktop, "DirencB", "DirencD").c_str(), beeps,
                    colourName(desktop.window().background()));
    }
    return 0;
}
