#!/usr/bin/env bash
# Builds the portable core with warnings as errors, and again with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs its tests in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
ensure_packages "${SAYAC_BUILD_PACKAGES[@]}"

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
for preset in ci asan; do
    echo "==> core: $preset"
    cmake --workflow --preset "$preset"
done
