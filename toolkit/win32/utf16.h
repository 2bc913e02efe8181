// SPDX-License-Identifier: MIT
#pragma once

// The core speaks UTF-8, the wide Windows calls UTF-16.

#include <string>
#include <string_view>

namespace sayac::win32 {

std::wstring toUtf16(std::string_view utf8);
std::string toUtf8(std::wstring_view utf16);

}  // namespace sayac::win32
