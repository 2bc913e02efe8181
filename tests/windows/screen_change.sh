#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# When the screen shrinks under the window so that its title bar is off screen, the window moves
# just enough to be whole on it; when the screen grows back, it stays where it is. The mode is
# changed as a game changes it, through the Windows API, which tells every window
# (WM_DISPLAYCHANGE); Wine 8 follows an xrandr made behind its back but tells no window. Run by
# scripts/test-windows.sh on a 1280x1024 display that xrandr can resize.
set -euo pipefail
# shellcheck source=tests/windows/one_window.sh
. "$(dirname "$0")/one_window.sh"
echo "==> on a screen that shrinks and grows back"

start_program
# frame and work: "LEFT,TOP,RIGHT,BOTTOM" of the window and of its monitor's work area.
field() { sed -n "s/^$1=//p" <<<"$2"; }
resolution() {
    probe resolution "$1" "$2" >/dev/null || fail "the display takes ${1}x$2"
    sleep 0.5
}

info=$(probe window)
start=$(field frame "$info")
echo "  info at $start on 1280x1024"
resolution 800 600
info=$(probe window)
shrunk=$(field frame "$info")
IFS=, read -r left top right bottom <<<"$shrunk"
check "on 800x600 the work area is the screen's ($(field work "$info"))" equals "$(field work "$info")" 0,0,800,600
whole() { [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 800 ] && [ "$bottom" -le 600 ]; }
check "the window is whole on screen ($shrunk)" whole
check "moved just enough: its right edge on the screen's, its top where it was" \
    equals "$right,$top" "800,$(cut -d, -f2 <<<"$start")"
resolution 1280 1024
check "back on 1280x1024 it stays where it is now" equals "$(field frame "$(probe window)")" "$shrunk"

close_program
finish_checks "screen change"
