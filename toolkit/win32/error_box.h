#pragma once

#include "toolkit/runtime_error.h"
#include "win32_api.h"

#include <string_view>

namespace sayac::win32 {

// Tells the user about the run-time error that ends the program, under the caption (UTF-8);
// returns when dismissed.
void showErrorBox(HWND owner, std::string_view caption, const RuntimeError& error);

}  // namespace sayac::win32
