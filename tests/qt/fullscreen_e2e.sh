#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# The real program beside a game that runs fullscreen and has the keyboard, under several window
# managers at once, each on a private X display with its own HOME: the window stays on screen over
# the game (as an override-redirect twin while the game is fullscreen and active, the managed
# window otherwise), never takes the keyboard, moves by its background there and by its title bar
# otherwise, and closes from its menu; it follows the active window after the root and none were
# named, and leaves above it an unmanaged window that raises itself over every window. Without a
# window manager (none), a stand-in plays the window manager's part in a fullscreen toggle in
# marco's order, with a pause before the game's own window is resized: the twin shows once it is.
#   tests/qt/fullscreen_e2e.sh BUILD_DIR [WM...]    WM: openbox fluxbox icewm none (the default),
#                                                  metacity, marco, xfwm4
# Prints each window manager's checks, then a table of them all. With SAYAC_SCREENSHOTS=DIR it
# keeps linux-over-fullscreen.png there, from the first window manager; with SAYAC_KEEP=1 it
# leaves its folder in /tmp (each window manager's logs and screenshots) for a look afterwards.
# Needs xvfb, the window managers, x11-utils xdotool imagemagick tesseract-ocr.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:?build directory}")
shift
program="$build/app/qt/sayacomanya"
game_tool="$build/tests/qt/stand_in_game"
root_active="$build/tests/qt/root_active"
rival_tool="$build/tests/qt/stacking_rival"
two_step_tool="$build/tests/qt/two_step_fullscreen"
[ "$#" -gt 0 ] || set -- openbox fluxbox icewm none

. scripts/lib/xsession.sh
. scripts/lib/checks.sh
. scripts/lib/design.sh

work=$(mktemp -d -t sayac-fullscreen.XXXXXX)
runs=()
trap 'end_processes "${runs[@]}"; [ -n "${SAYAC_KEEP:-}" ] || rm -rf "$work"' EXIT

# shellcheck disable=SC2054  # X,Y points
free_strips=(3,30 92,30 180,30 270,30 30,60 250,80 140,3 50,86)
# shellcheck disable=SC2054
title_corners=(10,10 98,10 186,10)
black=0,0,0
light_blue=128,128,255

# ---- helpers for run_wm
# verify CHECK COMMAND...: a check of the current form, also kept for the table.
verify() {
    local what=$1
    shift
    if "$@"; then
        pass "$form: $what"
        echo "$form|$what|ok" >>"$results"
    else
        fail "$form: $what"
        echo "$form|$what|FAIL" >>"$results"
        return 1
    fi
}
# window_info W: xwininfo of a window; nothing for no window (xwininfo would wait for a click).
window_info() {
    [ "$((${1:-0}))" -ne 0 ] || { echo "       no window" >&2; return 1; }
    xwininfo -id "$1"
}

# start_game [--raise-every-second]: returns once it is fullscreen and focused; its window is
# $game, its process $game_pid, the time it was ready $game_ready.
# launch_tool LOG COMMAND...: starts one of the suite's X tools in the background, its output to
# LOG, and waits up to 5 s for its "ready WINDOW" line; sets tool_pid, and tool_window (empty
# when none came).
launch_tool() {
    local log=$1
    shift
    # Emptied first: the tool's own redirection happens only once its process runs, and a look
    # before that read the last tool's "ready" line from the same log.
    : >"$log"
    "$@" >>"$log" 2>&1 &
    tool_pid=$!
    pids+=("$tool_pid")
    tool_window=""
    for _ in $(seq 100); do
        tool_window=$(awk '/^ready / {print $2}' "$log")
        [ -n "$tool_window" ] && break
        kill -0 "$tool_pid" 2>/dev/null || break
        sleep 0.05
    done
}

start_game() {
    launch_tool "$dir/game.log" "$game_tool" "$@"
    game_pid=$tool_pid game=$tool_window
    game_ready=$(date +%s.%N)
    [ -n "$game" ] || { cat "$dir/game.log" >&2; game=0; return 1; }
}
game_has_keyboard() { equals "$(active_window)" "$game" && equals "$(xdotool getwindowfocus)" "$game"; }
game_fullscreen() { contains "$(xprop -id "$game" _NET_WM_STATE)" _NET_WM_STATE_FULLSCREEN; }
game_fullscreen_with_keyboard() { game_fullscreen && game_has_keyboard; }

start_program() {
    "$program" "$@" >"$dir/program.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    program_window 10 "$app_pid" >/dev/null || { cat "$dir/program.log" >&2; exit 1; }
}
# Our windows with the caption: all of them, or the mapped ones.
ours() { xdotool search --all "$@" --pid "$app_pid" --name "^${design_caption}\$" 2>/dev/null || true; }
# wid: the one mapped window of ours, once there is exactly one (both or none may be mapped
# for a moment while the form changes).
wid() {
    local found
    for _ in $(seq 20); do
        found=$(ours --onlyvisible)
        if [ "$(wc -w <<<"$found")" -eq 1 ]; then
            echo "$found"
            return 0
        fi
        sleep 0.05
    done
    echo "       mapped windows of ours: ${found:-none}" >&2
    echo "${found%% *}"
}
override_redirect() { window_info "$1" | grep -q 'Override Redirect State: yes'; }
form_of() { if override_redirect "$1"; then echo overlay; else echo managed; fi; }
# is_form FORM: the mapped window of ours takes that form within a second.
is_form() {
    local w
    for _ in $(seq 20); do
        w=$(ours --onlyvisible)
        [ "$(wc -w <<<"$w")" -eq 1 ] && [ "$(form_of "$w")" = "$1" ] && return 0
        sleep 0.05
    done
    echo "       mapped windows of ours: ${w:-none}, $(for x in $w; do form_of "$x"; done | tr '\n' ' ')" >&2
    return 1
}
origin() {
    window_info "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x "," y}'
}
size_of() { window_info "$1" | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w "x" h}'; }
above() { contains "$(xprop -id "$1" _NET_WM_STATE)" _NET_WM_STATE_ABOVE; }
title_bar() { [ "$(xprop -id "$1" _NET_FRAME_EXTENTS | awk -F'[=,] *' '{print $4}')" -gt 0 ] 2>/dev/null; }
managed_above() { equals "$(form_of "$1")" managed && above "$1" && title_bar "$1"; }

# shoot NAME: the client area of the mapped window of ours, cut from a screenshot of the
# screen, and the colours at the points of $free_strips and $title_corners in $colours.
shoot() {
    local w at format="" point
    w=$(wid)
    at=$(origin "$w")
    import -window root "$dir/root.png"
    convert "$dir/root.png" -crop "${design_client[0]}x${design_client[1]}+${at%,*}+${at#*,}" +repage "$dir/$1.png"
    for point in "${free_strips[@]}" "${title_corners[@]}"; do
        format+="%[fx:int(255*p{$point}.r)],%[fx:int(255*p{$point}.g)],%[fx:int(255*p{$point}.b)] "
    done
    read -ra colours < <(convert "$dir/$1.png" -format "$format" info:)
}
# layout_in NAME: the free strips are black and the titles light blue (a stopped window);
# the game is pure green wherever it covers ours.
layout_in() {
    local i want got=() wanted=()
    shoot "$1"
    for i in "${!colours[@]}"; do
        want=$black
        [ "$i" -ge "${#free_strips[@]}" ] && want=$light_blue
        got+=("${colours[$i]}")
        wanted+=("$want")
    done
    [ "${got[*]}" = "${wanted[*]}" ] && return 0
    echo "       $1: ${got[*]}, want ${wanted[*]}" >&2
    return 1
}
# on_screen NAME: layout_in, allowing the program a moment to follow a change.
on_screen() {
    for _ in 1 2 3 4; do layout_in "$1" 2>/dev/null && return 0; sleep 0.1; done
    layout_in "$1"
}
# kaos_counts: KAOS shows a count (cyan digits) where its title was.
kaos_counts() {
    local cyan
    shoot kaos
    cyan=$(convert "$dir/kaos.png" -crop "${design_KaosD[2]}x${design_KaosD[3]}+${design_KaosD[0]}+${design_KaosD[1]}" +repage -fx 'r<0.2 && g>0.8 && b>0.8 ? 1 : 0' -format '%[fx:mean]' info:)
    awk "BEGIN {exit !($cyan > 0.02)}" || { echo "       cyan in KAOS's place: $cyan" >&2; return 1; }
}
# stacked_over W OTHER: W is higher than OTHER among the root's children (xwininfo lists the top
# first).
stacked_over() {
    local order
    order=$(xwininfo -root -children | awk '/^     0x/ {print $1}')
    [ "$(grep -n -m1 -x -e "$(printf '0x%x' "$(($1))")" -e "$(printf '0x%x' "$(($2))")" <<<"$order" | cut -d: -f2)" = \
        "$(printf '0x%x' "$(($1))")" ] || { echo "       $(printf '0x%x' "$(($2))") is above $(printf '0x%x' "$(($1))")" >&2; return 1; }
}
# frame_of W: the child of the root that holds W (its frame, or W itself when unmanaged).
frame_of() {
    local w=$1 parent root
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    while parent=$(xwininfo -tree -id "$w" | awk '/Parent window id:/ {print $4}') && [ "$((parent))" -ne "$((root))" ]; do
        w=$parent
    done
    echo "$w"
}
# comes_to W X,Y: W's origin is that within 2 s (the window manager may take a moment to settle).
comes_to() {
    for _ in $(seq 20); do
        [ "$(origin "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    equals "$(origin "$1")" "$2"
}
activate() { timeout 3 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true; }
# drag DX DY: presses on the background of the mapped window of ours and moves the pointer
# by that much in steps; the origin must move exactly so.
# drag DX DY title: the same from the middle of the title bar; the window moves that way.
drag() {
    local w before after
    w=$(wid)
    before=$(origin "$w")
    if [ "${3:-}" = title ]; then
        xdotool mousemove $((${before%,*} + 140)) \
            $((${before#*,} - $(xprop -id "$w" _NET_FRAME_EXTENTS | awk -F'[=,] *' '{print $4}') / 2)) mousedown 1
    else
        xdotool mousemove --window "$w" 140 3 mousedown 1
    fi
    sleep 0.1
    for _ in 1 2 3 4 5; do
        xdotool mousemove_relative -- $(($1 / 5)) $(($2 / 5))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.3
    after=$(origin "$(wid)")
    local moved="$((${after%,*} - ${before%,*})),$((${after#*,} - ${before#*,}))"
    # The window manager's own move may keep a threshold of its own (fluxbox's does).
    if [ "${3:-}" = title ]; then
        awk -F, -v dx="$1" -v dy="$2" -v m="$moved" 'BEGIN {split(m, got, ","); exit !(got[1] * dx > 0 && got[2] * dy > 0)}' ||
            { echo "       moved $moved for $1,$2" >&2; return 1; }
    else
        equals "$moved" "$1,$2"
    fi
}
# open_menu: the popup menu of ours that is open, if any: a mapped override-redirect window
# other than the twin.
open_menu() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$app_pid" --class '^sayacomanya$' 2>/dev/null || true); do
        if override_redirect "$w" && ! xprop -id "$w" WM_NAME | grep -qF "\"$design_caption\""; then
            echo "$w"
            return 0
        fi
    done
    return 1
}
# right_click: opens the menu on the background; it is in $menu.
right_click() {
    xdotool mousemove --window "$(wid)" 250 80 click 3
    for _ in $(seq 20); do menu=$(open_menu) && return 0; sleep 0.05; done
    echo "       no popup menu of ours" >&2
    return 1
}
menu_reads_kapat() {
    local geometry read
    geometry=$(size_of "$menu")+$(origin "$menu" | tr , +)
    import -window root "$dir/root.png"
    # Without its frame, dark on white and large, one line.
    convert "$dir/root.png" -crop "$geometry" +repage -shave 2x2 -colorspace Gray -resize 400% -threshold 60% \
        -bordercolor white -border 20 "$dir/menu.png"
    read=$(tesseract "$dir/menu.png" - --psm 7 2>/dev/null | tr -d '\n')
    contains "$read" Kapat
}
click_kapat() {
    local at
    at=$(origin "$menu")
    read -r width height < <(size_of "$menu" | tr x ' ')
    xdotool mousemove $((${at%,*} + width / 2)) $((${at#*,} + height / 2)) click 1
}
twin_is_ours() {
    equals "$(xprop -id "$1" WM_NAME _NET_WM_NAME WM_CLASS | cut -d' ' -f3-)" \
        "$(printf '"%s"\n"%s"\n"sayacomanya", "sayacomanya"' "$design_caption" "$design_caption")" &&
        equals "$(size_of "$1")" "${design_client[0]}x${design_client[1]}"
}
active_window() { echo $(($(xprop -root _NET_ACTIVE_WINDOW | awk '{print $5}' | tr -d ,))); }
third_has_keyboard() { equals "$(active_window)" "$((third))"; }
no_menu() { ! open_menu >/dev/null; }
demands_no_attention() {
    local w
    for w in $(ours); do
        if xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION; then
            echo "       $w is marked _NET_WM_STATE_DEMANDS_ATTENTION" >&2
            return 1
        fi
    done
}

# ---- without a window manager: two_step_fullscreen's game, the active window from the start, is
# made fullscreen and windowed again in the window manager's steps: its state and its frame, then
# after a pause its own window. Looked at between the steps it is fullscreen but small, in a
# corner away from the window.
run_two_step() {
    echo "==> none: a fullscreen toggle whose last step, the game's own window, comes a moment later"
    launch_tool "$dir/game.log" "$two_step_tool"
    game_pid=$tool_pid game=$tool_window
    form=managed
    start_program
    verify "managed beside the windowed game" is_form managed
    local at
    at=$(origin "$(wid)")
    verify "away from the game's frame at the top left" test "${at%,*}" -gt "$((1280 / 4 + 26))"
    for round in 1 2; do
        steps_done fullscreen "$round" -USR2
        form=overlay
        verify "the twin once the game's own window is fullscreen ($round)" is_form overlay
        verify "on screen over the game ($round)" on_screen "two-step-$round"
        steps_done windowed "$round" -USR1
        form=managed
        verify "managed once the game is windowed again ($round)" is_form managed
    done
}
# steps_done WORD N SIGNAL: two_step_fullscreen takes its steps; returns once it has said WORD N
# times (after its last step).
steps_done() {
    kill "$3" "$game_pid"
    for _ in $(seq 60); do
        [ "$(grep -cx "$1" "$dir/game.log")" -ge "$2" ] && return 0
        sleep 0.05
    done
}

# ---- one window manager's run, in a subshell of its own: run_wm WM FIRST_WM. $dir holds its
# files, $results its table rows (form|check|ok or FAIL).
run_wm() {
    set +e  # verify fails as a check does, and the run goes on
    wm=$1 dir="$work/$1" results="$work/$1.results"
    mkdir -p "$dir/home" "$dir/tmp" && mkdir -m 700 "$dir/runtime"
    export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" TMPDIR="$dir/tmp"
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
    pids=()
    trap 'end_processes "${pids[@]}"; stop_xsession' EXIT
    start_xsession 1280x800x24 "$wm" || exit 1
    if [ "$wm" = none ]; then
        run_two_step
        finish_checks "fullscreen $wm"
        return
    fi

    echo "==> $wm: the program first, then the game"
    form=managed
    start_program
    w=$(wid)
    verify "above, with its title bar, before the game" managed_above "$w"
    verify "on screen before the game" on_screen before
    managed_at=$(origin "$w")
    form=game
    start_game
    verify "fullscreen with the keyboard" game_fullscreen_with_keyboard
    form=overlay
    verify "an override-redirect twin, the managed window withdrawn" is_form overlay
    verify "on screen, program started before the game" on_screen overlay
    if [ "$wm" = "$2" ]; then
        at=$(origin "$(wid)")
        convert "$dir/root.png" -crop "306x120+$((${at%,*} - 16))+$((${at#*,} - 16))" +repage "$dir/over.png"
        keep_screenshot "$dir/over.png" linux-over-fullscreen.png
    fi
    w=$(wid)
    verify "at the managed window's place" equals "$(origin "$w")" "$managed_at"
    verify "caption, class and ${design_client[0]}x${design_client[1]} client area" twin_is_ours "$w"
    verify "the game keeps the keyboard" game_has_keyboard

    xdotool mousemove --window "$w" 48 32 click 1
    sleep 0.3
    verify "a click on KAOS starts it" kaos_counts
    verify "the game keeps the keyboard after the click" game_has_keyboard
    xdotool mousemove --window "$(wid)" 48 32 click 1
    verify "on screen after a click on KAOS and one on its count" on_screen clicked

    activate "$game"
    xdotool windowraise "$game"
    verify "on screen after the game is activated and raised" on_screen raised
    # Its frame raised above every window, as a window manager may do; fluxbox's and icewm's
    # frames are override-redirect, so the raise goes through at once. Checked before the
    # program's once-a-second look.
    frame=$(frame_of "$game")
    for _ in 1 2; do
        xdotool windowraise "$frame"
        sleep 0.1
        verify "above the game's frame 0.1 s after the frame is raised above everything" stacked_over "$(wid)" "$frame"
    done
    verify "on screen after the game's frame is raised above everything" on_screen frame-raised

    xmessage -name third -geometry 300x100+100+100 "a third window" >/dev/null 2>&1 &
    third_pid=$!
    pids+=("$third_pid")
    third=$(wait_window 5 --classname '^third$' || echo 0)
    activate "$third"
    form=managed
    verify "a third window has the keyboard" third_has_keyboard
    verify "managed while a third window has the keyboard" is_form managed
    verify "on screen while a third window has the keyboard" on_screen third
    activate "$game"
    form=overlay
    verify "the game has the keyboard again" game_has_keyboard
    verify "the twin again" is_form overlay
    verify "on screen after the keyboard is back with the game" on_screen back
    end_processes "$third_pid"

    verify "a drag of its background moves it by the pointer's offset" drag -100 -50
    verify "the game keeps the keyboard after the drag" game_has_keyboard
    twin_at=$(origin "$(wid)")

    kill -USR1 "$game_pid"
    form=managed
    verify "the game left fullscreen: back as the managed window" is_form managed
    w=$(wid)
    verify "above, with its title bar, after the game left fullscreen" managed_above "$w"
    verify "where the twin was" equals "$(origin "$w")" "$twin_at"
    verify "on screen after the game left fullscreen" on_screen windowed
    verify "a drag of its title bar moves it by the pointer's offset" drag -60 40 title
    verify "the game keeps the keyboard after the drag" game_has_keyboard
    if verify "a right-click opens the menu" right_click; then
        xdotool key Escape
        sleep 0.2
        verify "Escape closes it" no_menu
    fi

    kill -USR2 "$game_pid"
    form=overlay
    verify "the game back in fullscreen: the twin again" is_form overlay
    verify "on screen after the game is back in fullscreen" on_screen fullscreen-again
    if verify "a right-click opens the menu" right_click; then
        verify "which reads Kapat" menu_reads_kapat
        click_kapat
        verify "Kapat ends the program with status 0" ends_with_status_0 "$app_pid"
    else
        verify "Kapat ends the program with status 0" false
    fi
    form=game
    verify "keeps the keyboard after the program is gone" game_has_keyboard
    end_processes "$app_pid"

    echo "==> $wm: the game first, then the program"
    start_program
    form=overlay
    verify "on screen, program started after the game" on_screen after
    verify "an override-redirect twin, program started after the game" is_form overlay
    verify "not marked _NET_WM_STATE_DEMANDS_ATTENTION" demands_no_attention
    verify "the game keeps the keyboard at our start" game_has_keyboard
    twin_at=$(origin "$(wid)")
    end_processes "$game_pid"
    form=managed
    verify "the game closed: back as the managed window" is_form managed
    w=$(wid)
    verify "above, with its title bar, after the game closed" managed_above "$w"
    verify "where the twin was, after the game closed" equals "$(origin "$w")" "$twin_at"
    verify "on screen after the game closed" on_screen closed

    echo "==> $wm: a game that raises itself every second"
    form=game
    start_game --raise-every-second
    verify "raising itself: fullscreen with the keyboard" game_fullscreen_with_keyboard
    form=overlay
    # Half-way between its raises, so a screenshot never falls between one and our answer.
    for at in 1.5 2.5; do
        sleep "$(awk "BEGIN {r = $game_ready + $at - $(date +%s.%N); print (r > 0 ? r : 0)}")"
        verify "on screen ${at} s after the start of a game that raises itself" on_screen "raising-$at"
    done
    form=game
    verify "raising itself: keeps the keyboard" game_has_keyboard
    end_processes "$game_pid"

    form=managed
    verify "managed after the game closed" is_form managed

    echo "==> $wm: an unmanaged window with a window inside that raises itself over every window"
    form=game
    start_game
    form=overlay
    verify "the twin over a game again" is_form overlay
    # Three seconds of it, a second's grace, then two seconds of counting.
    launch_tool "$dir/rival.log" "$rival_tool" 3 2
    rival_pid=$tool_pid rival=$tool_window
    verify "on screen beside the neighbour" on_screen rival
    verify "the neighbour is left above the twin" stacked_over "${rival:-0}" "$(wid)"
    wait "$rival_pid"
    read -r _ war_raises rival_raises < <(grep '^war ' "$dir/rival.log")
    read -r _ quiet_raises < <(grep '^quiet ' "$dir/rival.log")
    echo "       raised over the neighbour ${war_raises:-?} times while it raised itself ${rival_raises:-?} times, ${quiet_raises:-?} after"
    verify "raised over the neighbour at most $((3 * 10)) times in its 3 s" test "${war_raises:-99999}" -le 30
    verify "not raised over the neighbour from a second after it stopped" equals "${quiet_raises:-?}" 0
    verify "on screen after the neighbour stopped" on_screen rival-stopped
    end_processes "$game_pid"

    echo "==> $wm: the root named the active window, then none, then a game"
    form=managed
    verify "managed after that game closed" is_form managed
    "$root_active" root && sleep 0.2 && "$root_active" none && sleep 0.2
    start_game
    form=overlay
    verify "the twin over a game made active after the root and none were" is_form overlay
    verify "on screen over the game made active after the root and none were" on_screen after-root

    # Back at the twin's place however the window manager reads the first place asked for, which
    # openbox and icewm read otherwise once the hotkeys are taken.
    for options in "" --hotkeys; do
        echo "==> $wm: started over the game${options:+ with $options}, the game leaves fullscreen and comes back"
        end_processes "$app_pid"
        start_program $options
        form=overlay
        verify "the twin at the start over the game${options:+ with $options}" is_form overlay
        twin_at=$(origin "$(wid)")
        kill -USR1 "$game_pid"
        form=managed
        verify "managed once the game left fullscreen${options:+, started with $options}" is_form managed
        verify "where the twin was${options:+, started with $options}" comes_to "$(wid)" "$twin_at"
        kill -USR2 "$game_pid"
        form=overlay
        verify "the twin again once the game is back in fullscreen${options:+, started with $options}" is_form overlay
        verify "the twin at the same place${options:+, started with $options}" comes_to "$(wid)" "$twin_at"
    done

    # A player that toggles its own fullscreen state through the window manager, twice, with the
    # program started over it: mpv and its f key where mpv is installed, the stand-in game and
    # its signals otherwise.
    end_processes "$app_pid" "$game_pid"
    if command -v mpv >/dev/null; then
        player=mpv
        mpv --no-config --no-audio --fs --loop=inf "av://lavfi:color=c=green:s=640x480:r=60" >"$dir/mpv.log" 2>&1 &
        game_pid=$!
        pids+=("$game_pid")
        game=$(wait_window 10 --pid "$game_pid" || echo 0)
        for _ in $(seq 40); do game_fullscreen && break; sleep 0.05; done
        toggle() { xdotool key --window "$game" f; }
    else
        player="the stand-in game"
        form=game
        start_game
        toggle() { if game_fullscreen; then kill -USR1 "$game_pid"; else kill -USR2 "$game_pid"; fi; }
    fi
    echo "==> $wm: $player toggles its fullscreen state twice, the program started over it"
    form=game
    verify "$player fullscreen with the keyboard" game_fullscreen_with_keyboard
    start_program
    form=overlay
    verify "the twin over $player" is_form overlay
    for round in 1 2; do
        toggle
        form=managed
        verify "managed once $player left fullscreen ($round)" is_form managed
        verify "above $player, with its title bar ($round)" managed_above "$(wid)"
        verify "stacked over $player ($round)" stacked_over "$(frame_of "$(wid)")" "$(frame_of "$game")"
        toggle
        form=overlay
        verify "the twin once $player is back in fullscreen ($round)" is_form overlay
        verify "on screen over $player ($round)" on_screen "player-$round"
    done
    finish_checks "fullscreen $wm"
}

echo "==> fullscreen: the program over a fullscreen game under $*"
started=$(date +%s.%N)
wms=("$@")
for wm in "${wms[@]}"; do
    (run_wm "$wm" "$1") >"$work/$wm.log" 2>&1 &
    runs+=($!)
done
status=0
for i in "${!wms[@]}"; do
    wait "${runs[$i]}" || status=1
    sed "s/^/${wms[$i]}  /" "$work/${wms[$i]}.log"
done
runs=()

# The table: a row for each check, a column for each window manager.
echo "==> fullscreen: the checks by window manager, $(awk "BEGIN {printf \"%.0f\", $(date +%s.%N) - $started}") s in all"
tables=()
for wm in "${wms[@]}"; do
    touch "$work/$wm.results"
    tables+=("$work/$wm.results")
done
awk -F'|' -v names="$*" '
    FNR == 1 { column++ }
    { key = $1 "|" $2; if (!(key in row)) { row[key] = ++rows; keys[rows] = key }
      cell[column, key] = $3 }
    END {
        split(names, name, " ")
        line = sprintf("%-8s %-66s", "form", "check")
        for (c = 1; c <= column; c++) line = line sprintf(" %-9s", name[c])
        print line
        for (r = 1; r <= rows; r++) {
            split(keys[r], part, "|")
            line = sprintf("%-8s %-66s", part[1], part[2])
            for (c = 1; c <= column; c++)
                line = line sprintf(" %-9s", ((c, keys[r]) in cell) ? cell[c, keys[r]] : "-")
            print line
        }
    }' "${tables[@]}"
[ "$status" -eq 0 ]  # the status of the suite
