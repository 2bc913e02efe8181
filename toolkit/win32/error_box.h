#pragma once

#include "toolkit/runtime_error.h"
#include "win32_api.h"

namespace sayac::win32 {

inline constexpr const wchar_t* errorBoxCaption = L"SaYaCoMaNYa";

// Tells the user about the run-time error that ends the program; returns when dismissed.
void showErrorBox(HWND owner, const RuntimeError& error);

}  // namespace sayac::win32
