// SPDX-License-Identifier: MIT
#pragma once

// The toolkit operations as the logic uses them: each tests the status it gets back and
// raises a RuntimeError naming the control and the step when it failed.

#include "toolkit.h"

#include <string>
#include <string_view>

namespace sayac {

std::string readText(const Label& label);
void writeText(Label& label, std::string_view text);
void writeTextColour(Label& label, Colour colour);
void writeVisible(Label& label, bool visible);

bool readEnabled(const Timer& timer);
void writeEnabled(Timer& timer, bool enabled);
void writeDozing(Timer& timer, bool dozing);

void writeBackground(Window& window, Colour colour);
NativeHandle readHandle(const Window& window);

}  // namespace sayac
