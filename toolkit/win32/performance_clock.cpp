// SPDX-License-Identifier: MIT
#include "performance_clock.h"

#include "win32_api.h"

namespace sayac::win32 {

// Both calls always succeed since Windows XP.
PerformanceClock::PerformanceClock()
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    countsPerSecond_ = frequency.QuadPart;
}

Clock::TimePoint PerformanceClock::now() const
{
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    // Whole seconds and the rest apart, so that the product cannot overflow in the machine's uptime.
    const std::int64_t seconds = counter.QuadPart / countsPerSecond_;
    const std::int64_t rest = counter.QuadPart % countsPerSecond_;
    const std::chrono::nanoseconds since(seconds * 1'000'000'000 + rest * 1'000'000'000 / countsPerSecond_);
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(since));
}

}  // namespace sayac::win32
