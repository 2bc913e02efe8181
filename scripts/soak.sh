#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# A soak of the real programs: each runs for MINUTES (default 10) on a private X display with
# openbox while random left clicks, 20 a second, land anywhere in its client area. Then it must
# still run with its window mapped, reach a known state by clicks (every panel stopped: three
# titles on black), start KAOS counting down, and close by its close button with status 0.
# Resident memory before and after the clicks and the click count are printed as figures.
#   scripts/soak.sh [linux|windows|both] [MINUTES]
# The clicks come from bash's RANDOM on a seed printed at the start; SAYAC_SOAK_SEED=N
# repeats them. SAYAC_SCREENSHOTS=DIR keeps the screenshots of the end state there.
# The Linux program runs with a fresh HOME and XDG_RUNTIME_DIR and a private PulseAudio
# server on a null sink, so its beeps go through the sound server as on a desktop; the Windows
# program runs under Wine in a fresh 32-bit prefix. Not part of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: scripts/soak.sh [linux|windows|both] [MINUTES]" >&2
    exit 2
}
which=${1:-both}
minutes=${2:-10}
case "$which" in linux | windows | both) ;; *) usage ;; esac
[[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]] || usage
seconds=$(awk -v m="$minutes" 'BEGIN {printf "%d", m * 60}')
[ "$seconds" -gt 0 ] || usage
seed=${SAYAC_SOAK_SEED:-$(($(date +%s%N) % 1000000))}
[[ "$seed" =~ ^[0-9]+$ ]] || usage

. scripts/lib/packages.sh
. scripts/lib/private_desktop.sh

run_packages=(xvfb openbox xdotool wmctrl imagemagick x11-utils tesseract-ocr)
case "$which" in
linux | both)
    run_packages+=("${SAYAC_QT_PACKAGES[@]}" pulseaudio pulseaudio-utils)
    ;;
esac
case "$which" in
windows | both)
    ensure_i386
    run_packages+=(g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32)
    ;;
esac
ensure_packages "${SAYAC_BUILD_PACKAGES[@]}" "${run_packages[@]}"

work=$(mktemp -d /tmp/sayac-soak.XXXXXX)
app_pid=""
wine_prefix=""
teardown() {
    end_processes "$app_pid" "$sayac_pulse_pid"
    if [ -n "$wine_prefix" ]; then
        WINEPREFIX="$wine_prefix" wineserver -k 2>/dev/null || true
        WINEPREFIX="$wine_prefix" wineserver -w 2>/dev/null || true
    fi
    stop_xsession
    rm -rf "$work"
}
trap teardown EXIT
trap 'exit 130' INT TERM HUP

# ---- the window, as both programs lay it out at 96 DPI
panels=()
panel_rects=()  # each "LEFT TOP WIDTH HEIGHT": the title's rectangle, which the count shares
for name in "${design_titles[@]}"; do
    text="design_${name}_text"
    rect="design_${name}[*]"
    panels+=("${!text}")
    panel_rects+=("${!rect}")
done
read -r -a kaos_title < <(middle_of "${design_KaosB[@]}")
# shellcheck disable=SC2054  # X,Y points
free_strips=(3,30 92,30 180,30 270,30 30,60 250,80 140,3 50,86)
black=0,0,0
light_blue=128,128,255

wid=""
origin_x=0
origin_y=0

# running PID: the process exists and has not ended (a child that ended stays a zombie until
# waited for).
running() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}
# memory PID: "VmRSS N kB  RssAnon N kB" with VmHWM appended when asked (memory PID hwm)
memory() {
    awk -v hwm="${2:-}" '/^VmRSS:/ {rss = $2} /^RssAnon:/ {anon = $2} /^VmHWM:/ {peak = $2}
        END {printf "VmRSS %d kB  RssAnon %d kB", rss, anon; if (hwm) printf "  VmHWM %d kB", peak}' \
        "/proc/$1/status" 2>/dev/null || echo "unreadable"
}
# The process whose window it is: under Wine the exe's own process, as the window says.
window_pid() { xdotool getwindowpid "$wid" 2>/dev/null || echo "$app_pid"; }

find_window() {
    wid=$(program_window 30 "$app_pid") || return 1
    read -r origin_x origin_y < <(xwininfo -id "$wid" |
        awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
    sleep 0.5  # let the window manager settle it
}

# shoot NAME: the client area as $work/NAME.png
shoot() { shoot_client "$1" "$origin_x" "$origin_y"; }
# panel_crop NAME I OUT: panel I's label rectangle from shot NAME
panel_crop() {
    # shellcheck disable=SC2086  # a rectangle: four numbers
    convert "$work/$1.png" -crop "$(crop_of ${panel_rects[$2]})" +repage "$3"
}
# same_panel A B I: panel I looks the same in shots A and B
same_panel() {
    panel_crop "$1" "$3" "$work/a.png"
    panel_crop "$2" "$3" "$work/b.png"
    [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" = 0 ]
}
# A panel shows its title when its corner is the title's light blue and it keeps still; a
# count shows on the window's background, and changes every second, as only a running
# countdown shows its count. shown_in A B I: "title" or "count", from two shots a second apart.
shown_in() {
    local left top
    read -r left top _ <<<"${panel_rects[$3]}"
    if colour_at "$1" "$light_blue" "$((left + 2)),$((top + 2))" 2>/dev/null && same_panel "$1" "$2" "$3"; then
        echo title
    else
        echo count
    fi
}
# two_shots A B: shots A and B 1.2 s apart, so that a running count ticks in between
two_shots() {
    shoot "$1"
    sleep 1.2
    shoot "$2"
}
click_at() {
    sleep 0.6  # past the double-click time since the last click, so this one counts on its own
    xdotool mousemove --window "$wid" "$1" "$2" click 1
}
click_panel() {
    # shellcheck disable=SC2046,SC2086  # X and Y, from a rectangle's four numbers
    click_at $(middle_of ${panel_rects[$1]})
}

# ---- the storm
clicks=0
storm_took=0
# storm: random clicks over the client area for $seconds, or until the program or its window is
# gone: one xdotool a second, 20 clicks 50 ms apart, the next second's starting on the second.
# The numbers are drawn here, never in a subshell (which reseeds RANDOM), so every program
# gets the same sequence.
storm() {
    local started second=0 args i rest
    RANDOM=$seed
    clicks=0
    started=$(date +%s.%N)
    while [ "$second" -lt "$seconds" ]; do
        if ! running "$app_pid"; then
            echo "  the program ended during the clicks, after $clicks of them"
            break
        fi
        args=()
        for ((i = 0; i < 20; i++)); do
            args+=(mousemove --window "$wid" $((RANDOM % design_client[0])) $((RANDOM % design_client[1])) click --delay 0 1)
            [ "$i" -eq 19 ] || args+=(sleep 0.05)
        done
        if ! xdotool "${args[@]}" 2>"$work/xdotool.log"; then
            echo "  xdotool failed after $clicks clicks: $(grep -m 1 . "$work/xdotool.log" || true)"
            break
        fi
        clicks=$((clicks + 20))
        second=$((second + 1))
        rest=$(awk -v s="$started" -v k="$second" -v now="$(date +%s.%N)" 'BEGIN {r = s + k - now; print (r > 0 ? r : 0)}')
        sleep "$rest"
    done
    storm_took=$(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN {printf "%.1f", e - s}')
}

# ---- the checks after it
# alive: the process runs, its window is mapped with its caption, and no other window of it
# (an error box) shows.
alive_checks() {
    check "alive: the process $app_pid still runs" running "$app_pid"
    check "alive: its window is still mapped" \
        contains "$(xwininfo -id "$wid" 2>&1 | grep 'Map State' || true)" IsViewable
    check "alive: its caption is still '$design_caption'" \
        equals "$(xdotool getwindowname "$wid" 2>/dev/null || true)" "$design_caption"
    local others=() w
    for w in $(xdotool search --onlyvisible --pid "$(window_pid)" 2>/dev/null || true); do
        [ "$w" = "$wid" ] || others+=("'$(xdotool getwindowname "$w" 2>/dev/null || true)'")
    done
    check "alive: no other window of it shows (${others[*]:-none})" test "${#others[@]}" -eq 0
}

# known_state: stops every panel that shows its count by a click on it, until all show their
# titles (three rounds at most), then checks that state.
consistent_checks() {
    local round i clicked
    for round in 1 2 3; do
        two_shots settle-a settle-b
        clicked=()
        for i in 0 1 2; do
            if [ "$(shown_in settle-a settle-b "$i")" = count ]; then
                click_panel "$i"
                clicked+=("${panels[$i]}")
            fi
        done
        [ "${#clicked[@]}" -gt 0 ] || break
        echo "  round $round: stopped ${clicked[*]} by a click on the count"
        sleep 0.5
    done
    two_shots known known-b
    keep_screenshot "$work/known.png" "soak-$1-known.png"
    for i in 0 1 2; do
        check "consistent: ${panels[$i]} shows its title" equals "$(shown_in known known-b "$i")" title
    done
    check "consistent: the background is black" colour_at known "$black" "${free_strips[@]}"

    click_at "${kaos_title[@]}"
    local clicked_at first later
    clicked_at=$(date +%s.%N)
    sleep 0.3
    shoot kaos-first
    first=$(ocr kaos-first "${design_KaosD[@]}")
    sleep "$(awk -v c="$clicked_at" -v now="$(date +%s.%N)" 'BEGIN {r = c + 2.4 - now; print (r > 0 ? r : 0)}')"
    shoot kaos-later
    keep_screenshot "$work/kaos-later.png" "soak-$1-kaos.png"
    later=$(ocr kaos-later "${design_KaosD[@]}")
    check "consistent: a click on KAOS shows its count (read '$first' 0.3 s after it)" \
        between "${first:-0}" 43 44
    check "consistent: and it counts down (read '$later' 2.4 s after it)" \
        between "${later:-0}" $((${first:-0} - 3)) $((${first:-0} - 1))
}

# closing_checks: the close button's WM_DELETE_WINDOW ends the process, with status 0.
closing_checks() {
    local status=0 tenths=0
    wmctrl -i -c "$wid" || true
    while running "$app_pid" && [ "$tenths" -lt 50 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    if running "$app_pid"; then
        fail "closing: the process ends within 5 s of the close button"
        return
    fi
    wait "$app_pid" || status=$?
    app_pid=""
    pass "closing: the process ended $(awk -v t="$tenths" 'BEGIN {printf "%.1f", t / 10}') s after the close button"
    check "closing: with status 0 (got $status)" equals "$status" 0
}

# soak NAME: the storm and the checks on a program started by start_NAME
soak() {
    local name=$1 failed_before=$sayac_failures pid i
    echo "==> soak $name: $minutes minute(s), seed $seed"
    start_xsession 1280x800x24
    "start_$name"
    find_window || { fail "$name: its window maps"; return; }

    # All three started and the monitor with them (it runs while KAOS and DEPREM do).
    for i in 0 1 2; do click_panel "$i"; done
    two_shots begun begun-b
    local begun=()
    for i in 0 1 2; do begun+=("$(shown_in begun begun-b "$i")"); done
    check "the first clicks start all three (${begun[*]})" equals "${begun[*]}" "count count count"
    check "and the monitor: the background is light blue" colour_at begun "$light_blue" "${free_strips[@]}"
    pid=$(window_pid)
    local memory_start
    memory_start=$(memory "$pid")

    storm

    local memory_end
    memory_end=$(memory "$pid" hwm)
    echo "  figure clicks: $clicks in $storm_took s ($(awk -v c="$clicks" -v s="$storm_took" \
        'BEGIN {printf "%.1f", (s > 0) ? c / s : 0}') a second), seed $seed"
    echo "  figure memory of process $pid at start: $memory_start"
    echo "  figure memory of process $pid at end:   $memory_end"

    alive_checks
    if running "$app_pid"; then
        sleep 1
        consistent_checks "$name"
        closing_checks
    else
        fail "consistent: not checked, the program is gone"
        fail "closing: not checked, the program is gone"
        local status=0
        wait "$app_pid" || status=$?
        echo "       it had ended with status $status"
        app_pid=""
    fi
    end_processes "$app_pid"
    app_pid=""
    echo "==> soak $name: $((sayac_failures - failed_before)) check(s) failed"
}

# ---- the programs
start_linux() {
    export HOME="$work/linux-home" XDG_RUNTIME_DIR="$work/linux-runtime"
    mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"
    start_sound_server soak "$work/pulse.log" >/dev/null || true
    build/linux/app/qt/sayacomanya >"$work/linux.log" 2>&1 &
    app_pid=$!
}
stop_linux() {
    end_processes "$sayac_pulse_pid"
    sayac_pulse_pid=""
}

start_windows() {
    export HOME="$work/windows-home" WINEPREFIX="$work/wine-prefix" WINEARCH=win32 WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -m 700 "$HOME"
    wine_prefix=$WINEPREFIX
    echo "  preparing a fresh Wine prefix"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    wine build/windows/app/win32/SaYaCoMaNYa_v1.0.exe >"$work/windows.log" 2>&1 &
    app_pid=$!
}
stop_windows() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    wine_prefix=""
}

build() {  # build PRESET
    echo "==> building: cmake --workflow --preset $1"
    cmake --workflow --preset "$1" >"$work/build-$1.log" 2>&1 || {
        tail -n 40 "$work/build-$1.log" >&2
        exit 1
    }
}

echo "==> soak: $which, $minutes minute(s) each, seed $seed (SAYAC_SOAK_SEED=$seed repeats the clicks)"
case "$which" in linux | both) build linux-program ;; esac
case "$which" in windows | both) build windows-program ;; esac
for name in linux windows; do
    if [ "$which" = both ] || [ "$which" = "$name" ]; then
        soak "$name"
        "stop_$name"
        stop_xsession
    fi
done
finish_checks soak
