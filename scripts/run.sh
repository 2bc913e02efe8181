#!/usr/bin/env bash
# Builds the core and prints a one-minute scenario of the countdowns on the virtual clock.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
ensure_packages "${SAYAC_BUILD_PACKAGES[@]}"
cmake --preset dev >/dev/null
cmake --build --preset dev --target scenario_printer
build/dev/bench/scenario_printer "$@"
