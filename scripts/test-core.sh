#!/usr/bin/env bash
# Builds the portable core with warnings as errors, and again with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs its tests in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
ensure_packages "${SAYAC_BUILD_PACKAGES[@]}"

for preset in ci asan; do
    echo "==> core: $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" -j "$(nproc)"
done
