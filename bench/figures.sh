#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# Prints what the real program costs on a private X display: wake-ups (context switches of all
# its threads) and CPU time over a stretch of seconds, idle and with KAOS and DEPREM running,
# and its memory; then what 1000 presses of a key that no chord uses cost it, with and without
# --hotkeys (their raw key events wake it for every key). Figures only; nothing here passes or
# fails.
#   bench/figures.sh BUILD_DIR [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:?build directory}")
seconds=${2:-10}
. scripts/lib/xsession.sh
. scripts/lib/checks.sh
. scripts/lib/design.sh
. scripts/lib/screen.sh

app_pid=""
other_pid=""
runtime=""
cleanup() {
    end_processes "$app_pid" "$other_pid"
    stop_xsession
    if [ -n "$runtime" ]; then rm -rf "$runtime"; fi
}
trap cleanup EXIT
start_xsession 1280x800x24
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    runtime=$(mktemp -d /tmp/sayac-figures.XXXXXX)
    export XDG_RUNTIME_DIR="$runtime"
fi

"$build/app/qt/sayacomanya" >/dev/null 2>&1 &
app_pid=$!
wid=$(program_window 10 "$app_pid")
sleep 1

switches() { cat /proc/"$app_pid"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print n}'; }
cpu_ticks() { awk '{print $14 + $15}' /proc/"$app_pid"/stat; }
measure() {  # measure WHAT
    local s0 c0 s1 c1
    s0=$(switches); c0=$(cpu_ticks)
    sleep "$seconds"
    s1=$(switches); c1=$(cpu_ticks)
    awk -v what="$1" -v s=$((s1 - s0)) -v c=$((c1 - c0)) -v t="$seconds" -v hz="$(getconf CLK_TCK)" \
        'BEGIN {printf "%-36s %7.1f wake-ups/s  %6.2f %% CPU\n", what, s / t, 100 * c / hz / t}'
}

tasks=(/proc/"$app_pid"/task/*)
echo "threads: ${#tasks[@]}"
measure "idle, all countdowns stopped"
# shellcheck disable=SC2046  # X and Y
click_title() { xdotool mousemove --window "$wid" $(middle_of "$@") click 1; }
click_title "${design_KaosB[@]}"
click_title "${design_DepremB[@]}"
measure "KAOS and DEPREM running, monitor on"
click_title "${design_DirencB[@]}"
measure "all three running"
awk '/^VmRSS|^VmHWM/ {printf "%s %s %s\n", $1, $2, $3}' /proc/"$app_pid"/status

# The presses go to another window, which has the keyboard, as a game would.
xmessage -name other -geometry 300x100+600+400 "another window" >/dev/null 2>&1 &
other_pid=$!
other=$(wait_window 5 --classname '^other$')
xdotool windowactivate --sync "$other" >/dev/null 2>&1 || true
cpu_nanoseconds() { cat /proc/"$app_pid"/task/*/schedstat | awk '{n += $1} END {print n}'; }
presses=$(printf 'a %.0s' $(seq 1000))
for arguments in "" --hotkeys; do
    end_processes "$app_pid"
    # shellcheck disable=SC2086  # no argument or one
    "$build/app/qt/sayacomanya" $arguments >/dev/null 2>&1 &
    app_pid=$!
    program_window 10 "$app_pid" >/dev/null
    sleep 1
    s0=$(switches); c0=$(cpu_nanoseconds)
    # shellcheck disable=SC2086  # one key a word
    xdotool key --delay 2 $presses
    sleep 0.5
    s1=$(switches); c1=$(cpu_nanoseconds)
    awk -v what="1000 presses of a, ${arguments:-no --hotkeys}" -v s=$((s1 - s0)) -v c=$((c1 - c0)) \
        'BEGIN {printf "%-36s %7d wake-ups    %6.1f ms CPU\n", what, s, c / 1e6}'
done
