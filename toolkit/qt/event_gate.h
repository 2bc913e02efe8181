// SPDX-License-Identifier: MIT
#pragma once

// Where every click, tick and the Load event enter the program. After a run-time error has
// ended the program nothing more is delivered, also while its report is still on screen.

#include "toolkit/event_dispatch.h"

#include <optional>

namespace sayac::qt {

class EventGate {
public:
    explicit EventGate(ProgramEnd endProgram);

    void deliver(const EventHandler& handler);
    bool ended() const { return exitStatus_.has_value(); }
    // The error's number once a handler has failed.
    std::optional<int> exitStatus() const { return exitStatus_; }

private:
    ProgramEnd endProgram_;
    std::optional<int> exitStatus_;
};

}  // namespace sayac::qt
