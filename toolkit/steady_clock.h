// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit.h"

namespace sayac {

// The tick schedules' clock on Linux and in the tests: the standard steady clock, monotonic
// there. The Windows program reads the performance counter itself (win32/performance_clock.h),
// since the steady clock of its Win32-threads runtime reads the wall clock.
class SteadyClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace sayac
