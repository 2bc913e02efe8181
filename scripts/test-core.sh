#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every source, CMake file and script names its licence and that the C++ sources
# follow .clang-format, builds the portable core with warnings as errors and again with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs its tests in both builds; builds the
# benchmarks in bench/ (preset dev).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
ensure_packages "${SAYAC_BUILD_PACKAGES[@]}" "${SAYAC_CORE_TEST_PACKAGES[@]}"

echo "==> every source, CMake file and script names its licence"
tests/scripts/spdx_test.sh
scripts/spdx.sh --check

echo "==> the C++ sources follow .clang-format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
for preset in ci asan; do
    echo "==> core: $preset"
    cmake --workflow --preset "$preset"
done

# What docs/DEVELOPING.md's benchmark commands run: the scenario printer and the core's benchmark, debug
# like the rest of `dev`; built alone, without the tests that ci already ran.
echo "==> core: the benchmarks (dev)"
cmake --preset dev >/dev/null
cmake --build --preset dev --target scenario_printer core_bench
