#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The icon generator reproduces the committed icon (the .ico and every PNG size) byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh

ensure_packages "${SAYAC_ICON_TEST_PACKAGES[@]}"
echo "==> the icon generator reproduces the committed icon"
work=$(mktemp -d -t sayac-icon.XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 resources/icon/generate_icon.py "$work/icon"
diff -r --exclude=generate_icon.py --exclude=__pycache__ "$work/icon" resources/icon
