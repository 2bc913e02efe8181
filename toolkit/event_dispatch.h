// SPDX-License-Identifier: MIT
#pragma once

// The top of every event: each backend and the test double deliver clicks, ticks and the Load
// event through here. No handler traps a run-time error; this is where it lands.

#include "runtime_error.h"
#include "toolkit.h"

#include <functional>

namespace sayac {

using ProgramEnd = std::function<void(const RuntimeError&)>;

// Runs the handler (if any). A RuntimeError, or any other exception, is handed to endProgram,
// which reports it and ends the program with the error's number as exit status. Returns false
// when the handler failed.
bool deliverEvent(const EventHandler& handler, const ProgramEnd& endProgram);

}  // namespace sayac
