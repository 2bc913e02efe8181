// SPDX-License-Identifier: MIT
#pragma once

// Test-only failures for the backends. Only a backend's test twin (never shipped or installed)
// is built with SAYAC_FAULTY_LABEL, the name of one label: the first text written to it fails,
// so the program ends with a toolkit error the first time it writes that label.

#include <string_view>

namespace sayac {

#ifdef SAYAC_FAULTY_LABEL
constexpr bool textWriteFails(std::string_view label, int earlierWrites)
{
    return label == SAYAC_FAULTY_LABEL && earlierWrites == 0;
}
#else
constexpr bool textWriteFails(std::string_view /*label*/, int /*earlierWrites*/) { return false; }
#endif

}  // namespace sayac
