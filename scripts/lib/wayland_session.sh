# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the Wayland end-to-end suites: a private headless compositor (sway, KWin or weston;
# one output of a fixed size, XWayland on) and a player's input and screenshots in it, the same
# calls for each. The caller ends it (stop_wayland_session) from its own trap; this file sets none.
#   start_wayland_session COMPOSITOR WORK TOOLS [WIDTHxHEIGHT]
#                          COMPOSITOR (sway, kwin or weston) in WORK/session (WORK: the suite's
#                          own folder, which the suite removes), its one output WIDTHxHEIGHT
#                          (1280x800 unless told), and from TOOLS (the build's tests/qt/wayland)
#                          the input devices its seat lacks; returns once the seat has a pointer
#                          and a keyboard (weston: once it runs; it has no seat)
#   stop_wayland_session   ends what start_in_session started and still runs, then the session
#   session_copy FILE      copies a program where the session's user may run it; prints its path
#                          as the session sees it
#   in_session CMD...      runs CMD in the session as its user, in the foreground, with the
#                          caller's standard input and output; its status is CMD's
#   start_in_session LOG CMD...  the same in the background, output to LOG: its process is
#                          $session_started, so `wait "$session_started"` gives CMD's status
#   session_click X Y [BUTTON]   a click at X,Y of the output (BUTTON 1 left, 3 right; 1 unless told)
#   session_drag X Y DX DY a left-drag from X,Y by DX,DY, in steps of a steady hand
#   session_type TEXT      types TEXT (small letters) to the client that has the keyboard
#   session_shot FILE      a screenshot (PNG) of the output
#   sway_msg ARGS...       swaymsg in a sway session
# Set by start_wayland_session: session_width, session_height, session_log (the compositor's
# log: sway's debug log, KWin's and weston's output).
#
# How the session is entered. As root (CI): `unshare --mount --net --fork` makes namespaces in
# which / is private, the loopback is the only network, WORK/session is bound onto /mnt and a
# tmpfs lies over /tmp, so XWayland's sockets and lock files (/tmp/.X11-unix, /tmp/.Xn-lock) take
# no display from the machine and go with the session. sway is also the first process of a PID
# namespace of its own, so nothing it starts (XWayland) outlives it. KWin and weston are not:
# KWin looks its clients' executables up in /proc by their process ids, and weston's XWayland
# answers no client inside one; KWin's session bus (dbus-run-session, which runs KWin) ends with
# KWin, and their XWayland goes with its compositor. The compositor and every command of the session run as nobody: sway
# refuses root, and XWayland admits only its own user. Each command enters the namespaces with
# `nsenter --target COMPOSITOR --mount --net`, becomes nobody through setpriv and gets a clean
# environment (env -i) with XDG_RUNTIME_DIR and what the compositor gives its own clients
# (WAYLAND_DISPLAY, DISPLAY: XWayland's, SWAYSOCK, the session bus), written out by a command the
# compositor starts; nsenter, setpriv and env each exec the next, so the process the caller
# starts is the command itself. Programs run from a copy in WORK/session/bin (session_copy),
# since the checkout may not be open to nobody. Files pass as the caller's redirections (the
# screenshot tools write to their standard output), so the caller needs no path inside;
# WORK/session is /mnt there.
# As another user: the compositor and the commands run as that user with the same environment,
# without namespaces; XWayland's sockets then go to the machine's /tmp/.X11-unix until the
# session ends.
#
# Input as a player makes it, through the compositor's seat. A headless sway has no input
# devices and so offers clients no pointer or keyboard: seat_devices gives its seat a virtual
# pointer and a virtual keyboard for as long as the session runs. Clicks are sway's own seat
# commands (`seat seat0 cursor set X Y`, `cursor press button1`, `cursor release button1`);
# sway 1.7's seat commands send a client no motion while a button is held (the release comes
# where the press was), so drags go through seat_devices' pointer, whose motion sway passes on
# like a mouse's. Keys come from wtype (the virtual keyboard protocol). The headless output draws
# the pointer into its picture, so a shot parks the pointer first.
# A headless KWin's seat has a keyboard only: kwin_input gives it a pointer through KWin's fake
# input protocol, and clicks, drags and keys all go through it. The seat loses the pointer when
# that connection ends, so it stays open for the whole session. KWin (run from a copy, since the
# packaged binary carries file capabilities that a container refuses; its name stays
# kwin_wayland, for which alone its platform plugin loads) trusts every client with fake input
# and its screenshots (KWIN_*_NO_PERMISSION_CHECKS), which kwin_screenshot takes on the session's
# own bus, without the pointer. Headless weston has no seat at all: no input there, and its
# screenshots (weston-screenshooter) need its debug protocol (--debug).
# Coordinates are the output's pixels: its one output lies at 0,0 at scale 1.
# Needs util-linux (unshare, nsenter, setpriv), iproute2 and xwayland; with sway: sway, grim,
# wtype; with KWin: kwin-wayland, dbus-daemon; with weston: weston.

session_compositor=""  # sway, kwin or weston
session_dir=""         # WORK/session, as the caller sees it
session_inside=""      # the same folder as the session sees it
session_pid=""         # the compositor (the process nsenter enters)
session_unshare_pid="" # as root: unshare, the parent of the compositor
session_env=()         # the session's environment for env -i
session_enter=()       # what runs a command in the session
session_input_fd=""    # the input tool's commands
session_input_log=""
session_input_sent=0
session_started=""
session_pids=()        # what start_in_session started
session_width=""
session_height=""
session_log=""

start_wayland_session() {
    session_compositor=$1
    local work=$2 tools=$3 size=${4:-1280x800} user_id group_id env_file
    session_width=${size%x*}
    session_height=${size#*x}
    session_dir="$work/session"
    session_log="$work/$session_compositor.log"
    mkdir -p "$session_dir/home" "$session_dir/tmp" "$session_dir/bin"
    mkdir -m 700 "$session_dir/runtime"
    if [ "$(id -u)" -eq 0 ]; then
        user_id=$(id -u nobody)
        group_id=$(id -g nobody)
        session_inside=/mnt
        [ -d /mnt ] || { echo "start_wayland_session: no /mnt to bind the session's folder onto" >&2; return 1; }
        session_enter=(setpriv "--reuid=$user_id" "--regid=$group_id" --clear-groups env -i)
    else
        session_inside=$session_dir
        session_enter=(env -i)
    fi
    # What the compositor gives its clients, written out by a client it starts.
    env_file="$session_inside/session.env"
    printf '#!/bin/sh\nenv >%s.part && mv %s.part %s\n' "$env_file" "$env_file" "$env_file" >"$session_dir/bin/session-env"
    chmod 755 "$session_dir/bin/session-env"
    local base=(PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 HOME="$session_inside/home" TMPDIR="$session_inside/tmp"
        XDG_RUNTIME_DIR="$session_inside/runtime")
    local compositor_command names pid_namespace=(--pid)
    case $session_compositor in
    sway)
        # Focus stays where the clicks put it: the pointer passing over a window does not move it.
        cat >"$session_dir/config" <<EOF
output HEADLESS-1 resolution $size position 0 0
xwayland enable
focus_follows_mouse no
exec $session_inside/bin/session-env
EOF
        compositor_command=(WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1
            sway -d -c "$session_inside/config")
        names=(WAYLAND_DISPLAY DISPLAY SWAYSOCK)
        ;;
    kwin)
        cp /usr/bin/kwin_wayland "$session_dir/bin/kwin_wayland"
        compositor_command=(KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1
            dbus-run-session -- "$session_inside/bin/kwin_wayland" --virtual --xwayland --width "$session_width"
            --height "$session_height" --socket wayland-sayac
            "$session_inside/bin/session-env")
        names=(WAYLAND_DISPLAY DISPLAY DBUS_SESSION_BUS_ADDRESS)
        # KWin finds its clients' executables in /proc by their process ids, which a PID
        # namespace of its own would hide.
        pid_namespace=()
        ;;
    weston)
        printf '[core]\nxwayland=true\nidle-time=0\n[shell]\nbackground-color=0xff404060\npanel-position=none\nlocking=false\n[autolaunch]\npath=%s\n' \
            "$session_inside/bin/session-env" >"$session_dir/weston.ini"
        compositor_command=(weston --backend=headless-backend.so --use-pixman --width="$session_width"
            --height="$session_height" --socket=wayland-sayac --xwayland --debug -c "$session_inside/weston.ini")
        names=(WAYLAND_DISPLAY DISPLAY)
        pid_namespace=()
        ;;
    *)
        echo "start_wayland_session: no such compositor: $session_compositor" >&2
        return 1
        ;;
    esac
    if [ "$(id -u)" -eq 0 ]; then
        chown -R "$user_id:$group_id" "$session_dir"
        chmod 700 "$session_dir"
        # shellcheck disable=SC2016  # expanded by the inner shell
        unshare --mount --net "${pid_namespace[@]}" --fork -- bash -c '
            set -e
            ip link set lo up
            mount --make-rprivate /
            mount --bind "$1" /mnt
            mount -t tmpfs -o mode=1777,size=64m sayac-tmp /tmp
            mkdir -m 1777 /tmp/.X11-unix
            cd /mnt
            shift
            exec "$@"' wayland-session "$session_dir" "${session_enter[@]}" "${base[@]}" "${compositor_command[@]}" \
            >/dev/null 2>"$session_log" &
        session_unshare_pid=$!
        for _ in $(seq 50); do
            # ps fails while unshare has no child yet: that is a try, not an error.
            session_pid=$(ps -o pid= --ppid "$session_unshare_pid" | tr -d ' ' || true)
            [ -n "$session_pid" ] && break
            sleep 0.05
        done
    else
        (cd "$session_dir" && exec env -i "${base[@]}" "${compositor_command[@]}") >/dev/null 2>"$session_log" &
        session_pid=$!
    fi
    if [ "$session_compositor" = kwin ]; then
        # The session bus runs KWin: KWin is the process to enter and to end.
        local bus=$session_pid
        session_pid=""
        for _ in $(seq 50); do
            session_pid=$(pgrep -P "$bus" -x kwin_wayland || true)
            [ -n "$session_pid" ] && break
            sleep 0.05
        done
        [ -n "$session_pid" ] || { echo "start_wayland_session: no KWin under its session bus" >&2; return 1; }
    fi
    [ -z "$session_unshare_pid" ] || session_enter=(nsenter --target "$session_pid" --mount --net -- "${session_enter[@]}")
    for _ in $(seq 100); do
        [ -s "$session_dir/session.env" ] && break
        kill -0 "$session_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ ! -s "$session_dir/session.env" ]; then
        echo "start_wayland_session: $session_compositor did not start; the end of its log:" >&2
        tail -5 "$session_log" >&2
        return 1
    fi
    session_env=("${base[@]}" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP="$session_compositor")
    local name value
    for name in "${names[@]}"; do
        value=$(grep -m1 "^$name=" "$session_dir/session.env" || true)
        [ -n "$value" ] || { echo "start_wayland_session: $session_compositor gives its clients no $name" >&2; return 1; }
        session_env+=("$value")
    done
    case $session_compositor in
    sway)
        local rect
        rect=$(sway_msg -t get_outputs | tr -d ' \n' | grep -o '"rect":{"x":0,"y":0,"width":[0-9]*,"height":[0-9]*}')
        if [ "$rect" != "\"rect\":{\"x\":0,\"y\":0,\"width\":$session_width,\"height\":$session_height}" ]; then
            echo "start_wayland_session: the output is not ${size} at 0,0: ${rect:-no output}" >&2
            return 1
        fi
        sayac_start_input "$work" "$tools/seat_devices" "$session_width" "$session_height"
        ;;
    kwin)
        session_copy "$tools/kwin_screenshot" >/dev/null
        sayac_start_input "$work" "$tools/kwin_input"
        ;;
    esac
}

# sayac_start_input WORK TOOL ARGS...: the input tool, its commands through a FIFO in WORK.
sayac_start_input() {
    local fifo="$1/input.in" copy
    session_input_log="$1/input.log"
    session_input_sent=0
    mkfifo "$fifo"
    # Opened for reading and writing, which waits for no other end.
    exec {session_input_fd}<>"$fifo"
    rm -f "$fifo"
    copy=$(session_copy "$2")
    shift 2
    "${session_enter[@]}" "${session_env[@]}" "$copy" "$@" <&"$session_input_fd" >"$session_input_log" 2>&1 &
    session_started=$!
    session_pids+=("$session_started")
    for _ in $(seq 100); do
        grep -qx ready "$session_input_log" && return 0
        kill -0 "$session_started" 2>/dev/null || break
        sleep 0.05
    done
    echo "start_wayland_session: $(basename "$copy") did not start:" >&2
    cat "$session_input_log" >&2
    return 1
}

stop_wayland_session() {
    local pid
    if [ -n "$session_input_fd" ]; then
        exec {session_input_fd}>&-
        session_input_fd=""
    fi
    # Only those not waited for yet: the number of one that was may belong to another process now.
    local running
    running=" $(jobs -p | tr '\n' ' ') "
    for pid in "${session_pids[@]}"; do
        [[ "$running" == *" $pid "* ]] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    session_pids=()
    if [ -n "$session_pid" ]; then
        kill "$session_pid" 2>/dev/null || true
        for _ in $(seq 40); do
            kill -0 "$session_pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "$session_pid" 2>/dev/null || true
        wait "${session_unshare_pid:-$session_pid}" 2>/dev/null || true
    fi
    session_pid=""
    session_unshare_pid=""
}

session_copy() {
    local copy
    copy="$session_dir/bin/$(basename "$1")"
    cp "$1" "$copy"
    [ "$(id -u)" -ne 0 ] || chown "$(id -u nobody):$(id -g nobody)" "$copy"
    echo "$session_inside/bin/$(basename "$1")"
}

in_session() { "${session_enter[@]}" "${session_env[@]}" "$@"; }

start_in_session() {
    local log=$1
    shift
    "${session_enter[@]}" "${session_env[@]}" "$@" </dev/null >"$log" 2>&1 &
    session_started=$!
    session_pids+=("$session_started")
}

sway_msg() { in_session swaymsg "$@"; }

session_click() {
    local button=${3:-1}
    if [ "$session_compositor" = sway ]; then
        sway_msg -q "seat seat0 cursor set $1 $2; seat seat0 cursor press button$button; seat seat0 cursor release button$button"
    else
        sayac_input "move $1 $2" "press $button" "release $button"
    fi
}

# sayac_input COMMAND...: each a line for the input tool; returns once the compositor has them all.
sayac_input() {
    local line
    if [ -z "$session_input_fd" ]; then
        echo "no input in a $session_compositor session" >&2
        return 1
    fi
    for line in "$@"; do
        echo "$line" >&"$session_input_fd"
        session_input_sent=$((session_input_sent + 1))
    done
    for _ in $(seq 100); do
        [ "$(grep -cx 'done' "$session_input_log")" -ge "$session_input_sent" ] && return 0
        sleep 0.02
    done
    echo "the input tool did not take: $*" >&2
    tail -3 "$session_input_log" >&2
    return 1
}

session_drag() {
    local x=$1 y=$2 dx=$3 dy=$4 step steps
    # As a mouse reports a steady hand: at most 4 px a step, a step every 8 ms.
    steps=$(((${dx#-} > ${dy#-} ? ${dx#-} : ${dy#-}) / 4))
    [ "$steps" -ge 1 ] || steps=1
    sayac_input "move $x $y" "press 1" || return 1
    for step in $(seq "$steps"); do
        sleep 0.008
        if [ "$session_compositor" = kwin ]; then
            # As a mouse moves: KWin says how far the pointer went only for moves by a distance.
            sayac_input "by $((dx * step / steps - dx * (step - 1) / steps)) $((dy * step / steps - dy * (step - 1) / steps))"
        else
            sayac_input "move $((x + dx * step / steps)) $((y + dy * step / steps))"
        fi || return 1
    done
    sayac_input "release 1"
}

# The evdev codes of the small letters, a to z.
sayac_letter_codes=(30 48 46 32 18 33 34 35 23 36 37 38 50 49 24 25 16 19 31 20 22 47 17 45 21 44)

session_type() {
    if [ "$session_compositor" = sway ]; then
        in_session wtype -- "$1"
        return
    fi
    local keys=() letter i
    for ((i = 0; i < ${#1}; i++)); do
        letter=${1:i:1}
        [[ "$letter" == [a-z] ]] || { echo "session_type: only small letters: $1" >&2; return 1; }
        keys+=("key ${sayac_letter_codes[$(($(printf '%d' "'$letter") - 97))]}")
    done
    sayac_input "${keys[@]}"
}

session_shot() {
    case $session_compositor in
    sway)
        # The headless output draws the pointer into the picture: out of the way first.
        sway_msg -q "seat seat0 cursor set $((session_width - 1)) $((session_height - 1))"
        in_session grim - >"$1"
        ;;
    kwin) in_session "$session_inside/bin/kwin_screenshot" >"$1" ;;
    weston)
        # It writes wayland-screenshot-DATE.png in its working folder.
        # shellcheck disable=SC2016  # expanded by the inner shell
        in_session sh -c 'mkdir -p "$1" && cd "$1" && weston-screenshooter >&2 && cat wayland-screenshot-*.png &&
            rm -f wayland-screenshot-*.png' shot "$session_inside/tmp/shots" >"$1"
        ;;
    esac
}
