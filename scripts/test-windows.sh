#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a fresh Wine prefix on a private X display (both removed afterwards): builds the 32-bit
# Windows program, its fault-injecting twin and its test tools with mingw-w64, runs the
# backend's unit tests under Wine through ctest and the end-to-end checks, a few at a time
# (scripts/lib/together.sh), each on an X display and a copy of the fresh prefix of its own,
# with clang-tidy over the Windows backend beside them (scripts/lib/beside.sh). Installs what is
# missing from Debian's packages.
#   scripts/test-windows.sh            all of it, in that order
#   scripts/test-windows.sh STAGE...   only these, for scripts/test.sh to interleave with others:
#                                      build (the cross builds), run (all that runs under Wine)
# SAYAC_SCREENSHOTS=DIR keeps the screenshots (see scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
. scripts/lib/xsession.sh
. scripts/lib/beside.sh
. scripts/lib/together.sh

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
    stop_together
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

# wine_suite [--dpi DPI] [--resizable] SCREEN COMMAND...: COMMAND on an X display of SCREEN
# (WIDTHxHEIGHTxDEPTH) with openbox and in a copy of the fresh prefix, with a HOME and TMPDIR of
# its own, all removed afterwards: a Wine session that no other suite's windows, foreground or
# hotkeys reach. --dpi sets the prefix's DPI first; --resizable makes the display one that xrandr
# and the Windows API can resize (Xvnc).
wine_suite() {
    local dpi=""
    while [ "${1#--}" != "$1" ]; do
        case $1 in
        --dpi) dpi=$2; shift 2 ;;
        --resizable) export SAYAC_RESIZABLE_SCREEN=1; shift ;;
        *) echo "wine_suite: no option $1" >&2; return 2 ;;
        esac
    done
    # Not local: the trap reads it as the job ends. A job runs in a subshell of its own.
    suite_dir=$(mktemp -d "$work/suite.XXXXXX")
    export HOME="$suite_dir/home" TMPDIR="$suite_dir/tmp" WINEPREFIX="$suite_dir/prefix" SAYAC_WORK="$suite_dir"
    mkdir -p "$HOME" "$TMPDIR"
    trap 'wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; stop_xsession; rm -rf "$suite_dir"' EXIT
    cp -a "$work/prefix" "$WINEPREFIX"
    start_xsession "$1"
    shift
    if [ -n "$dpi" ]; then
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    "$@"
}

unit_tests() {
    echo "==> the backend's unit tests under Wine"
    ctest --preset windows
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
    wine_started=""
    stop_xsession

    export SAYAC_EXE=build/windows/app/win32/SaYaCoMaNYa_v1.0.exe
    export SAYAC_FAULTY_EXE=build/windows/tests/windows/sayacomanya_faulty.exe
    export SAYAC_PROBE=build/windows/tests/windows/sayac_probe.exe
    export SAYAC_GAME=build/windows/tests/windows/sayac_stand_in_game.exe
    queue_together "the backend's unit tests" wine_suite 1920x1080x24 unit_tests
    queue_together "Windows e2e" wine_suite 1920x1080x24 tests/windows/e2e.sh
    queue_together "Windows hotkeys" wine_suite 1920x1080x24 tests/windows/hotkeys_e2e.sh
    queue_together "Windows game" wine_suite 1920x1080x24 tests/windows/game_e2e.sh
    queue_together "Windows catch-up" wine_suite 1920x1080x24 tests/windows/catch_up.sh
    queue_together "Windows X resource reads" wine_suite 1920x1080x24 tests/windows/resource_reads.sh
    queue_together "at 144 DPI" wine_suite --dpi 144 1920x1080x24 tests/windows/high_dpi.sh
    queue_together "small screen" wine_suite 800x560x24 tests/windows/small_screen.sh
    queue_together "screen change" wine_suite --resizable 1280x1024x24 tests/windows/screen_change.sh
    run_together "$(suites_at_once)"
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
