#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The sources' form: every tracked source, CMake file and script names its licence
# (scripts/spdx.sh, tried first on a small tree), and every C++ source follows .clang-format.
# Installs clang-format from Debian's packages if it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
ensure_packages "${SAYAC_CORE_TEST_PACKAGES[@]}"

echo "==> every source, CMake file and script names its licence"
tests/scripts/spdx_test.sh
scripts/spdx.sh --check

echo "==> the C++ sources follow .clang-format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
