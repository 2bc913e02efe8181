// SPDX-License-Identifier: MIT
#include "event_gate.h"

#include <utility>

namespace sayac::qt {

EventGate::EventGate(ProgramEnd endProgram) : endProgram_(std::move(endProgram)) {}

void EventGate::deliver(const EventHandler& handler)
{
    if (ended())
        return;
    deliverEvent(handler, [this](const RuntimeError& error) {
        // Closed before the report: a timer firing under the message box must find it shut.
        exitStatus_ = error.number();
        if (endProgram_)
            endProgram_(error);
    });
}

}  // namespace sayac::qt
