#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# The Windows program beside a stand-in game under Wine: a topmost game over the whole screen
# that takes the foreground and restacks itself, a second copy of the program beside the first,
# and the window's menu, while another window keeps the keyboard.
#   tests/windows/game_e2e.sh [BUILD_DIR]
# Runs on a Wine session of its own (see tests/windows/e2e_session.sh).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=tests/windows/e2e_session.sh
. "$(dirname "$0")/e2e_session.sh"

# shellcheck disable=SC2119  # a holder without chords of its own
start_holder
start_app "$exe"
back_to_holder

# takeovers TAKEOVERS GAP_MS WATCH_MS: runs the stand-in game, which prints one line a takeover
takeovers() { wine "$game" "$@" | tr -d '\r'; }
field() { sed -n "s/.*\<$1=\([^ ]*\).*/\1/p" <<<"$2"; }
within_a_second() {
    if [[ "$1" =~ ^[0-9]+$ ]]; then between "$1" 0 1000; else echo "       got '$1'" >&2; return 1; fi
}
# check_takeovers LINES COUNT: each takeover of the stand-in's output answered within a second,
# with the game still in the foreground
check_takeovers() {
    local line above
    check "the stand-in game made $2 takeover(s)" equals "$(grep -c '^takeover=' <<<"$1")" "$2"
    while read -r line; do
        above=$(field ours_above_ms "$line")
        check "takeover $(field takeover "$line"): the window is above the game again within a second ($above ms)" \
            within_a_second "$above"
        check "takeover $(field takeover "$line"): the game kept the foreground" \
            equals "$(field foreground_kept "$line")" 1
    done < <(grep '^takeover=' <<<"$1")
}

echo "==> a topmost game over the whole screen takes the foreground, and restacks itself 2 s later"
check_takeovers "$(takeovers 2 2000 1200)" 2

echo "==> with a second copy of the program both come back above the game, and leave each other be"
wine "$exe" >"$work/second.log" 2>&1 &
second_pid=$!
two_windows() { [ "$(xdotool search --onlyvisible --name "^${design_caption}\$" | wc -l)" -eq 2 ]; }
for _ in $(seq 100); do two_windows && break; sleep 0.1; done
check "the second copy's window is up" two_windows
result=$(takeovers 1 0 2000)
check_takeovers "$result" 1
# Two copies that raised themselves above each other would change places twice every half second.
check "in 2 s the copies changed places at most twice ($(field order_changes "$result"))" \
    between "$(field order_changes "$result")" 0 2
for second in $(xdotool search --onlyvisible --name "^${design_caption}\$"); do
    [ "$second" = "$window" ] || wmctrl -i -c "$second"
done
status=0
wait "$second_pid" || status=$?
second_pid=""
check "the second copy closed: ends with status 0" equals "$status" 0

echo "==> a right-click on the window opens its menu, and the other window keeps the keyboard"
back_to_holder
menu_rect() { run_probe menu | sed -n 's/^menu=//p'; }
# right_click_at X Y: at a client point, then time for the menu to show
right_click_at() {
    sleep 0.6
    xdotool mousemove $((origin_x + $1)) $((origin_y + $2)) click 3
    sleep 0.4
}
# menu_at X Y: the menu shows with its corner at that client point, where the pointer is
menu_at() {
    local rect
    rect=$(menu_rect)
    equals "$(cut -d, -f1,2 <<<"$rect")" "$((origin_x + $1)),$((origin_y + $2))"
}
right_click_at "$(px 1387)" "$(px 500)"
check "a right-click on the background shows the menu at the pointer" menu_at "$(px 1387)" "$(px 500)"
check "the other window has the keyboard while it shows" holder_has_keyboard
xdotool mousemove 300 200 click 1
sleep 0.4
check "a click elsewhere closes the menu" equals "$(menu_rect)" none
check "and the program runs on" kill -0 "$app_pid"
check "the other window still has the keyboard" holder_has_keyboard
click_middle "${kaos[@]}"
sleep 0.3
check "a left click on KAOS still starts it" matches "$(shown_at "${kaos[@]}")" '^4[0-4]$'
read -r kaos_x kaos_y < <(middle_of "${kaos[@]}")
right_click_at "$kaos_x" "$kaos_y"
check "a right-click on a label shows the menu too" menu_at "$kaos_x" "$kaos_y"
check "and leaves KAOS counting" matches "$(shown_at "${kaos[@]}")" '^(3[0-9]|4[0-4])$'
IFS=, read -r menu_left menu_top menu_right menu_bottom <<<"$(menu_rect)"
xdotool mousemove $(((menu_left + menu_right) / 2)) $(((menu_top + menu_bottom) / 2)) click 1
status=0
wait_app 5 || status=$?
check "choosing its one entry, Kapat, ends the program with status 0" equals "$status" 0
stop_holder

finish_checks "Windows game e2e"
