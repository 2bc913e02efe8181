#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# The real program in odd sessions, on a private X display whose screen xrandr can resize, with
# openbox: Qt's own switches on the command line, no session bus, the screen shrinking under
# the window and growing back (also over a fullscreen game), and the X server going away.
#   tests/qt/session_e2e.sh BUILD_DIR
# Needs tigervnc-standalone-server openbox x11-utils x11-xserver-utils xdotool wmctrl strace dbus-daemon
# dbus-bin.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:?build directory}")
program="$build/app/qt/sayacomanya"

. scripts/lib/xsession.sh
. scripts/lib/checks.sh
. scripts/lib/design.sh
. scripts/lib/screen.sh

work=$(mktemp -d /tmp/sayac-sessions.XXXXXX)
app_pid=""
bus_pid=""
game_pid=""
pids_of_sessions=()
servers=()
teardown() {
    end_processes "$app_pid" "$bus_pid" "$game_pid" "${pids_of_sessions[@]}" "${servers[@]}"
    stop_xsession
    rm -rf "$work"
}
trap teardown EXIT

export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"
SAYAC_RESIZABLE_SCREEN=1 start_xsession 1280x1024x24

wid=""
start_program() {  # start_program [ENV...] -- [ARGUMENTS...]
    local environment=()
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    env "${environment[@]}" "$program" "$@" >"$work/program.log" 2>&1 &
    app_pid=$!
    if ! wid=$(program_window 10 "$app_pid"); then
        echo "       the window did not map: $(head -c 300 "$work/program.log")" >&2
        end_processes "$app_pid"
        app_pid=""
        return 1
    fi
    sleep 0.3  # let the window manager settle it
}
# close_program: as the window manager's close button does; the status is in $app_status.
close_program() {
    wmctrl -i -c "$wid"
    app_status=0
    wait "$app_pid" || app_status=$?
    app_pid=""
}
# The window as the screen shows it: "LEFT TOP RIGHT BOTTOM" of its frame, and the client's size.
frame() {
    local x y extents
    read -r x y < <(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                                              END {print x, y}')
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r left right top bottom <<<"$extents"
    echo "$((x - left)) $((y - top)) $((x + design_client[0] + right)) $((y + design_client[1] + bottom))"
}
client_size() { xwininfo -id "$wid" | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w "x" h}'; }
caption() { xprop -id "$wid" _NET_WM_NAME | sed 's/^[^=]*= //'; }

echo "==> sessions: Qt's own switches change nothing"
start_program -- || exit 1
plain_place=$(frame)
close_program
for switches in "-display :99999" "-platform garbage" "-qwindowtitle EVIL" "-qwindowgeometry 100x50+10+10"; do
    # shellcheck disable=SC2086  # a switch and its value
    start_program -- $switches || { fail "$switches: the window shows"; continue; }
    seen="$(caption) $(client_size) at $(frame)"
    close_program
    check "$switches: caption, size and place as without it ($seen), status 0 (got $app_status)" \
        equals "$seen $app_status" "\"$design_caption\" ${design_client[0]}x${design_client[1]} at $plain_place 0"
done

echo "==> sessions: no session bus"
# Every process the program starts shows as an execve in the trace; a dbus-launch on PATH would
# also leave its mark. The program's own home must stay empty.
note_stale_font_cache "$work"
mkdir -p "$work/bin" "$work/fresh-home"
printf '#!/bin/sh\ntouch "%s"\nexit 1\n' "$work/launched" >"$work/bin/dbus-launch"
chmod +x "$work/bin/dbus-launch"
env -u DBUS_SESSION_BUS_ADDRESS HOME="$work/fresh-home" PATH="$work/bin:$PATH" \
    strace -f -qq -e trace=execve -o "$work/execve.log" "$program" >"$work/program.log" 2>&1 &
app_pid=$!
wid=$(program_window 10) || { echo "the window did not map under strace"; exit 1; }
sleep 1
close_program
started=$(grep -c 'execve(' "$work/execve.log" || true)
check "it starts no process: one execve, its own (got $started)" equals "$started" 1
check "no dbus-launch was run" test ! -e "$work/launched"
check "its home stays empty" equals "$(home_listing "$work/fresh-home")" ""
# With a bus, the program still joins it, as accessibility needs.
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
bus_pid=$!
for _ in $(seq 50); do [ -s "$work/bus" ] && break; sleep 0.1; done
bus=$(head -1 "$work/bus")
start_program DBUS_SESSION_BUS_ADDRESS="$bus" -- || exit 1
on_bus() {
    local name
    for name in $(DBUS_SESSION_BUS_ADDRESS=$bus dbus-send --session --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.ListNames | grep -o '":[0-9.]*"' | tr -d '"'); do
        DBUS_SESSION_BUS_ADDRESS=$bus dbus-send --session --print-reply --dest=org.freedesktop.DBus \
            /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
            grep -qw "uint32 $app_pid" && return 0
    done
    return 1
}
check "with a session bus, it is connected to it" on_bus
close_program
end_processes "$bus_pid"
bus_pid=""

echo "==> sessions: nothing written, with or without XDG_RUNTIME_DIR and a sound server"
# Four fresh sessions side by side, each with its own home, temporary and runtime folders: the
# program runs under strace to DEPREM's first beep and its end. Every call that makes a file, a
# folder or a link shows in the trace, and the folders must stay as they were before it started.
# Where a sound server is, it must hear the beep; in the session without XDG_RUNTIME_DIR the
# server keeps its socket where libpulse then looks, a folder in the home linked to one in TMPDIR.
# In the fifth, without XDG_RUNTIME_DIR, the home is open to others, so that no private folder
# is there for Qt's runtime directory.
read -r -a deprem_button < <(middle_of "${design_DepremB[@]}")
cases=(runtime-dir:no-server runtime-dir:server no-runtime-dir:no-server no-runtime-dir:server open-home:no-server)
declare -A case_pid case_wid server_pid
row=0
for case in "${cases[@]}"; do
    d="$work/files-${case/:/-}"
    mkdir -m 700 "$d" "$d/home" "$d/tmp" "$d/runtime"
    runtime=(XDG_RUNTIME_DIR="$d/runtime")
    [ "${case%%:*}" = runtime-dir ] || runtime=(-u XDG_RUNTIME_DIR)
    [ "${case%%:*}" != open-home ] || chmod 755 "$d/home"
    # The case's environment, as env's arguments. Expanded here, not in the command started in the
    # background: a command substitution there would be a child of it for a moment, which the
    # look for strace's child below could take for the program.
    case_env=("${runtime[@]}" HOME="$d/home" TMPDIR="$d/tmp")
    if [ "${case#*:}" = server ]; then
        env "${case_env[@]}" bash -c ". scripts/lib/sound_server.sh; start_sound_server files '$d/pulse.log' &&
            echo \$sayac_pulse_pid >'$d/pulse.pid'" >/dev/null
        server_pid[$case]=$(cat "$d/pulse.pid")
        servers+=("${server_pid[$case]}")
        env "${case_env[@]}" stdbuf -oL pactl subscribe >"$d/events.log" 2>&1 &
        pids_of_sessions+=("$!")
    fi
    (cd "$d" && find home tmp runtime -printf '%p %y\n' | sort) >"$d/before"
    env "${case_env[@]}" strace -f -qq -e trace=%file,creat -o "$d/trace.log" "$program" >"$d/program.log" 2>&1 &
    case_pid[$case]=$!
    # The program is strace's child by that name: strace's start has a short-lived child of its
    # own too, which tests what ptrace can do, and a window of that one's would never come.
    traced=""
    for _ in $(seq 50); do
        traced=$(ps -o pid=,comm= --ppid "${case_pid[$case]}" | awk -v name="$(basename "$program")" \
            '$2 == substr(name, 1, 15) {print $1}' || true)
        [ -n "$traced" ] && break
        sleep 0.1
    done
    if ! case_wid[$case]=$(program_window 10 "$traced"); then
        fail "$case: the window shows"
        echo "       strace's children: $(ps -o pid=,comm= --ppid "${case_pid[$case]}" | tr '\n' ';')" \
            "the program said: $(head -c 300 "$d/program.log")" >&2
        continue
    fi
    xdotool windowmove "${case_wid[$case]}" 0 $((row++ * 250))
done
sleep 0.5
for case in "${cases[@]}"; do
    xdotool mousemove --window "${case_wid[$case]}" "${deprem_button[@]}" click 1
done
sleep 32
for case in "${cases[@]}"; do
    wmctrl -i -c "${case_wid[$case]}"
    wait "${case_pid[$case]}" || true
done
end_processes "${pids_of_sessions[@]}"
for case in "${cases[@]}"; do
    d="$work/files-${case/:/-}"
    made=$(grep -E '^[0-9]+ +(mkdir|mkdirat|symlink|symlinkat|link|linkat|rename|renameat|renameat2|creat)\(|O_CREAT' \
        "$d/trace.log" | grep -v '= -1 ' || true)
    check "$case: the program makes no file, folder or link${made:+: $(head -3 <<<"$made")}" test -z "$made"
    (cd "$d" && find home tmp runtime -printf '%p %y\n' | sort) >"$d/after"
    check "$case: its home, temporary and runtime folders are as they were" \
        equals "$(comm -3 "$d/before" "$d/after" | tr '\n' ' ')" ""
    check "$case: it says nothing of a runtime directory" equals "$(grep -i runtime "$d/program.log" || true)" ""
    if [ "${case#*:}" = server ]; then
        played=$(grep -c "'new' on sink-input" "$d/events.log" || true)
        [ "$played" -ge 1 ] || head -c 600 "$d/events.log" "$d/program.log" >&2
        check "$case: the server heard the beep ($played sound(s))" test "$played" -ge 1
        end_processes "${server_pid[$case]}"
    fi
done

echo "==> sessions: the screen shrinks and grows back"
start_program -- || exit 1
xdotool windowmove "$wid" 743 300  # its frame's corner: 57 px of the window left on 800x600
sleep 0.3
xrandr -s 800x600
# on_small_screen PLACE: whether all of what PLACE prints (LEFT TOP RIGHT BOTTOM) lies on 800x600.
on_small_screen() {
    local left top right bottom
    read -r left top right bottom < <("$1")
    [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 800 ] && [ "$bottom" -le 600 ]
}
for _ in $(seq 20); do on_small_screen frame && break; sleep 0.1; done
shrunk=$(frame)
check "on 800x600 the window is whole on screen ($shrunk)" on_small_screen frame
read -r _ top right _ <<<"$shrunk"
check "moved just enough: its right edge on the screen's, its top where it was" equals "$right $top" "800 300"
xrandr -s 1280x1024
sleep 1
check "back on 1280x1024 it stays where it is now" equals "$(frame)" "$shrunk"
close_program
check "and closes with status 0 (got $app_status)" equals "$app_status" 0

echo "==> sessions: the screen shrinks under the window over a fullscreen game"
# Over the game the client area is in an unmanaged twin without a title bar: all of it must show.
start_program -- || exit 1
xdotool windowmove "$wid" 743 300
sleep 0.3
"$build/tests/qt/stand_in_game" >"$work/game.log" 2>&1 &
game_pid=$!
for _ in $(seq 100); do
    grep -q '^ready ' "$work/game.log" && break
    sleep 0.05
done
twin=""
for _ in $(seq 30); do
    for w in $(xdotool search --all --onlyvisible --pid "$app_pid" --name "^${design_caption}\$" 2>/dev/null || true); do
        xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && twin=$w
    done
    [ -n "$twin" ] && break
    sleep 0.1
done
check "the window shows as its twin over the game" test -n "$twin"
twin_place() { xwininfo -id "$twin" | awk -v w="${design_client[0]}" -v h="${design_client[1]}" \
    '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y, x + w, y + h}'; }
xrandr -s 800x600
for _ in $(seq 20); do on_small_screen twin_place && break; sleep 0.1; done
shrunk=$(twin_place)
check "on 800x600 the twin is whole on screen ($shrunk)" on_small_screen twin_place
xrandr -s 1280x1024
sleep 1
check "back on 1280x1024 it stays where it is now" equals "$(twin_place)" "$shrunk"
end_processes "$game_pid"
sleep 0.5
close_program
check "and, the game gone, closes with status 0 (got $app_status)" equals "$app_status" 0

echo "==> sessions: the X server goes away"
start_program -- || exit 1
display=$DISPLAY
kill "$sayac_xvfb_pid"
app_status=0
wait "$app_pid" || app_status=$?
app_pid=""
said=$(cat "$work/program.log")
check "it ends with status 12 (got $app_status)" equals "$app_status" 12
one_line() {
    equals "$(wc -l <"$work/program.log")" 1 &&
        contains "$said" "sayacomanya: X ekranı $display gitti (X sunucusu kapandı ya da bağlantı koptu)"
}
check "and says so in one line: $said" one_line

finish_checks sessions
