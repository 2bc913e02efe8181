# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# shellcheck disable=SC2034  # the programs, the status and the places are for the suites
# Sourced by the Linux program's end-to-end suites of one program on a private X display with
# openbox and a private sound server on a null sink (tests/qt/e2e.sh, hotkeys_e2e.sh and
# sound_e2e.sh), each started as SUITE BUILD_DIR [PART...] from the top of the tree: the programs
# of the build, a work folder of the suite's own that everything of the run keeps to, and
#   wanted PART            whether the suite runs PART: a suite of parts names them in
#                          suite_parts before it sources this file, and runs those named after
#                          BUILD_DIR, all unless told; each part alone runs on its own session,
#                          so the test script runs them side by side
#   start_session          the X session, the window manager and the sound server
#   start_program [CMD...] starts the program (or CMD), sets app_pid and wid once its window shows
#   origin, client_size    the client area's place on the screen and its size WxH
#   shoot NAME             the client area as $work/NAME.png
#   click X Y              a click in client coordinates
#   clicked_at, sleep_until SECONDS, shoot_since_click NAME, shows_count_since_click START TEXT
#                          times counted from a click (see each)
#   title_bar_y, close_window, ended_within SECONDS
#                          the window manager's close button, and the program's end
#   panels [SHOT]          what KAOS, DEPREM and DİRENÇ show, in a new shot or that one
# and the places in the client area that the checks look at.

build=$(realpath "${1:?build directory}")
program="$build/app/qt/sayacomanya"
faulty="$build/tests/qt/sayacomanya_faulty"
probe="$build/tests/qt/sound/beep_probe"
settings_tool="$build/tests/qt/sound/settings_owner"
holder_tool="$build/tests/qt/chord_holder"
grabber_tool="$build/tests/qt/keyboard_grabber"

[ -n "${suite_parts+set}" ] || suite_parts=()
chosen_parts=("${@:2}")
[ "${#chosen_parts[@]}" -gt 0 ] || chosen_parts=("${suite_parts[@]}")
for part in "${chosen_parts[@]}"; do
    [[ " ${suite_parts[*]} " == *" $part "* ]] ||
        { echo "$(basename "$0"): no part $part (${suite_parts[*]:-none})" >&2; exit 2; }
done
wanted() { [[ " ${chosen_parts[*]} " == *" $1 "* ]]; }

. scripts/lib/private_desktop.sh

work=$(mktemp -d -t sayac-e2e.XXXXXX)
pids=()
# Everything of the run, the X session and the window manager included, keeps to $work.
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" TMPDIR="$work/tmp"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME" "$TMPDIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME

teardown() {
    end_processes "${pids[@]}" "$sayac_pulse_pid"
    stop_xsession
    rm -rf "$work"
}

trap teardown EXIT

start_session() {
    start_xsession 1280x800x24
    start_sound_server e2e "$work/pulse.log" || exit 1
}

app_pid=""
wid=""
start_program() {  # start_program [COMMAND...]
    if [ "$#" -eq 0 ]; then set -- "$program"; fi
    "$@" >"$work/program.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    wid=$(program_window 10 "$app_pid") || { echo "the window did not map"; cat "$work/program.log"; exit 1; }
    sleep 0.3  # let the window manager settle it
}
# Client area origin on the screen, and its size WxH.
origin() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
client_size() { xwininfo -id "$wid" | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w "x" h}'; }
# shoot NAME: the client area as a PNG, cut from a screenshot of the whole screen.
shoot() {
    local x y
    read -r x y < <(origin)
    shoot_client "$1" "$x" "$y"
}
click() {  # click X Y in client coordinates
    xdotool mousemove --window "$wid" "$1" "$2" click 1
}
# clicked_at, then sleep_until SECONDS: waits until that long after the click.
clicked_at() { click_time=$(date +%s.%N); }
sleep_until() {
    local rest
    rest=$(awk "BEGIN {r = $click_time + $1 - $(date +%s.%N); print (r > 0 ? r : 0)}")
    sleep "$rest"
}
# shoot_since_click NAME: shoot, keeping in shot_span how many seconds after the click the shot
# began and ended, so that a check can allow for a machine too busy to shoot in time.
shoot_since_click() {
    local began
    began=$(date +%s.%N)
    shoot "$1"
    shot_span="$(awk "BEGIN {print $began - $click_time}") $(awk "BEGIN {print $(date +%s.%N) - $click_time}")"
}
# shows_count_since_click START TEXT [LATER]: TEXT is the count that a countdown started at the
# click from START (or up to LATER seconds after it) showed at some moment of the last shot (one
# tick a second after its start).
shows_count_since_click() {
    local began ended
    read -r began ended <<<"$shot_span"
    awk -v start="$1" -v got="$2" -v began="$began" -v ended="$ended" -v later="${3:-0}" \
        'BEGIN { exit !(got ~ /^[0-9]+$/ && got >= start - int(ended) && got <= start - int(began - later)) }'
}
# title_bar_y: the screen row through the middle of the window manager's title bar.
title_bar_y() {
    local y top
    read -r _ y < <(origin)
    top=$(xprop -id "$wid" _NET_FRAME_EXTENTS | awk -F'[=,] *' '{print $4}')
    echo $((y - top / 2))
}
# close_window: a click on the window manager's close button, at the right end of the title
# bar; it sends the program a WM_DELETE_WINDOW. The window never has the keyboard, so Alt+F4
# would go to another window.
close_window() {
    local x y w
    read -r x _ < <(origin)
    w=$(client_size)
    w=${w%x*}
    y=$(title_bar_y)
    closed_at=$(date +%s.%N)
    xdotool mousemove $((x + w - 10)) "$y" click 1
}
# ended_within SECONDS: the program has ended; its status is in $app_status.
# How long it took from the close is in $took.
ended_within() {
    local hundredths=$(($1 * 100)) i start=${closed_at:-$(date +%s.%N)}
    for i in $(seq "$hundredths"); do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            app_status=0
            wait "$app_pid" || app_status=$?
            took=$(awk "BEGIN {printf \"%.2f s\", $(date +%s.%N) - $start}")
            return 0
        fi
        sleep 0.01
    done
    return 1
}

# Places in the client area (pixels; twips / 15): free strips between and around the labels,
# and a corner of each title.
# shellcheck disable=SC2054  # X,Y points
free_strips=(3,30 92,30 180,30 270,30 30,60 250,80 140,3 50,86)
# shellcheck disable=SC2054
title_corners=(10,10 98,10 186,10)
read -r -a kaos < <(middle_of "${design_KaosB[@]}")
read -r -a deprem < <(middle_of "${design_DepremB[@]}")
read -r -a direnc < <(middle_of "${design_DirencB[@]}")
client="${design_client[0]}x${design_client[1]}"
read -r -a credit < <(in_client "${design_Label1[@]}")
black=0,0,0
light_blue=128,128,255

# panels [SHOT]: what KAOS, DEPREM and DİRENÇ show, each "title" or the count read there, in a
# new shot or in SHOT. Only while KAOS and DEPREM do not run together: then the background stays
# black around a count.
# shellcheck disable=SC2120  # the shot is for those who took one
panels() {
    local name shown=() count=() rect shot=${1:-panels}
    [ -n "${1:-}" ] || shoot panels
    for name in "${design_counts[@]}"; do
        rect="design_${name}[@]"
        count=("${!rect}")
        if colour_at "$shot" "$light_blue" "$((count[0] + 2)),$((count[1] + 2))" 2>/dev/null; then
            shown+=(title)
        else
            shown+=("$(ocr "$shot" "${count[@]}")")
        fi
    done
    echo "${shown[*]}"
}
all_titles="title title title"
