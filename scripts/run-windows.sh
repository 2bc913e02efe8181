#!/usr/bin/env bash
# Builds the 32-bit Windows program and starts it under Wine on the current display, installing
# what is missing from Debian's packages. Uses the Wine prefix $WINEPREFIX (default ~/.wine).
# Its arguments go to the program: scripts/run-windows.sh --hotkeys takes the global chords,
# which Wine delivers while a window of that prefix has the keyboard.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: set DISPLAY" >&2
    exit 1
fi
ensure_i386
ensure_packages "${SAYAC_BUILD_PACKAGES[@]}" "${SAYAC_MINGW_PACKAGES[@]}" wine wine32
cmake --workflow --preset windows-program
# Skips the offers to install .NET and the browser engine when Wine makes a new prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine build/windows/app/win32/SaYaCoMaNYa_v1.0.exe "$@"
