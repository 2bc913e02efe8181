// SPDX-License-Identifier: MIT
#pragma once

// The program's arguments, split as the C runtime and the shell split them.

#include "win32_api.h"

#include <string>
#include <vector>

namespace sayac::win32 {

// The arguments after the program's own name, in UTF-8.
std::vector<std::string> arguments(LPCWSTR commandLine);

}  // namespace sayac::win32
