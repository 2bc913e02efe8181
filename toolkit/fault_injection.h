#pragma once

// Test-only failures for the backends, compiled in only with SAYAC_FAULT_INJECTION, into test
// builds that are never shipped or installed: the first count written to KaosD fails, so
// starting KAOS ends the program with a toolkit error on its first tick.

#include <string_view>

namespace sayac {

#ifdef SAYAC_FAULT_INJECTION
constexpr bool textWriteFails(std::string_view label, int earlierWrites)
{
    return label == "KaosD" && earlierWrites == 0;
}
#else
constexpr bool textWriteFails(std::string_view, int) { return false; }
#endif

}  // namespace sayac
