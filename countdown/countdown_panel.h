// SPDX-License-Identifier: MIT
#pragma once

// One cyclic countdown: a title label that starts it, a count label whose text is the count and
// whose text colour is the phase, and a one-second timer. The count lives only in the label's
// text; every step that needs it reads it back.

#include "toolkit/toolkit.h"

#include <chrono>
#include <cstdint>

namespace sayac {

struct CountdownPanel {
    Label& titleLabel;
    Label& countLabel;
    Timer& timer;
    std::int16_t startCount;
};

namespace countdown {
inline constexpr std::chrono::milliseconds tickInterval{1000};
inline constexpr double step = 1;
inline constexpr double warningThreshold = 10;  // a new count below it is red and beeps
inline constexpr double wrapThreshold = 0;      // a new count below it becomes the start count
inline constexpr Colour normalColour = colours::cyan;
inline constexpr Colour warningColour = colours::red;
}  // namespace countdown

// Shows the count, hides the title, enables the timer. The count's text and colour stay as they
// are, so on a running panel nothing visible changes.
void StartCountdown(CountdownPanel& panel);

// Shows the title, hides the count, disables the timer and puts the start count back.
void StopCountdown(CountdownPanel& panel);

// One second: count minus one; below 10 red and a beep; below 0 the start count in cyan.
void CountdownTick(CountdownPanel& panel, Host& host);

}  // namespace sayac
