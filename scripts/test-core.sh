#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The portable core alone, for a machine without Qt: checks the sources' form (each names its
# licence, the C++ ones follow .clang-format: scripts/check-format.sh), builds the core, its tests
# and the benchmarks in bench/ with warnings as errors, the core and its tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs its tests in both builds.
# scripts/test.sh does not run it:
# scripts/test-linux.sh builds and tests the core in the Linux program's two builds, which differ
# from these by the Qt backend alone.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
ensure_packages "${SAYAC_BUILD_PACKAGES[@]}" "${SAYAC_CORE_TEST_PACKAGES[@]}"

scripts/check-format.sh
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
for preset in ci asan; do
    echo "==> core: $preset"
    cmake --workflow --preset "$preset"
done
