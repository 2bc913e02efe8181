#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Linux program (the `linux` preset) and starts it on the current display.
# Installs what is missing from Debian's packages. Ends with status 10 when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
# Before anything is installed or built: without a display the program could not show.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "scripts/run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run it in a desktop session's terminal, or set DISPLAY." >&2
    exit 10
fi
. scripts/lib/packages.sh
# On Wayland without XWayland the program runs natively, on Qt's wayland plugin.
native_wayland=()
if [ -z "${DISPLAY:-}" ]; then native_wayland=(qt6-wayland); fi
ensure_packages "${SAYAC_BUILD_PACKAGES[@]}" "${SAYAC_QT_PACKAGES[@]}" "${native_wayland[@]}"
cmake --workflow --preset linux-program
exec build/linux/app/qt/sayacomanya "$@"
