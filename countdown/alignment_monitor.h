// SPDX-License-Identifier: MIT
#pragma once

// Paints the window background light blue while the KAOS count minus the DEPREM count lies
// strictly between -7 and 10, black otherwise. Its on/off state is the enabled flag of its
// 100 ms timer; it keeps no variables of its own.

#include "countdown_panel.h"
#include "toolkit/toolkit.h"

#include <chrono>

namespace sayac {

namespace alignment {
inline constexpr std::chrono::milliseconds checkInterval{100};
inline constexpr double lowerBound = -7;  // exclusive
inline constexpr double upperBound = 10;  // exclusive
inline constexpr Colour alignedColour = colours::lightBlue;
inline constexpr Colour apartColour = colours::black;
}  // namespace alignment

class AlignmentMonitor {
public:
    AlignmentMonitor(CountdownPanel& kaos, CountdownPanel& deprem, Timer& esit, Window& window);

    // After a start of KAOS or DEPREM: switches the monitor on when the partner runs.
    void StartRule(const CountdownPanel& started);
    // After a stop of KAOS or DEPREM: when the partner is stopped too, switches the monitor off
    // and paints black.
    void StopRule(const CountdownPanel& stopped);
    // After the credit line started KAOS: the monitor follows DEPREM's timer; paints nothing.
    void CreditRule();
    // Every tick of the monitor's timer.
    void CheckAlignment();

private:
    const CountdownPanel& partnerOf(const CountdownPanel& panel) const;

    CountdownPanel& kaos_;
    CountdownPanel& deprem_;
    Timer& esit_;
    Window& window_;
};

}  // namespace sayac
