#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the 32-bit Windows program and starts it under Wine on the current display, installing
# what is missing from Debian's packages. Ends with status 10 when there is no display. Uses the Wine prefix $WINEPREFIX (default ~/.wine).
# Its arguments go to the program: scripts/run-windows.sh --hotkeys takes the global chords,
# which Wine delivers while a window of that prefix has the keyboard.
set -euo pipefail
cd "$(dirname "$0")/.."
# Before anything is installed or built: Wine draws on an X display.
if [ -z "${DISPLAY:-}" ]; then
    echo "scripts/run-windows.sh: no X display (DISPLAY is not set); run it in a desktop session's terminal, or set DISPLAY." >&2
    exit 10
fi
. scripts/lib/packages.sh
ensure_packages "${SAYAC_BUILD_PACKAGES[@]}" "${SAYAC_MINGW_PACKAGES[@]}" "${SAYAC_WINE_PACKAGES[@]}"
cmake --workflow --preset windows-program
# Skips the offers to install .NET and the browser engine when Wine makes a new prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine build/windows/app/win32/SaYaCoMaNYa_v1.0.exe "$@"
