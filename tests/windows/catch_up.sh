#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows program after its process was stopped: SIGSTOP with KAOS and DEPREM running just
# before DEPREM's red stretch, SIGCONT five seconds later. The ticks it missed, four of them
# with a beep, come in one catch-up: at most one bell and three repaints, and the counts are
# what the clock says. Run by scripts/test-windows.sh with DISPLAY, WINEPREFIX and the SAYAC_*
# paths set; builds the X watchers of bench/xwatch for itself.
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/checks.sh
. "$here/../../scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/design.sh
. "$here/../../scripts/lib/design.sh"
exe=$SAYAC_EXE
probe=$SAYAC_PROBE
work=$SAYAC_WORK/catch-up
mkdir -p "$work"

# Only the two it uses, in parallel: the whole project with make took four times as long.
cmake -S "$root/bench/xwatch" -B "$work/xwatch" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/xwatch" --target bell_log damage_log >/dev/null

app_pid=""
exe_pid=""
bells_pid=""
damage_pid=""
trap '[ -z "$exe_pid" ] || kill -CONT "$exe_pid" 2>/dev/null || true
end_processes "$app_pid" "$bells_pid" "$damage_pid"' EXIT

now() { date +%s.%N; }
sleep_until() { sleep "$(awk -v t="$1" -v n="$(now)" 'BEGIN {d = t - n; printf "%.3f", (d > 0 ? d : 0)}')"; }
# label_text LEFT_PX: the text of the shown label whose left edge is there, as the probe reads it
label_text() {
    wine "$probe" window | tr -d '\r' | awk -F, -v left="$1" '$1 == "label=1" && $2 == left {print $6}'
}
# count_by_clock START FIRST AT: the count at AT of a panel started at START, whose first count is FIRST
count_by_clock() { awk -v start="$1" -v first="$2" -v t="$3" 'BEGIN {print first - int(t - start)}'; }

echo "==> stopped for five seconds, then continued: one catch-up"
wine "$exe" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(program_window 30)
# The process that runs the executable, which `wine` started and may not be: Wine gives its
# windows its process id.
exe_pid=$(xdotool getwindowpid "$window")
check "the window's process runs the executable" equals "$(cut -c1-15 "/proc/$exe_pid/comm")" \
    "$(basename "$exe" | cut -c1-15)"
info=$(xwininfo -id "$window")
origin_x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
origin_y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
sleep 0.5
stdbuf -oL "$work/xwatch/bell_log" 60 >"$work/bells" &
bells_pid=$!
stdbuf -oL "$work/xwatch/damage_log" "$window" 60 >"$work/damage" &
damage_pid=$!
until grep -q ready "$work/bells" 2>/dev/null; do sleep 0.05; done
sleep 0.5

# click_middle LEFT TOP WIDTH HEIGHT: a click in the middle of that rectangle of the client area
click_middle() { xdotool mousemove $((origin_x + $1 + $3 / 2)) $((origin_y + $2 + $4 / 2)) click 1; }
kaos_title=("${design_KaosB[@]}")
deprem_title=("${design_DepremB[@]}")
# Each panel starts between the two readings of the clock around its click.
deprem_clicked=$(now)
click_middle "${deprem_title[@]}"
deprem_start=$(now)
sleep 0.3
kaos_clicked=$(now)
click_middle "${kaos_title[@]}"
kaos_start=$(now)
# DEPREM shows 11 when it stops and would tick five times meanwhile: 10, then 9 to 6 with a beep.
# It comes back half a second after a tick of DEPREM and about 0.2 s after one of KAOS.
sleep_until "$(awk -v t="$deprem_start" 'BEGIN {printf "%.3f", t + 28.5}')"
kill -STOP "$exe_pid"
sleep_until "$(awk -v t="$deprem_start" 'BEGIN {printf "%.3f", t + 33.5}')"
kill -CONT "$exe_pid"
sleep 0.6
# Nothing is drawn or rung while it is stopped, nor rung before: the catch-up's repaints are the
# first after that gap and what it rings comes after the gap's start. Within 0.2 s of its first
# repaint it is done; the next tick comes 0.4 s after it or later.
read -r stopped caught_up < <(awk '$1 == "flush" {if (last && $2 - last > 4000) {print last, $2; exit} last = $2}' \
    "$work/damage") || true
check "the window is drawn again after the stop" test -n "${caught_up:-}"
within() {
    awk -v kind="$1" -v from="$2" -v to="$((${caught_up:-0} + 200))" '$1 == kind && $2 > from && $2 < to {n++}
        END {print n + 0}' "$3"
}
bells=$(within bell "${stopped:-0}" "$work/bells")
flushes=$(within flush "$((${caught_up:-0} - 1))" "$work/damage")
check "the four beeps missed meanwhile ring the bell once ($bells)" equals "$bells" 1
check "the catch-up repaints at most three times ($flushes)" between "$flushes" 1 3

read_from=$(now)
deprem_shown=$(label_text "${design_DepremD[0]}")
kaos_shown=$(label_text "${design_KaosD[0]}")
read_to=$(now)
for panel in "DEPREM $deprem_clicked $deprem_start 39 $deprem_shown" "KAOS $kaos_clicked $kaos_start 44 $kaos_shown"; do
    read -r name clicked start first shown <<<"$panel"
    early=$(count_by_clock "$start" "$first" "$read_from")
    late=$(count_by_clock "$clicked" "$first" "$read_to")
    check "$name shows what the clock says ($shown, between $late and $early)" between "$shown" "$late" "$early"
done
finish_checks "Windows catch-up"
