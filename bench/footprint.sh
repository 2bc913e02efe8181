#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# What the program costs while it runs, beside peers, all at the same time, each on its own
# Xvfb display with openbox, a fresh HOME, its own session bus and its own null-sink sound
# server: our Linux program, our Windows executable under Wine, the same job written plainly
# in Qt 6 (bench/same_job/: three labels on their own timers, the monitor, the credit line, the
# beeps through libcanberra), and as floors a naive Qt 6 program that neither beeps nor shows
# the credit line (bench/naive/), KTimer with three looping jobs and xclock. Ours also runs in
# its other forms, each in a session of its own: the overlay on a headless sway
# (scripts/lib/wayland_session.sh), and the twin over a fullscreen game under openbox
# (tests/qt/stand_in_game), once beside a restless neighbour that moves and resizes a window of
# its own every 100 ms (bench/xwatch/restless_neighbour) and once without. Ours is brought by
# clicks into "all three countdowns and the monitor running" in every form; the peers count from
# their start.
# Prints one Markdown table and the ratios; it never fails on a figure, which moves from run to
# run on a busy machine: the ratios, taken in one run, are the point.
#   bench/footprint.sh
# Environment:
#   SAYAC_FOOTPRINT_LINUX=PATH   our Linux program (default: the linux-program workflow's build)
#   SAYAC_FOOTPRINT_EXE=PATH     our Windows executable (default: the windows-program workflow's)
#   SAYAC_FOOTPRINT_SAMPLE=S     seconds of the /proc sample (60)
#   SAYAC_FOOTPRINT_QUIET=S      seconds of its start that are quiet (20; at most 20 and at most
#                                the sample)
#   SAYAC_FOOTPRINT_DRIFT=S      seconds of the damage record that drift is fitted on (200)
#   SAYAC_FOOTPRINT_STARTS=N     starts timed for the start-up median (10)
#   SAYAC_FOOTPRINT_ONLY="linux peer"    measure only these columns (linux overlay twin-busy twin
#                                        wine peer naive ktimer xclock)
#   SAYAC_FOOTPRINT_KEEP=DIR     keep the raw records (damage logs, samples) in DIR
# The figures:
# - CPU and wake-ups: run time (utime+stime, read exactly from schedstat) and voluntary
#   context switches summed over the threads in /proc/PID/task, over the sample; memory: VmRSS and RssAnon at its end. Under Wine the
#   process is the executable's own; Wine's server and services of that prefix get a row.
#   The sample starts 7 s after the last click, so for ours it always holds the red counts of
#   KAOS and DEPREM and their beeps (22), which cost more than the counting around them; the
#   peer, counting from its start, is 7 s in too, and beeps as often. Its first 20 s are the
#   quiet sample: every count still above 9, so no beep, and the background stays as it is.
# - beeps: the sounds started on the column's sound server during the sample (and its quiet part).
# - X server CPU: that display's Xvfb over the same sample, so what each program makes it do; for
#   the overlay sway's instead, and its Xwayland's on a row of its own. Each also over 10 s
#   before its program first started, what it costs alone.
# - the overlay: the same figures of our process in sway, which starts it as a desktop does
#   (WAYLAND_DISPLAY and DISPLAY set), with a session bus and a sound server of its own inside
#   the session; clicks through sway's seat. XWayland, which sway starts for its first X client
#   and ends after its last, is kept up by one idle client, as a desktop keeps it.
# - overlay start-up: exec to the first frame, the first wl_surface.commit after a buffer was
#   attached, from the program's own WAYLAND_DEBUG=client messages (their wall-clock stamps) in
#   separate starts; the sampled run has no WAYLAND_DEBUG.
# - the twin: a fullscreen stand-in game has the keyboard (and the neighbour's window is up)
#   before ours starts, so ours starts as the twin; no timed starts (the plain column has them).
#   The table says whether the twin was still shown over the active game at the sample's end.
# - start-up: exec to the MapNotify of the first top-level (bench/xwatch/first_map), median of
#   separate starts; under Wine the prefix is primed and its server stays up between them. The
#   starts of all columns take turns, one at a time, once every column's session is up.
# - damage: bench/xwatch/damage_log on the program's window and all below it; "events" are
#   bursts of drawing (one per flush), "rectangles" every rectangle drawn.
# - drift and lateness: from the server times of the KAOS count's drawing (see kaos_drift).
set -euo pipefail
caller=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)
. scripts/lib/packages.sh
. scripts/lib/private_desktop.sh
. scripts/lib/wayland_session.sh

sample_seconds=${SAYAC_FOOTPRINT_SAMPLE:-60}
quiet_seconds=${SAYAC_FOOTPRINT_QUIET:-20}
[ "$quiet_seconds" -le "$sample_seconds" ] || quiet_seconds=$sample_seconds
drift_seconds=${SAYAC_FOOTPRINT_DRIFT:-200}
start_count=${SAYAC_FOOTPRINT_STARTS:-10}
read -r -a subjects <<<"${SAYAC_FOOTPRINT_ONLY:-linux overlay twin-busy twin wine peer naive ktimer xclock}"
tools="$root/build/bench-xwatch"
game_tool="$root/build/linux/tests/qt/stand_in_game"
wayland_tools="$root/build/linux/tests/qt/wayland"
peer="$root/build/bench-same_job/same_job_countdowns"
naive="$root/build/bench-naive/naive_countdowns"
stats="$root/bench/footprint_stats.py"
clock_tick=$(getconf CLK_TCK)

work=$(mktemp -d /tmp/sayac-footprint.XXXXXX)
subject_pids=()

# ---- preparation: packages and builds

wants() { [[ " ${subjects[*]} " == *" $1 "* ]]; }
# Any column of our Linux program, in whichever form.
wants_ours() { wants linux || wants overlay || wants twin-busy || wants twin; }

prepare() {
    ensure_i386
    ensure_packages "${SAYAC_BUILD_PACKAGES[@]}" "${SAYAC_QT_PACKAGES[@]}" libxcb-damage0-dev \
        "${SAYAC_MINGW_PACKAGES[@]}" wine wine32 xvfb openbox xdotool x11-utils x11-apps \
        dbus pulseaudio pulseaudio-utils libcanberra-dev libcanberra-pulse python3 \
        sway xwayland util-linux iproute2
    if wants ktimer && ! ensure_packages ktimer; then
        echo "ktimer did not install: its column stays empty" >&2
        read -r -a subjects <<<"${subjects[*]/ktimer/}"
    fi
    if ! python3 bench/footprint_stats_test.py >"$work/stats-test.log" 2>&1; then
        cat "$work/stats-test.log"
        exit 1
    fi
    # Runs started from other checkouts build in this one too: one at a time.
    mkdir -p build
    exec 9>build/bench.lock
    flock 9
    if wants_ours && [ -z "${SAYAC_FOOTPRINT_LINUX:-}" ]; then
        build_workflow linux-program
    fi
    if wants overlay || wants twin-busy || wants twin; then
        build_test_tools
    fi
    if [ -z "${SAYAC_FOOTPRINT_EXE:-}" ]; then
        build_workflow windows-program
    fi
    build_bench_project xwatch
    build_bench_project same_job
    build_bench_project naive
    flock -u 9
    exec 9>&-
    if wants_ours && [ ! -x "$linux_program" ]; then
        echo "no Linux program at $linux_program" >&2
        exit 1
    fi
    if wants wine && [ ! -f "$exe" ]; then
        echo "no executable at $exe" >&2
        exit 1
    fi
}

build_workflow() {
    local log="$work/build-$1.log"
    if ! cmake --workflow --preset "$1" >"$log" 2>&1; then
        cat "$log"
        exit 1
    fi
}

# The stand-in game and the seat's devices of the end-to-end suites, from this checkout.
build_test_tools() {
    local log="$work/build-test-tools.log"
    if ! { cmake --preset linux && cmake --build --preset linux --target stand_in_game seat_devices; } >"$log" 2>&1; then
        cat "$log"
        exit 1
    fi
}

build_bench_project() {
    local log="$work/build-$1.log"
    if ! { cmake -S "bench/$1" -B "build/bench-$1" -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build "build/bench-$1"; } \
        >"$log" 2>&1; then
        cat "$log"
        exit 1
    fi
}

# Given paths are the caller's; the defaults are this checkout's.
linux_program=${SAYAC_FOOTPRINT_LINUX:+$(cd "$caller" && realpath -m "$SAYAC_FOOTPRINT_LINUX")}
linux_program=${linux_program:-$root/build/linux/app/qt/sayacomanya}
exe=${SAYAC_FOOTPRINT_EXE:+$(cd "$caller" && realpath -m "$SAYAC_FOOTPRINT_EXE")}
exe=${exe:-$root/build/windows/app/win32/SaYaCoMaNYa_v1.0.exe}

# ---- /proc readings

# task_totals PID...: "CPU_NS VOLUNTARY_SWITCHES" summed over every thread of those processes.
task_totals() {
    local pid task cpu=0 switches=0
    local c s
    for pid in "$@"; do
        for task in /proc/"$pid"/task/*; do
            read -r c s < <(task_totals_of "$task")
            cpu=$((cpu + c))
            switches=$((switches + s))
        done
    done
    echo "$cpu $switches"
}

# task_totals_of /proc/PID/task/TID: "CPU_NS VOLUNTARY_SWITCHES" of that thread.
task_totals_of() {
    echo "$(thread_cpu_ns "$1") $(awk '/^voluntary_ctxt_switches/ {print $2}' "$1/status" 2>/dev/null || echo 0)"
}

# thread_cpu_ns /proc/PID/task/TID: its run time in nanoseconds. schedstat holds it exactly;
# utime+stime in stat is the same time in clock ticks (10 ms), the fallback.
thread_cpu_ns() {
    local f
    if read -r -a f 2>/dev/null <"$1/schedstat" && [ "${#f[@]}" -ge 1 ]; then
        echo "${f[0]}"
        return
    fi
    # The command name may hold spaces: the fields after its closing parenthesis.
    read -r -a f <<<"$(sed 's/.*) //' "$1/stat" 2>/dev/null || echo 0)"
    echo $(((${f[11]:-0} + ${f[12]:-0}) * 1000000000 / clock_tick))
}

# thread_lines PID: "TID CPU_NS VOLUNTARY_SWITCHES NAME" for each of its threads.
thread_lines() {
    local task
    for task in /proc/"$1"/task/*; do
        echo "${task##*/} $(task_totals_of "$task") $(cat "$task/comm" 2>/dev/null || echo -)"
    done
}

# memory_kib PID...: "VMRSS RSSANON" in KiB summed over those processes.
memory_kib() {
    local pid rss=0 anon=0 r a
    for pid in "$@"; do
        read -r r a < <(awk '/^VmRSS/ {r=$2} /^RssAnon/ {a=$2} END {print r+0, a+0}' "/proc/$pid/status" 2>/dev/null ||
            echo 0 0)
        rss=$((rss + r))
        anon=$((anon + a))
    done
    echo "$rss $anon"
}

# wine_helpers PREFIX EXCEPT_PID: Wine's own processes of that prefix (wineserver, services.exe,
# explorer.exe, ...), not the program; the watchers started here hold the prefix's variable too.
wine_helpers() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" != "$2" ] || continue
        [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == /usr/lib/wine/* ]] || continue
        if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$1"; then echo "$pid"; fi
    done
}

# ---- one column: its session, its program, its figures

# A sleep that a TERM cuts short (bash runs its traps only between commands); the column's
# trap ends the sleep too.
pause() {
    sleep "$1" &
    pause_pid=$!
    wait "$pause_pid"
    pause_pid=""
}

# set_command SUBJECT: the command that starts its program, into the array command.
set_command() {
    case $1 in
    linux | twin-busy | twin) command=("$linux_program") ;;
    wine) command=(wine "$exe") ;;
    peer) command=("$peer") ;;
    naive) command=("$naive") ;;
    ktimer) command=(ktimer) ;;
    xclock) command=(xclock -digital -update 1) ;;
    esac
}

# A fresh home, session bus and sound server in this subshell.
start_session() {
    local dir=$1
    export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime"
    mkdir -p "$HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME SESSION_MANAGER
    start_xsession 1280x800x24
    local bus
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    DBUS_SESSION_BUS_ADDRESS=$(head -1 <<<"$bus")
    export DBUS_SESSION_BUS_ADDRESS
    column_pids+=("$(tail -1 <<<"$bus")")
    start_sound_server bench "$dir/pulse.log"
    column_pids+=("$sayac_pulse_pid")
}

# KTimer's own configuration: three looping jobs of 45, 40 and 300 s, saved as started, which
# it resumes when it starts.
configure_ktimer() {
    mkdir -p "$HOME/.config"
    {
        printf '[Jobs]\nNumber=3\n\n'
        local n=0 delay
        for delay in 45 40 300; do
            printf '[Job%d]\nCommand=true\nDelay=%d\nLoop=true\nOneInstance=true\nState=2\n\n' "$n" "$delay"
            n=$((n + 1))
        done
    } >"$HOME/.config/ktimerrc"
}

# A primed prefix whose server and services stay up, so each timed start is the program's own.
prepare_wine() {
    export WINEPREFIX="$1/prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wineboot -i >/dev/null 2>&1
    wineserver -w
    wineserver -p
}

# click_titles WINDOW: a click on the middle of each title, KAOS first.
click_titles() {
    local window=$1 name rect
    for name in "${design_titles[@]}"; do
        rect="design_${name}[*]"
        sleep 0.6  # past the double-click time
        # shellcheck disable=SC2046,SC2086  # X and Y from four numbers
        xdotool mousemove --window "$window" $(middle_of ${!rect}) click 1
    done
}

# count_sounds LOG: the sounds started on the session's sound server since LOG was begun by
# `pactl subscribe`.
count_sounds() { grep -c "'new' on sink-input" "$1" || true; }

# The process whose figures count: for Wine the executable's own, found by its name.
program_process() {
    local subject=$1 pid=$2 name candidate
    if [ "$subject" != wine ]; then
        echo "$pid"
        return
    fi
    name=$(basename "$exe")
    for _ in $(seq 50); do
        for candidate in $(pgrep -f -- "$name" || true); do
            if { tr '\0' '\n' <"/proc/$candidate/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
                [ "$(cut -c1-15 <<<"$name")" = "$(cut -c1-15 "/proc/$candidate/comm")" ]; then
                echo "$candidate"
                return
            fi
        done
        sleep 0.1
    done
    echo "$pid"
}

# The columns' timed starts take turns, one start at a time over all of them, once every column
# has its session (and Wine its prefix) up: a start timed while another column starts or builds
# its prefix would be slowed by that, and unevenly from column to column.
# starts_barrier DIR: marks the column ready for its starts and waits until all are.
starts_barrier() {
    touch "$1/prepared"
    while [ ! -e "$work/starts-go" ]; do pause 0.1; done
}
# one_start COMMAND...: COMMAND while no other column's start runs.
one_start() { flock "$work/starts.lock" "$@"; }

# time_starts DIR COMMAND...: the start-up of each separate start, one a line in DIR/starts.
time_starts() {
    local dir=$1 line
    shift
    for _ in $(seq "$start_count"); do
        line=$(one_start "$tools/first_map" -- "$@" 2>>"$dir/program.log") || line=""
        echo "${line%% *}" >>"$dir/starts"
        sleep 0.5
    done
}

# idle_reading DIR: the display server's readings over $idle_seconds before the column's program
# first starts, into DIR/idle: what the server costs on its own.
idle_seconds=10
idle_reading() {
    local before
    before=$(task_totals "$display_server_pid")
    pause "$idle_seconds"
    echo "idle $before $(task_totals "$display_server_pid")" >"$1/idle"
}

# watch_sounds FILE: `pactl subscribe` on the column's sound server (inside its sway session for
# the overlay) into FILE; its process is $sounds_pid.
watch_sounds() {
    if [ -n "$session_pid" ]; then
        start_in_session "$1" pactl subscribe
        sounds_pid=$session_started
    else
        pactl subscribe >"$1" 2>/dev/null &
        sounds_pid=$!
    fi
}

# sample DIR PID [HELPER...]: the program's, its helpers' and the display server's
# ($display_server_pid) readings at the start, the end of the quiet part and the end of the
# sample, and their memory at its end, into DIR/sample, with the sounds started in either; the
# program's threads one by one into DIR/threads (kept with SAYAC_FOOTPRINT_KEEP), to see where it
# goes.
sample() {
    local dir=$1 pid=$2 before helpers_before xvfb_before quiet xvfb_quiet quiet_sounds sounds_pid
    shift 2
    watch_sounds "$dir/sounds"
    thread_lines "$pid" >"$dir/threads.before"
    before=$(task_totals "$pid")
    helpers_before=$(task_totals "$@")
    xvfb_before=$(task_totals "$display_server_pid")
    pause "$quiet_seconds"
    quiet=$(task_totals "$pid")
    xvfb_quiet=$(task_totals "$display_server_pid")
    quiet_sounds=$(count_sounds "$dir/sounds")
    pause "$((sample_seconds - quiet_seconds))"
    {
        echo "process $before $(task_totals "$pid") $(memory_kib "$pid")"
        echo "quiet $before $quiet"
        echo "helpers $helpers_before $(task_totals "$@") $(memory_kib "$@")"
        echo "xvfb $xvfb_before $(task_totals "$display_server_pid")"
        echo "xvfb-quiet $xvfb_before $xvfb_quiet"
        echo "sounds $(count_sounds "$dir/sounds") $quiet_sounds"
        # Its readings at the end are those of no process then: nothing to subtract from.
        [ -d "/proc/$pid" ] || echo "ended"
    } >"$dir/sample"
    end_processes "$sounds_pid"
    thread_lines "$pid" | awk -v seconds="$sample_seconds" 'NR == FNR {cpu[$1] = $2; switches[$1] = $3; next}
        {printf "%s %s: %.1f CPU ms per minute, %.1f wake-ups per second\n", $1, $4,
            ($2 - cpu[$1]) / 1e6 * 60 / seconds, ($3 - switches[$1]) / seconds}' "$dir/threads.before" - >"$dir/threads"
}

# wait_line SECONDS FILE ERE: FILE has a line that matches within that time.
wait_line() {
    for _ in $(seq $(($1 * 20))); do
        grep -qE "$3" "$2" 2>/dev/null && return 0
        sleep 0.05
    done
    echo "no line $3 in $2 within $1 s" >&2
    return 1
}

# start_twin_scene SUBJECT DIR: for twin-busy the restless neighbour's window, then for both
# twin columns the fullscreen game, which takes the keyboard; both into column_pids.
start_twin_scene() {
    if [ "$1" = twin-busy ]; then
        "$tools/restless_neighbour" >"$2/neighbour.log" 2>&1 &
        column_pids+=($!)
        wait_line 10 "$2/neighbour.log" '^ready '
    fi
    "$game_tool" >"$2/game.log" 2>&1 &
    column_pids+=($!)
    wait_line 10 "$2/game.log" '^ready '
}

# shown_twin PID: the mapped override-redirect window of that process with our caption, once
# there is one (within 10 s).
shown_twin() {
    local w
    for _ in $(seq 100); do
        for w in $(xdotool search --all --onlyvisible --pid "$1" --name "^${design_caption}\$" 2>/dev/null || true); do
            if xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes'; then
                echo "$w"
                return 0
            fi
        done
        sleep 0.1
    done
    echo "no twin of process $1 within 10 s" >&2
    return 1
}

# twin_over_game WINDOW DIR: "yes" when WINDOW is still shown as the twin and the game is still
# the active window, "no" otherwise.
twin_over_game() {
    local game active
    game=$(awk '/^ready / {print $2}' "$2/game.log")
    active=$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $5}' | tr -d ,)
    if xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' &&
        xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes' && [ "$((active))" -eq "$((game))" ]; then
        echo yes
    else
        echo no
    fi
}

# measure SUBJECT: one column's records, in its own session; the others run at the same time.
measure() {
    local subject=$1 dir="$work/$1" command window pid damage_pid helpers=()
    column_pids=()
    program_pid=""
    pause_pid=""
    trap 'end_processes "$pause_pid" "$program_pid"; [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true;
          end_processes "${column_pids[@]}"; stop_xsession' EXIT
    trap 'exit 1' TERM INT
    start_session "$dir"
    display_server_pid=$sayac_xvfb_pid
    set_command "$subject"
    case $subject in
    wine) prepare_wine "$dir" ;;
    ktimer) configure_ktimer ;;
    esac
    idle_reading "$dir"
    starts_barrier "$dir"
    case $subject in
    twin-busy | twin) ;;
    *) time_starts "$dir" "${command[@]}" ;;
    esac
    touch "$dir/ready"
    while [ ! -e "$work/go" ]; do pause 0.1; done

    case $subject in
    twin-busy | twin)
        start_twin_scene "$subject" "$dir"
        "${command[@]}" >>"$dir/program.log" 2>&1 &
        program_pid=$!
        window=$(shown_twin "$program_pid")
        ;;
    *) read -r _ program_pid window < <("$tools/first_map" --keep -- "${command[@]}" 2>>"$dir/program.log") ;;
    esac
    case $subject in
    linux | wine | twin-busy | twin) click_titles "$window" ;;
    esac
    sleep 2  # the last click's repaint and the first background change
    pid=$(program_process "$subject" "$program_pid")
    echo "measuring process $pid ($(cat "/proc/$pid/comm")), window $window"
    "$tools/damage_log" "$window" "$drift_seconds" >"$dir/damage" &
    damage_pid=$!
    pause 5
    if [ "$subject" = wine ]; then mapfile -t helpers < <(wine_helpers "$WINEPREFIX" "$pid"); fi
    sample "$dir" "$pid" "${helpers[@]}"
    case $subject in
    twin-busy | twin) twin_over_game "$window" "$dir" >"$dir/twin-shown" ;;
    esac
    wait "$damage_pid" || true
    end_processes "$program_pid"
    program_pid=""
    touch "$dir/done"
}

# ---- the overlay's column, in a headless sway of its own

# time_overlay_starts DIR PROGRAM: the start-up of each separate start, one a line in DIR/starts.
# The program runs with WAYLAND_DEBUG=client after a line with the wall clock at its exec.
time_overlay_starts() {
    local dir=$1 log i
    for i in $(seq "$start_count"); do
        log="$dir/start-$i.log"
        {
            flock 9
            # shellcheck disable=SC2016  # expanded by the inner shell
            start_in_session "$log" bash -c 'export WAYLAND_DEBUG=client; echo "exec $EPOCHREALTIME" >&2; exec "$@"' - "$2"
            wait_line 10 "$log" 'wl_surface@[0-9]+\.attach\(wl_buffer' || true
            sleep 0.2  # its commit follows
            end_processes "$session_started"
        } 9>"$work/starts.lock"
        python3 "$stats" first-commit "$log" >>"$dir/starts"
        sleep 0.5
    done
}

# layer_surfaces: how many layer surfaces of ours sway has seen so far.
layer_surfaces() { grep -c 'new layer surface: namespace sayacomanya ' "$session_log" || true; }

# click_overlay: a click through sway's seat on the middle of each title, KAOS first.
click_overlay() {
    local name rect x y
    for name in "${design_titles[@]}"; do
        rect="design_${name}[*]"
        sleep 0.6  # past the double-click time
        # shellcheck disable=SC2086  # four numbers
        read -r x y < <(middle_of ${!rect})
        session_click $((design_client_origin[0] + x)) $((design_client_origin[1] + y))
    done
}

# measure_overlay: the overlay column's records: as measure, with sway for the X server and its
# Xwayland as the helper.
measure_overlay() {
    local dir="$work/overlay" copy bus xwayland
    program_pid=""
    pause_pid=""
    bus_pid=""
    trap 'end_processes "$pause_pid"; [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true; stop_wayland_session' EXIT
    trap 'exit 1' TERM INT
    # Called as a condition, as the Wayland suite calls it: its waits for sway's processes fail on
    # purpose until they are there.
    if ! start_wayland_session sway "$dir" "$wayland_tools" 1280x800; then
        echo "the sway session did not start"
        exit 1
    fi
    display_server_pid=$session_pid
    start_in_session "$dir/xwayland-client.log" xprop -root -spy WM_NAME
    for _ in $(seq 100); do
        xwayland=$(pgrep -x -P "$session_pid" Xwayland || true)
        [ -z "$xwayland" ] || break
        sleep 0.05
    done
    bus=$(in_session dbus-daemon --session --fork --print-address=1 --print-pid=1) ||
        { echo "no session bus in the sway session"; exit 1; }
    bus_pid=$(tail -1 <<<"$bus")
    # Every command started in the session from here on, the program's too, finds the bus.
    session_env+=("DBUS_SESSION_BUS_ADDRESS=$(head -1 <<<"$bus")")
    start_in_session "$dir/pulse.log" pulseaudio --daemonize=no --exit-idle-time=-1 -n --disable-shm=yes \
        -L "module-null-sink sink_name=bench" -L "module-native-protocol-unix auth-anonymous=1"
    for _ in $(seq 100); do
        in_session pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    in_session pactl set-default-sink bench || { echo "no sound server in the sway session"; exit 1; }
    copy=$(session_copy "$linux_program")
    idle_reading "$dir"
    starts_barrier "$dir"
    time_overlay_starts "$dir" "$copy"
    touch "$dir/ready"
    while [ ! -e "$work/go" ]; do pause 0.1; done

    local surfaces
    surfaces=$(layer_surfaces)
    start_in_session "$dir/program.log" "$copy"
    program_pid=$session_started
    for _ in $(seq 100); do
        [ "$(layer_surfaces)" -eq "$surfaces" ] || break
        sleep 0.1
    done
    if [ "$(layer_surfaces)" -eq "$surfaces" ]; then
        echo "no layer surface of ours within 10 s: not the overlay"
        exit 1
    fi
    sleep 0.5
    click_overlay
    sleep 2
    echo "measuring process $program_pid ($(cat "/proc/$program_pid/comm")), sway $session_pid, Xwayland $xwayland"
    pause 5
    sample "$dir" "$program_pid" "$xwayland"
    end_processes "$program_pid"
    touch "$dir/done"
}

# ---- figures from the records

# sample_figures DIR ROW [SECONDS]: "CPU_MS_PER_MIN WAKEUPS_PER_S RSS_MIB ANON_MIB" of that row
# of the sample, over SECONDS (the whole sample's unless told).
sample_figures() {
    awk -v row="$2" -v seconds="${3:-$sample_seconds}" '$1 == row {
        printf "%.0f %.1f %.1f %.2f\n", ($4 - $2) / 1e6 * 60 / seconds, ($5 - $3) / seconds, $6 / 1024, $7 / 1024
    }' "$1/sample"
}

# damage_rate DIR KIND: "flush" or "rect" events per second over the damage record.
damage_rate() {
    awk -v kind="$2" -v seconds="$drift_seconds" '$1 == kind {n++} END {printf "%.1f\n", n / seconds}' "$1/damage"
}

# kaos_drift DIR: "DRIFT_MS_PER_MIN P50_MS P99_MS TICKS" from the drawing of the KAOS count alone,
# the first rectangle of each tick (see bench/footprint_stats.py).
kaos_drift() {
    python3 "$stats" ticks "$1/damage" "${design_KaosD[*]}" "${design_DepremD[*]}" "${design_DirencD[*]}"
}

# ---- the table

# cell SUBJECT FIGURE: one figure of one column, "-" when it was not measured.
declare -A cells
cell() { echo "${cells[$1.$2]:--}"; }

collect() {
    local subject dir cpu wake rss anon
    for subject in "${subjects[@]}"; do
        dir="$work/$subject"
        [ -e "$dir/done" ] || continue
        read -r cpu wake rss anon < <(sample_figures "$dir" process)
        if grep -qx ended "$dir/sample"; then
            read -r cpu wake rss anon <<<"ended ended ended ended"
        fi
        cells[$subject.quiet_cpu]=$(sample_figures "$dir" quiet "$quiet_seconds" | cut -d' ' -f1)
        cells[$subject.quiet_wake]=$(sample_figures "$dir" quiet "$quiet_seconds" | cut -d' ' -f2)
        cells[$subject.quiet_xvfb]=$(sample_figures "$dir" xvfb-quiet "$quiet_seconds" | cut -d' ' -f1)
        cells[$subject.sounds]=$(awk '$1 == "sounds" {print $2 " (" $3 ")"}' "$dir/sample")
        cells[$subject.cpu]=$cpu
        cells[$subject.wake]=$wake
        cells[$subject.rss]=$rss
        cells[$subject.anon]=$anon
        cells[$subject.memory]="$rss ($anon)"
        [ "$rss" != ended ] || cells[$subject.memory]="the program ended during the sample"
        if [ -s "$dir/starts" ]; then
            cells[$subject.start]=$(grep -v -e '^$' -e '^-$' "$dir/starts" | python3 "$stats" median)
        fi
        cells[$subject.xvfb]=$(sample_figures "$dir" xvfb | cut -d' ' -f1)
        cells[$subject.idle_xvfb]=$(awk -v seconds="$idle_seconds" '$1 == "idle" {
            printf "%.0f\n", ($4 - $2) / 1e6 * 60 / seconds }' "$dir/idle" 2>/dev/null || echo -)
        if [ -e "$dir/damage" ]; then
            cells[$subject.damage]=$(damage_rate "$dir" flush)
            cells[$subject.rects]=$(damage_rate "$dir" rect)
        fi
        case $subject in
        linux | twin-busy | twin | wine | peer)
            local drift p50 p99 ticks
            read -r drift p50 p99 ticks < <(kaos_drift "$dir")
            cells[$subject.drift]=$drift
            cells[$subject.late]="$p99 (p50 $p50, $ticks ticks)"
            ;;
        esac
        case $subject in
        wine)
            read -r cpu wake rss anon < <(sample_figures "$dir" helpers)
            cells[wine.helpers]="$cpu, $wake, $rss ($anon)"
            ;;
        overlay)
            cells[overlay.xwayland]=$(sample_figures "$dir" helpers | cut -d' ' -f1)
            ;;
        twin-busy | twin)
            cells[$subject.twin_shown]=$(cat "$dir/twin-shown" 2>/dev/null || echo -)
            ;;
        esac
    done
    if [ -e "$exe" ]; then
        cells[wine.bytes]=$(stat -c %s "$exe" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')
        cells[wine.imports]=$(i686-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print tolower($3)}' | sort -u | paste -sd ' ')
    fi
}

# The table's columns, in order, and their headings.
columns=(linux overlay twin-busy twin wine peer naive ktimer xclock)
headings=("ours, Linux (X11, plain)" "ours, Wayland overlay on sway" "ours, twin over a game, restless neighbour"
    "ours, twin over a game" "ours, exe under Wine" "same-job Qt 6 peer" "naive Qt 6 program" "KTimer, 3 jobs"
    "xclock -digital -update 1")

print_table() {
    local row key label subject
    printf '| |'
    printf ' %s |' "${headings[@]}"
    echo
    printf '|---|'
    printf -- '---|%.0s' "${columns[@]}"
    echo
    for row in "cpu|CPU ms per minute (process)" "wake|voluntary wake-ups per second, all threads" \
        "quiet_cpu|quiet ${quiet_seconds} s: CPU ms per minute" "quiet_wake|quiet ${quiet_seconds} s: wake-ups per second" \
        "memory|resident memory MiB (anonymous)" "start|start to first frame ms (median of $start_count)" \
        "damage|damage events per second" "rects|damaged rectangles per second" \
        "xvfb|display server CPU ms per minute (Xvfb; sway for the overlay)" \
        "quiet_xvfb|quiet ${quiet_seconds} s: display server CPU ms per minute" \
        "idle_xvfb|display server CPU ms per minute before the program started (${idle_seconds} s)" \
        "xwayland|the overlay's Xwayland CPU ms per minute" \
        "twin_shown|the twin still over the active game at the sample's end" \
        "sounds|sounds started on the sound server (quiet part)" "drift|KAOS drift ms/min" \
        "late|KAOS p99 lateness ms" "bytes|executable bytes" \
        "helpers|Wine's own processes of the prefix: CPU ms/min, wake-ups/s, MiB (anonymous)"; do
        key=${row%%|*}
        label=${row#*|}
        printf '| %s |' "$label"
        for subject in "${columns[@]}"; do printf ' %s |' "$(cell "$subject" "$key")"; done
        echo
    done
    echo
    echo "The exe imports: $(cell wine imports)."
    echo "Under Wine each timed start finds the prefix primed and its server running."
    echo "The overlay's start-up is exec to its first wl_surface.commit with a buffer (WAYLAND_DEBUG" \
        "stamps, separate starts); X11's is exec to the MapNotify of its first top-level."
    echo "A damage event is a flush of drawing, however many rectangles it holds."
}

# ratio A B: A / B to two places, "-" when either is not a number.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN {number = "^-?[0-9.]+$"
        if (a !~ number || b !~ number || b + 0 == 0) print "-"; else printf "%.2f\n", a / b}'
}

# difference A B: A - B with its sign, to one place, "-" when either is not a number.
difference() {
    awk -v a="$1" -v b="$2" 'BEGIN {number = "^-?[0-9.]+$"
        if (a !~ number || b !~ number) print "-"; else printf "%+.1f\n", a - b}'
}

print_ratios() {
    echo
    echo "| ratio | value | goal |"
    echo "|---|---|---|"
    local row key label goal
    for row in "cpu|CPU, ${sample_seconds} s|at most 0.5" "quiet_cpu|CPU, quiet ${quiet_seconds} s|at most 0.7" \
        "wake|wake-ups, ${sample_seconds} s|-" "quiet_wake|wake-ups, quiet ${quiet_seconds} s|-" \
        "xvfb|X server CPU, ${sample_seconds} s|at most 0.6" "quiet_xvfb|X server CPU, quiet ${quiet_seconds} s|-" \
        "rss|resident memory|at most 1" "anon|anonymous memory|at most 1"; do
        IFS='|' read -r key label goal <<<"$row"
        echo "| ours Linux / same-job peer, $label | $(ratio "$(cell linux "$key")" "$(cell peer "$key")") | $goal |"
    done
    for row in "cpu|CPU" "wake|wake-ups" "start|start-up"; do
        IFS='|' read -r key label <<<"$row"
        echo "| ours Linux / naive (a floor), $label | $(ratio "$(cell linux "$key")" "$(cell naive "$key")") |" \
            "$([ "$key" = start ] && echo "at most 1" || echo -) |"
    done
    echo "| ours Linux / xclock (a floor), CPU | $(ratio "$(cell linux cpu)" "$(cell xclock cpu)") | - |"
    echo "| ours Wine / ours Linux, CPU | $(ratio "$(cell wine cpu)" "$(cell linux cpu)") | at most 1.3 |"
    for row in "cpu|CPU, ${sample_seconds} s|at most 1.2" "wake|wake-ups, ${sample_seconds} s|at most 1.2" \
        "quiet_cpu|CPU, quiet ${quiet_seconds} s|-" "quiet_wake|wake-ups, quiet ${quiet_seconds} s|-" \
        "start|start-up|-"; do
        IFS='|' read -r key label goal <<<"$row"
        echo "| ours overlay / ours Linux, $label | $(ratio "$(cell overlay "$key")" "$(cell linux "$key")") | $goal |"
    done
    echo "| sway for the overlay / Xvfb for ours Linux, CPU | $(ratio "$(cell overlay xvfb)" "$(cell linux xvfb)") | - |"
    echo "| ours twin, restless neighbour / ours Linux, CPU | $(ratio "$(cell twin-busy cpu)" "$(cell linux cpu)") | at most 1.3 |"
    echo "| ours twin, restless neighbour - ours Linux, wake-ups per second |" \
        "$(difference "$(cell twin-busy wake)" "$(cell linux wake)") | at most +12 |"
    echo "| ours twin / ours Linux, CPU | $(ratio "$(cell twin cpu)" "$(cell linux cpu)") | at most 1.3 |"
    echo "| ours twin - ours Linux, wake-ups per second | $(difference "$(cell twin wake)" "$(cell linux wake)") | at most +1 |"
    echo
    echo "Wake-ups: at most 5 a second for ours on Linux, 8 under Wine. The quiet part is the first" \
        "${quiet_seconds} s of the sample: no beep, no change of the background."
}

# ---- the run

teardown() {
    local pid
    for pid in "${subject_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${subject_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ -n "${SAYAC_FOOTPRINT_KEEP:-}" ]; then
        mkdir -p "$SAYAC_FOOTPRINT_KEEP"
        cp -r "$work"/. "$SAYAC_FOOTPRINT_KEEP"/ 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap teardown EXIT

# all_columns MARK: waits until every column that still runs has made its MARK file.
all_columns() {
    local i all
    while true; do
        all=1
        for i in "${!subjects[@]}"; do
            [ -e "$work/${subjects[$i]}/$1" ] || ! kill -0 "${subject_pids[$i]}" 2>/dev/null || all=""
        done
        [ -z "$all" ] || break
        sleep 0.2
    done
}

main() {
    local started subject command load
    started=$(date -u '+%Y-%m-%d %H:%M UTC')
    command=$({ env | grep '^SAYAC_FOOTPRINT_' || true; } | sort | while IFS= read -r line; do
        printf '%s=%q ' "${line%%=*}" "${line#*=}"
    done)
    load=$(cut -d' ' -f1 /proc/loadavg)
    prepare
    echo "==> measuring ${subjects[*]} side by side: $start_count starts each, then ${sample_seconds} s sampled" \
        "(the first ${quiet_seconds} s quiet) within a ${drift_seconds} s damage record" >&2
    for subject in "${subjects[@]}"; do
        mkdir -p "$work/$subject"
        if [ "$subject" = overlay ]; then
            measure_overlay >"$work/$subject.log" 2>&1 &
        else
            measure "$subject" >"$work/$subject.log" 2>&1 &
        fi
        subject_pids+=($!)
    done
    # The timed starts begin once every column is up, and all the samples together once every
    # column has its starts behind it, so the samples overlap.
    all_columns prepared
    touch "$work/starts-go"
    all_columns ready
    touch "$work/go"
    for pid in "${subject_pids[@]}"; do wait "$pid" || true; done
    subject_pids=()
    for subject in "${subjects[@]}"; do
        [ -e "$work/$subject/done" ] || { echo "--- $subject did not finish:" >&2; tail -20 "$work/$subject.log" >&2; }
    done
    collect
    echo "${command}bench/footprint.sh: $started, $(nproc) cores, load $load at the start and" \
        "$(cut -d' ' -f1 /proc/loadavg) at the end; sample ${sample_seconds} s, damage record ${drift_seconds} s"
    echo "linux: $linux_program"
    echo "exe: $exe"
    echo
    print_table
    print_ratios
}

main
