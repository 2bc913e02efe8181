// SPDX-License-Identifier: MIT
#pragma once

// The checks of the Windows test programs, which run under Wine without a test framework: each
// failed check prints its line, and the program's status says whether any failed.

#include <cstdio>
#include <string>

namespace sayac::test {

inline int& failureCount()
{
    static int count = 0;
    return count;
}

inline void expect(bool ok, const std::string& what)
{
    if (!ok) {
        std::printf("FAIL %s\n", what.c_str());
        ++failureCount();
    }
}

// The last line of a run of the named tests, and the program's exit status.
inline int finish(const char* tests)
{
    std::printf("%s tests %s\n", tests, failureCount() ? "failed" : "passed");
    return failureCount() ? 1 : 0;
}

}  // namespace sayac::test
