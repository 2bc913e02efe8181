// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/runtime_error.h"
#include "win32_api.h"

#include <string_view>

namespace sayac::win32 {

// Tells the user why the program ends, under the caption (both UTF-8); returns when dismissed.
void showErrorBox(HWND owner, std::string_view caption, std::string_view text);
// The same for the run-time error that ends it.
void showErrorBox(HWND owner, std::string_view caption, const RuntimeError& error);

}  // namespace sayac::win32
