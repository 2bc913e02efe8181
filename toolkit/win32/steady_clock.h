#pragma once

#include "toolkit/toolkit.h"

namespace sayac::win32 {

// The tick schedules' clock; on Windows the standard steady clock reads the performance counter.
class SteadyClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace sayac::win32
