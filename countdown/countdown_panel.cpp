// SPDX-License-Identifier: MIT
#include "countdown_panel.h"

#include "toolkit/checked.h"
#include "toolkit/conversions.h"

namespace sayac {
namespace {

double readCount(const Label& countLabel) { return TextToNumber(readText(countLabel)); }

}  // namespace

void StartCountdown(CountdownPanel& panel)
{
    writeVisible(panel.countLabel, true);
    writeVisible(panel.titleLabel, false);
    writeEnabled(panel.timer, true);
}

void StopCountdown(CountdownPanel& panel)
{
    writeVisible(panel.titleLabel, true);
    writeVisible(panel.countLabel, false);
    writeEnabled(panel.timer, false);
    writeText(panel.countLabel, IntegerToText(panel.startCount));
}

void CountdownTick(CountdownPanel& panel, Host& host)
{
    // The label's text is the only store of the count, so the tick counts down from whatever text
    // stands there.
    const double next = checkedSubtract(readCount(panel.countLabel), countdown::step);
    writeText(panel.countLabel, NumberToText(next));

    // This runs before the wrap test, so the wrapping tick beeps too: from 0 the count becomes -1,
    // turns red and beeps, and then the lines below put back the start count in cyan. A start
    // count of 39 thus gives a cycle of 40 ticks.
    if (readCount(panel.countLabel) < countdown::warningThreshold) {
        writeTextColour(panel.countLabel, countdown::warningColour);
        host.SystemBeep();
    }

    // The "-1" written above is replaced before this tick ends, so no other event sees it.
    if (readCount(panel.countLabel) < countdown::wrapThreshold) {
        writeText(panel.countLabel, IntegerToText(panel.startCount));
        writeTextColour(panel.countLabel, countdown::normalColour);
    }
}

}  // namespace sayac
