#pragma once

#include "toolkit.h"

namespace sayac {

// The tick schedules' clock on every platform. The standard steady clock is monotonic; on
// Windows it reads the performance counter.
class SteadyClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace sayac
