# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# shellcheck disable=SC2034  # the programs, the panels and the texts are for the suites
# Sourced by the Windows program's end-to-end suites under Wine (tests/windows/e2e.sh,
# hotkeys_e2e.sh and game_e2e.sh), each on a Wine session of its own: the wineserver of the
# prefix is ended before the suite and after it, so nothing of another suite's run is left.
# Run by scripts/test-windows.sh with DISPLAY, WINEPREFIX and the SAYAC_* paths set, each suite
# on a display and a copy of the fresh prefix of its own; started alone as SUITE [BUILD_DIR]
# (build/windows unless told, built by `cmake --workflow --preset windows`), a suite makes its
# own X display with openbox and its own fresh prefix, both removed afterwards. Gives the suites
#   exe, faulty, probe, game  the programs; work, a folder of the suite's own
#   run_probe ARGUMENT...     the probe's answer, without carriage returns
#   start_app EXE [ARG...]    starts it, sets app_pid, window, origin_x/_y and client_w/_h
#   wait_app, close_app, dismiss_error_box
#                             the program's end and its status
#   px, click_at, click_middle, labels, shown_at, shown_texts, hidden_texts
#                             places, clicks and what the labels show, as the probe reads them
#   start_holder, stop_holder, back_to_holder, holder_has_keyboard, what_holder_got, press
#                             the probe's window that holds the keyboard, and chords
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/checks.sh
. "$here/../../scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/design.sh
. "$here/../../scripts/lib/design.sh"
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/screen.sh
. "$here/../../scripts/lib/screen.sh"

own_session=""
if [ -z "${SAYAC_WORK:-}" ]; then
    build=$(realpath "${1:-build/windows}")
    # shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/xsession.sh
    . "$here/../../scripts/lib/xsession.sh"
    own_session=$(mktemp -d -t sayac-windows-e2e.XXXXXX)
    export HOME="$own_session/home" TMPDIR="$own_session/tmp"
    mkdir -p "$HOME" "$TMPDIR"
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
    export WINEPREFIX="$own_session/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win32
    export SAYAC_EXE="$build/app/win32/SaYaCoMaNYa_v1.0.exe"
    export SAYAC_FAULTY_EXE="$build/tests/windows/sayacomanya_faulty.exe"
    export SAYAC_PROBE="$build/tests/windows/sayac_probe.exe"
    export SAYAC_GAME="$build/tests/windows/sayac_stand_in_game.exe"
    export SAYAC_WORK="$own_session"
fi
exe=$SAYAC_EXE
faulty=$SAYAC_FAULTY_EXE
probe=$SAYAC_PROBE
game=$SAYAC_GAME
work="$SAYAC_WORK/$(basename "$0" .sh)"
mkdir -p "$work"

app_pid=""
other_pid=""
second_pid=""
watch_pid=""
holder_pid=""
window=""
# What the suite starts it ends itself, then the rest of its Wine session.
end_session() {
    end_processes "$app_pid" "$other_pid" "$second_pid" "$watch_pid" "$holder_pid"
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [ -n "$own_session" ]; then
        stop_xsession
        rm -rf "$own_session"
    fi
}
trap end_session EXIT
if [ -n "$own_session" ]; then
    start_xsession 1920x1080x24
    wineboot -i >/dev/null 2>&1
fi
# Also the services that wineboot leaves, which would stay about 5 s more.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

run_probe() { wine "$probe" "$@" | tr -d '\r'; }

origin_x=0
origin_y=0
client_w=0
client_h=0
dpi=$design_dpi

# start_app EXE [ARGUMENT...]: starts it and waits for its window to map
start_app() {
    wine "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    window=$(program_window 30)
    local info
    info=$(xwininfo -id "$window")
    origin_x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    origin_y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    client_w=$(awk '/^  Width:/ {print $2}' <<<"$info")
    client_h=$(awk '/^  Height:/ {print $2}' <<<"$info")
    sleep 0.5
}

# wait_app SECONDS: the exit status of the program, or 124 when it is still running
wait_app() {
    local waited=0
    while kill -0 "$app_pid" 2>/dev/null; do
        waited=$((waited + 1))
        if [ "$waited" -gt $(($1 * 10)) ]; then return 124; fi
        sleep 0.1
    done
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    return "$status"
}

# close_app DESCRIPTION: closes the window as the window manager does and checks that the
# program then ends with status 0
close_app() {
    wmctrl -i -c "$window"
    local status=0
    wait_app 5 || status=$?
    check "$1" equals "$status" 0
}

# dismiss_error_box [STATUS]: answers the error box as a user would and checks that the program
# then ends with that status, the error's number, 1 unless told
dismiss_error_box() {
    local box_window status=0 want=${1:-1}
    box_window=$(xdotool search --onlyvisible --name '^SaYaCoMaNYa$' | head -1)
    xdotool windowactivate --sync "$box_window" 2>/dev/null || true
    xdotool key Return
    wait_app 10 || status=$?
    check "dismissing it ends the program with status $want" equals "$status" "$want"
}

# Twips to pixels at the window's DPI, rounded like the program does: for the points of the
# suites' own; the design's rectangles are in pixels already.
px() { echo $((($1 * dpi + 720) / 1440)); }

click_at() {
    # Past the double-click time since the last click, so this is a click of its own.
    sleep 0.6
    xdotool mousemove $((origin_x + $1)) $((origin_y + $2)) click 1
}
# click_middle LEFT TOP WIDTH HEIGHT: the middle of a rectangle
click_middle() {
    # shellcheck disable=SC2046  # X and Y
    click_at $(middle_of "$@")
}

kaos=("${design_KaosB[@]}")
deprem=("${design_DepremB[@]}")
direnc=("${design_DirencB[@]}")
# The texts of the labels shown at start and of those hidden, sorted, each ended by |
texts_at_start() {
    local name text visible
    for name in "${design_titles[@]}" "${design_counts[@]}" "$design_credit"; do
        text="design_${name}_text"
        visible="design_${name}_visible"
        [ "${!visible}" != "$1" ] || echo "${!text}"
    done | sort | tr '\n' '|'
}
titles_and_credit=$(texts_at_start 1)
start_counts=$(texts_at_start 0)

# The labels as the probe reads them: label=VISIBLE,LEFT,TOP,RIGHT,BOTTOM,TEXT (client pixels)
labels() { run_probe window | grep '^label='; }
# shown_at LEFT TOP WIDTH HEIGHT: the text of the shown label on that rectangle
shown_at() {
    labels | awk -F, -v r="$1,$2,$(($1 + $3)),$(($2 + $4))" \
        '$1 == "label=1" && $2 "," $3 "," $4 "," $5 == r {print $6}'
}
# shown_texts, hidden_texts: the texts of the shown or hidden labels, sorted, each ended by |
texts_of() { labels | awk -F, -v v="label=$1" '$1 == v {print $6}' | sort | tr '\n' '|'; }
shown_texts() { texts_of 1; }
hidden_texts() { texts_of 0; }

# The probe's window stands in for the game: a window of the same Wine session that the player
# types into. Keys of X programs never reach Wine, so an X window cannot stand in.
holder_caption='sayac probe: holds the keyboard'
holder=""
# start_holder [--register-f2]: its window, shown and foreground; the keys it gets go to holder.log
start_holder() {
    # Emptied first, or a look before the holder runs reads the last one's "ready=1".
    : >"$work/holder.log"
    wine "$probe" hold 300 "$@" >>"$work/holder.log" 2>&1 &
    holder_pid=$!
    holder=$(wait_window 30 --name "^${holder_caption}\$")
    for _ in $(seq 100); do grep -q '^ready=1' "$work/holder.log" && break; sleep 0.05; done
}
stop_holder() {
    end_processes "$holder_pid"
    holder_pid=""
    # Its window goes a moment after it: until then the next holder's start would find that one,
    # which then vanishes under the checks.
    for _ in $(seq 100); do
        xwininfo -id "$holder" 2>/dev/null | grep -q IsViewable || break
        sleep 0.05
    done
}
# A program just started has the keyboard, ours too: the player then goes back to the game.
back_to_holder() {
    xdotool windowactivate --sync "$holder" 2>/dev/null || xdotool windowfocus --sync "$holder"
    sleep 0.3
}
# holder_has_keyboard: the foreground window for Windows, and the active one for the X side
holder_has_keyboard() {
    local foreground active
    foreground=$(run_probe foreground | sed -n 's/^foreground=//p')
    active=$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')
    equals "$foreground" "$holder_caption" && equals "$((active))" "$holder"
}
# what_holder_got FROM: what the holder printed from that line on, one line
what_holder_got() { tail -n +"$1" "$work/holder.log" | tr -d '\r' | tr '\n' ' '; }
holder_lines() { wc -l <"$work/holder.log"; }
# press CHORD: as xdotool types it, then time for the program to show what it did
press() {
    xdotool key "$1"
    sleep 0.4
}
