#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the Windows program makes Wine read while it counts. Under Wine every font of the
# system's default quality selected into a DC asks Xlib for the desktop's font settings, and
# Xlib, with no resource database on the display and none in HOME, opens ~/.Xdefaults and
# ~/.Xdefaults-<host> again each time. The labels' fonts name the quality of the system's font
# smoothing instead, and each label's DC is its own and keeps its font, so a count's repaint
# selects no such font: with all three panels running and every digit shown once, the files are
# not opened at all. (A ClearType setting would still ask for Xft.rgba; a new prefix's smoothing
# is the standard one.) Run by
# scripts/test-windows.sh with DISPLAY, WINEPREFIX, a HOME without those files and the SAYAC_*
# paths set.
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/checks.sh
. "$here/../../scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/design.sh
. "$here/../../scripts/lib/design.sh"
exe=$SAYAC_EXE
work=$SAYAC_WORK/resource-reads
mkdir -p "$work"
seconds=6

app_pid=""
trap 'end_processes "$app_pid"' EXIT

echo "==> the X resource files while the three panels count"
check "HOME holds no .Xdefaults" test -z "$(find "$HOME" -maxdepth 1 -name '.Xdefaults*')"
wine "$exe" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(program_window 30)
exe_pid=$(xdotool getwindowpid "$window")
info=$(xwininfo -id "$window")
origin_x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
origin_y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
click_middle() { xdotool mousemove $((origin_x + $1 + $3 / 2)) $((origin_y + $2 + $4 / 2)) click 1; }
for title in design_KaosB design_DepremB design_DirencB; do
    rect="${title}[*]"
    sleep 0.6  # past the double-click time
    # shellcheck disable=SC2086  # four numbers
    click_middle ${!rect}
done
# Ten ticks show each count's every digit; the program asks Windows about a letter once.
sleep 11
timeout -s INT "$seconds" strace -f -e trace=openat -o "$work/opens" -p "$exe_pid" 2>/dev/null || true
opens=$(grep -c '/\.Xdefaults' "$work/opens" || true)
check "no opens of the resource files while the counts repaint ($opens in $seconds s)" test "$opens" -eq 0
shown=$(wine "$SAYAC_PROBE" window | tr -d '\r' | awk -F, '$1 == "label=1" {print $6}' | paste -sd ' ')
check "and all three panels were counting (shown: $shown)" \
    test -z "$(grep -wE 'KAOS|DEPREM|DİRENÇ' <<<"$shown" || true)"
finish_checks "Windows X resource reads"
