// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/toolkit.h"

#include <cstdint>

namespace sayac::win32 {

// The tick schedules' clock on Windows: the performance counter, monotonic and finer than a
// millisecond. The runtime's std::chrono::steady_clock cannot serve: built for Win32 threads it
// reads the wall clock, which the user or the time service may set back or forward.
class PerformanceClock final : public Clock {
public:
    PerformanceClock();
    TimePoint now() const override;

private:
    std::int64_t countsPerSecond_;
};

}  // namespace sayac::win32
