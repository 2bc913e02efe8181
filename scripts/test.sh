#!/usr/bin/env bash
# Builds everything and runs every test: the core (plain and sanitized), the Linux program and
# the Windows program under Wine. Installs what is missing from Debian's packages.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/test-core.sh
scripts/test-linux.sh
scripts/test-windows.sh
echo "==> all tests passed"
