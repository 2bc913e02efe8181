#pragma once

// The program's arguments, split as the C runtime and the shell split them.

#include "win32_api.h"

#include <string_view>

namespace sayac::win32 {

// Whether one of the arguments after the program's own name is exactly argument (UTF-8).
bool hasArgument(LPCWSTR commandLine, std::string_view argument);

}  // namespace sayac::win32
