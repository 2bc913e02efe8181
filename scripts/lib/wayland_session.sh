# shellcheck shell=bash
# Sourced by the Wayland end-to-end suites: a private headless sway session (one output of a
# fixed size, XWayland on) and a player's input and screenshots in it. The caller ends it
# (stop_sway_session) from its own trap; this file sets none.
#   start_sway_session WORK SEAT_DEVICES [WIDTHxHEIGHT]
#                          sway in WORK/sway (WORK: the suite's own folder, which the suite
#                          removes), its output HEADLESS-1 WIDTHxHEIGHT (1280x800 unless told),
#                          and SEAT_DEVICES (the build's tests/qt/wayland/seat_devices) giving its
#                          seat a pointer and a keyboard; returns once both are ready
#   stop_sway_session      ends what start_in_sway started and still runs, then the session
#   sway_copy FILE         copies a program where the session's user may run it; prints its path
#                          as the session sees it
#   in_sway CMD...         runs CMD in the session as its user, in the foreground, with the
#                          caller's standard input and output; its status is CMD's
#   start_in_sway LOG CMD...  the same in the background, output to LOG: its process is
#                          $sway_started, so `wait "$sway_started"` gives CMD's status
#   sway_msg ARGS...       swaymsg in the session
#   sway_click X Y [BUTTON]   a click at X,Y of the output (BUTTON 1 left, 3 right; 1 unless told)
#   sway_drag X Y DX DY    a left-drag from X,Y by DX,DY, in steps of a steady hand
#   sway_park_pointer      the pointer to the output's bottom-right pixel
#   sway_type TEXT         types TEXT on a keyboard of its own (wtype)
#   sway_shot FILE [X Y WIDTH HEIGHT]   a screenshot (PNG) of the output or that part of it
# Set by start_sway_session: sway_width, sway_height, sway_log (sway's debug log).
#
# How the session is entered. As root (CI): `unshare --mount --net --pid --fork` makes namespaces
# in which / is private, the loopback is the only network, WORK/sway is bound onto /mnt and a
# tmpfs lies over /tmp, so XWayland's sockets and lock files (/tmp/.X11-unix, /tmp/.Xn-lock) take
# no display from the machine and go with the session; sway is the first process of its PID
# namespace, so nothing it starts (XWayland) outlives it. sway and every command of the session
# run as nobody: sway refuses root, and XWayland admits only its own user. Each command enters
# the namespaces with `nsenter --target SWAY --mount --net`, becomes nobody through setpriv and
# gets a clean environment (env -i) with WAYLAND_DISPLAY, DISPLAY (XWayland's), SWAYSOCK and
# XDG_RUNTIME_DIR; nsenter, setpriv and env each exec the next, so the process the caller starts
# is the command itself. Programs run from a copy in WORK/sway/bin (sway_copy), since the
# checkout may not be open to nobody. Files pass as the caller's redirections (grim writes to its
# standard output), so the caller needs no path inside; WORK/sway is /mnt there.
# As another user: sway and the commands run as that user with the same environment, without
# namespaces; XWayland's sockets then go to the machine's /tmp/.X11-unix until the session ends.
#
# Input as a player makes it, through sway's seat: clicks are sway's own seat commands (`seat
# seat0 cursor set X Y`, `cursor press button1`, `cursor release button1`). A headless sway has no
# input devices and so offers clients no pointer or keyboard: seat_devices gives its seat a
# virtual pointer and a virtual keyboard for as long as the session runs. sway 1.7's seat commands
# send a client no motion while a button is held (the release comes where the press was), so
# drags go through seat_devices' pointer, whose motion sway passes on like a mouse's. Keys come
# from wtype (the virtual keyboard protocol) to the client that has the keyboard. The headless
# output draws the pointer into its picture, so sway_shot parks the pointer first. Seat and
# pointer coordinates are the output's pixels: its one output lies at 0,0 at scale 1.
# Needs sway, xwayland, grim, wtype, util-linux (unshare, nsenter, setpriv) and iproute2.

sway_dir=""           # WORK/sway, as the caller sees it
sway_inside=""        # the same folder as the session sees it
sway_pid=""           # sway (the process nsenter enters)
sway_unshare_pid=""   # as root: unshare, the parent of sway
sway_env=()           # the session's environment for env -i
sway_enter=()         # what runs a command in the session
sway_pointer_fd=""    # seat_devices' commands
sway_pointer_log=""
sway_pointer_sent=0
sway_started=""
sway_pids=()          # what start_in_sway started
sway_width=""
sway_height=""
sway_log=""

start_sway_session() {
    local work=$1 seat_devices=$2 size=${3:-1280x800} user_id group_id env_file
    sway_width=${size%x*}
    sway_height=${size#*x}
    sway_dir="$work/sway"
    sway_log="$work/sway.log"
    mkdir -p "$sway_dir/home" "$sway_dir/tmp" "$sway_dir/bin"
    mkdir -m 700 "$sway_dir/runtime"
    if [ "$(id -u)" -eq 0 ]; then
        user_id=$(id -u nobody)
        group_id=$(id -g nobody)
        sway_inside=/mnt
        [ -d /mnt ] || { echo "start_sway_session: no /mnt to bind the session's folder onto" >&2; return 1; }
        chown -R "$user_id:$group_id" "$sway_dir"
        chmod 700 "$sway_dir"
        sway_enter=(setpriv "--reuid=$user_id" "--regid=$group_id" --clear-groups env -i)
    else
        sway_inside=$sway_dir
        sway_enter=(env -i)
    fi
    env_file="$sway_inside/session.env"
    # Focus stays where the clicks put it: the pointer passing over a window does not move it.
    cat >"$sway_dir/config" <<EOF
output HEADLESS-1 resolution $size position 0 0
xwayland enable
focus_follows_mouse no
exec env >$env_file.part && mv $env_file.part $env_file
EOF
    local base=(PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 HOME="$sway_inside/home" TMPDIR="$sway_inside/tmp"
        XDG_RUNTIME_DIR="$sway_inside/runtime")
    local compositor=("${base[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
        WLR_HEADLESS_OUTPUTS=1 sway -d -c "$sway_inside/config")
    if [ "$(id -u)" -eq 0 ]; then
        # shellcheck disable=SC2016  # expanded by the inner shell
        unshare --mount --net --pid --fork -- bash -c '
            set -e
            ip link set lo up
            mount --make-rprivate /
            mount --bind "$1" /mnt
            mount -t tmpfs -o mode=1777,size=64m sayac-tmp /tmp
            cd /mnt
            shift
            exec "$@"' sway-session "$sway_dir" "${sway_enter[@]}" "${compositor[@]}" >/dev/null 2>"$sway_log" &
        sway_unshare_pid=$!
        for _ in $(seq 50); do
            sway_pid=$(ps -o pid= --ppid "$sway_unshare_pid" | tr -d ' ')
            [ -n "$sway_pid" ] && break
            sleep 0.05
        done
        sway_enter=(nsenter --target "$sway_pid" --mount --net -- "${sway_enter[@]}")
    else
        (cd "$sway_dir" && exec env -i "${compositor[@]}") >/dev/null 2>"$sway_log" &
        sway_pid=$!
    fi
    for _ in $(seq 100); do
        [ -s "$sway_dir/session.env" ] && break
        kill -0 "$sway_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ ! -s "$sway_dir/session.env" ]; then
        echo "start_sway_session: sway did not start; the end of its log:" >&2
        tail -5 "$sway_log" >&2
        return 1
    fi
    sway_env=("${base[@]}" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway)
    local name value
    for name in WAYLAND_DISPLAY DISPLAY SWAYSOCK; do
        value=$(grep -m1 "^$name=" "$sway_dir/session.env" || true)
        [ -n "$value" ] || { echo "start_sway_session: sway gives its clients no $name" >&2; return 1; }
        sway_env+=("$value")
    done
    local rect
    rect=$(sway_msg -t get_outputs | tr -d ' \n' | grep -o '"rect":{"x":0,"y":0,"width":[0-9]*,"height":[0-9]*}')
    if [ "$rect" != "\"rect\":{\"x\":0,\"y\":0,\"width\":$sway_width,\"height\":$sway_height}" ]; then
        echo "start_sway_session: the output is not ${size} at 0,0: ${rect:-no output}" >&2
        return 1
    fi
    sayac_start_seat_devices "$seat_devices" "$work"
}

# sayac_start_seat_devices BINARY WORK: seat_devices, its commands through a FIFO in WORK.
sayac_start_seat_devices() {
    local fifo="$2/sway-pointer.in"
    sway_pointer_log="$2/sway-pointer.log"
    sway_pointer_sent=0
    mkfifo "$fifo"
    # Opened for reading and writing, which waits for no other end.
    exec {sway_pointer_fd}<>"$fifo"
    rm -f "$fifo"
    local copy
    copy=$(sway_copy "$1")
    "${sway_enter[@]}" "${sway_env[@]}" "$copy" "$sway_width" "$sway_height" <&"$sway_pointer_fd" >"$sway_pointer_log" 2>&1 &
    sway_started=$!
    sway_pids+=("$sway_started")
    for _ in $(seq 100); do
        grep -qx ready "$sway_pointer_log" && return 0
        kill -0 "$sway_started" 2>/dev/null || break
        sleep 0.05
    done
    echo "start_sway_session: seat_devices did not start:" >&2
    cat "$sway_pointer_log" >&2
    return 1
}

stop_sway_session() {
    local pid
    if [ -n "$sway_pointer_fd" ]; then
        exec {sway_pointer_fd}>&-
        sway_pointer_fd=""
    fi
    # Only those not waited for yet: the number of one that was may belong to another process now.
    local running
    running=" $(jobs -p | tr '\n' ' ') "
    for pid in "${sway_pids[@]}"; do
        [[ "$running" == *" $pid "* ]] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    sway_pids=()
    if [ -n "$sway_pid" ]; then
        kill "$sway_pid" 2>/dev/null || true
        for _ in $(seq 40); do
            kill -0 "$sway_pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "$sway_pid" 2>/dev/null || true
        wait "${sway_unshare_pid:-$sway_pid}" 2>/dev/null || true
    fi
    sway_pid=""
    sway_unshare_pid=""
}

sway_copy() {
    local copy
    copy="$sway_dir/bin/$(basename "$1")"
    cp "$1" "$copy"
    [ "$(id -u)" -ne 0 ] || chown "$(id -u nobody):$(id -g nobody)" "$copy"
    echo "$sway_inside/bin/$(basename "$1")"
}

in_sway() { "${sway_enter[@]}" "${sway_env[@]}" "$@"; }

start_in_sway() {
    local log=$1
    shift
    "${sway_enter[@]}" "${sway_env[@]}" "$@" </dev/null >"$log" 2>&1 &
    sway_started=$!
    sway_pids+=("$sway_started")
}

sway_msg() { in_sway swaymsg "$@"; }

sway_click() {
    local button=${3:-1}
    sway_msg -q "seat seat0 cursor set $1 $2; seat seat0 cursor press button$button; seat seat0 cursor release button$button"
}

# sayac_pointer COMMAND...: each a line for seat_devices; returns once sway has them all.
sayac_pointer() {
    local line
    for line in "$@"; do
        echo "$line" >&"$sway_pointer_fd"
        sway_pointer_sent=$((sway_pointer_sent + 1))
    done
    for _ in $(seq 100); do
        [ "$(grep -cx 'done' "$sway_pointer_log")" -ge "$sway_pointer_sent" ] && return 0
        sleep 0.02
    done
    echo "seat_devices did not take: $*" >&2
    tail -3 "$sway_pointer_log" >&2
    return 1
}

sway_drag() {
    local x=$1 y=$2 dx=$3 dy=$4 step steps
    # As a mouse reports a steady hand: at most 4 px a step, a step every 8 ms.
    steps=$(((${dx#-} > ${dy#-} ? ${dx#-} : ${dy#-}) / 4))
    [ "$steps" -ge 1 ] || steps=1
    sayac_pointer "move $x $y" "press 1" || return 1
    for step in $(seq "$steps"); do
        sleep 0.008
        sayac_pointer "move $((x + dx * step / steps)) $((y + dy * step / steps))" || return 1
    done
    sayac_pointer "release 1"
}

sway_park_pointer() { sway_msg -q "seat seat0 cursor set $((sway_width - 1)) $((sway_height - 1))"; }

sway_type() { in_sway wtype -- "$1"; }

sway_shot() {
    local file=$1
    shift
    sway_park_pointer
    if [ "$#" -eq 4 ]; then
        in_sway grim -g "$1,$2 ${3}x$4" - >"$file"
    else
        in_sway grim - >"$file"
    fi
}
