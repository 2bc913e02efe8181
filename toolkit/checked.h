#pragma once

// The toolkit operations as the logic uses them: each tests the status it gets back and
// raises a RuntimeError naming the control and the step when it failed.

#include "colour.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sayac {

class Label;
class Timer;
class Window;
using NativeHandle = std::intptr_t;

std::string readText(const Label& label);
void writeText(Label& label, std::string_view text);
void writeTextColour(Label& label, Colour colour);
void writeVisible(Label& label, bool visible);

bool readEnabled(const Timer& timer);
void writeEnabled(Timer& timer, bool enabled);

void writeBackground(Window& window, Colour colour);
NativeHandle readHandle(const Window& window);

}  // namespace sayac
