#!/usr/bin/env bash
# Builds the Linux program (the `linux` preset) and starts it on the current display.
# Installs what is missing from Debian's packages.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
ensure_packages "${SAYAC_BUILD_PACKAGES[@]}" \
    qt6-base-dev qt6-base-dev-tools libgl-dev libvulkan-dev libcanberra-dev libxcb1-dev libxcb-keysyms1-dev \
    libcanberra-pulse sound-theme-freedesktop fonts-comic-neue
cmake --workflow --preset linux-program
exec build/linux/app/qt/sayacomanya "$@"
