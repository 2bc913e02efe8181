// SPDX-License-Identifier: MIT
#include "alignment_monitor.h"

#include "toolkit/checked.h"
#include "toolkit/conversions.h"

#include <cassert>

namespace sayac {

AlignmentMonitor::AlignmentMonitor(CountdownPanel& kaos, CountdownPanel& deprem, Timer& esit, Window& window)
    : kaos_(kaos), deprem_(deprem), esit_(esit), window_(window)
{
}

const CountdownPanel& AlignmentMonitor::partnerOf(const CountdownPanel& panel) const
{
    // Panels are told apart by address, so callers must pass one of the two given to the
    // constructor, not a copy.
    assert(&panel == &kaos_ || &panel == &deprem_);
    return &panel == &kaos_ ? deprem_ : kaos_;
}

void AlignmentMonitor::StartRule(const CountdownPanel& started)
{
    if (readEnabled(partnerOf(started).timer))
        writeEnabled(esit_, true);
}

void AlignmentMonitor::StopRule(const CountdownPanel& stopped)
{
    // While the partner still runs the monitor stays on, and its checks compare against the start
    // count that StopCountdown puts back into the stopped panel's label.
    if (!readEnabled(partnerOf(stopped).timer)) {
        writeEnabled(esit_, false);
        writeBackground(window_, alignment::apartColour);
    }
}

void AlignmentMonitor::CreditRule() { writeEnabled(esit_, readEnabled(deprem_.timer)); }

void AlignmentMonitor::CheckAlignment()
{
    const double kaosCount = TextToNumber(readText(kaos_.countLabel));
    const double depremCount = TextToNumber(readText(deprem_.countLabel));
    const double difference = checkedSubtract(kaosCount, depremCount);
    // Both bounds are exclusive: 44 against 35 gives 9 and light blue, 44 against 34 gives 10 and
    // black.
    const bool aligned = difference < alignment::upperBound && difference > alignment::lowerBound;
    writeBackground(window_, aligned ? alignment::alignedColour : alignment::apartColour);
}

}  // namespace sayac
