#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a fresh Wine prefix on a private X display (both removed afterwards): builds the 32-bit
# Windows program, its fault-injecting twin and its test tools with mingw-w64, runs the
# backend's unit tests under Wine through ctest, then the end-to-end checks (each suite on a Wine
# session of its own), with clang-tidy over the Windows backend beside them
# (scripts/lib/beside.sh). Installs what is missing from Debian's packages.
#   scripts/test-windows.sh            all of it, in that order
#   scripts/test-windows.sh STAGE...   only these, for scripts/test.sh to interleave with others:
#                                      build (the cross builds), run (all that runs under Wine)
# SAYAC_SCREENSHOTS=DIR keeps the screenshots (see scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
. scripts/lib/xsession.sh
. scripts/lib/beside.sh

ensure_packages "${SAYAC_BUILD_PACKAGES[@]}" "${SAYAC_WINDOWS_TEST_PACKAGES[@]}" "${SAYAC_TIDY_PACKAGES[@]}"

work=$(mktemp -d -t sayac-windows.XXXXXX)
# The X session, the window manager and the prefix's set-up (its menu entries in ~/.local and
# ~/.config, the server's lock folder in TMPDIR) keep to $work.
export HOME="$work/home" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32
wine_started=""
cleanup() {
    stop_beside
    if [ -n "$wine_started" ]; then wineserver -k 2>/dev/null || true; fi
    stop_xsession
    rm -rf "$work"
}
trap cleanup EXIT

build_windows() {
    echo "==> building the Windows program and its test tools"
    cmake --preset windows
    cmake --build --preset windows
}

run_under_wine() {
    start_xsession 1920x1080x24
    echo "==> preparing a fresh Wine prefix"
    wine_started=1
    wineboot -i >/dev/null 2>&1
    # It returns once the prefix is made; its services would stay about 5 s more, until the
    # server shuts down. Ended now, they take the server with them, which saves the registry.
    wineserver -k 2>/dev/null || true
    wineserver -w
    echo "==> the backend's unit tests under Wine"
    ctest --preset windows

    export SAYAC_EXE=build/windows/app/win32/SaYaCoMaNYa_v1.0.exe
    export SAYAC_FAULTY_EXE=build/windows/tests/windows/sayacomanya_faulty.exe
    export SAYAC_PROBE=build/windows/tests/windows/sayac_probe.exe
    export SAYAC_GAME=build/windows/tests/windows/sayac_stand_in_game.exe
    export SAYAC_WORK="$work"
    tests/windows/e2e.sh
    tests/windows/hotkeys_e2e.sh
    tests/windows/game_e2e.sh
    tests/windows/catch_up.sh
    tests/windows/resource_reads.sh

    echo "==> at 144 DPI"
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    tests/windows/high_dpi.sh
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1

    echo "==> on a screen too small for the design position"
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    stop_xsession
    start_xsession 800x560x24
    tests/windows/small_screen.sh

    echo "==> on a screen that shrinks and grows back"
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    stop_xsession
    SAYAC_RESIZABLE_SCREEN=1 start_xsession 1280x1024x24
    tests/windows/screen_change.sh
}

if [ "$#" -gt 0 ]; then
    for step in "$@"; do
        case "$step" in
        build) build_windows ;;
        run) run_under_wine ;;
        *) echo "scripts/test-windows.sh: no stage $step (build, run)" >&2; exit 2 ;;
        esac
    done
    exit 0
fi

build_windows
echo "==> clang-tidy over the Windows backend, read as the cross compiler reads it, beside the end-to-end checks"
start_beside tidy scripts/check-tidy.sh windows
run_under_wine
echo "==> clang-tidy over the Windows backend"
finish_beside tidy
echo "==> Windows program: all checks passed"
