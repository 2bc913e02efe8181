#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# What the program costs while it runs, beside peers, all at the same time, each on its own
# Xvfb display with openbox, a fresh HOME, its own session bus and its own null-sink sound
# server: our Linux program, our Windows executable under Wine, the same job written plainly
# in Qt 6 (bench/same_job/: three labels on their own timers, the monitor, the credit line, the
# beeps through libcanberra), and as floors a naive Qt 6 program that neither beeps nor shows
# the credit line (bench/naive/), KTimer with three looping jobs and xclock. Ours is brought by
# clicks into "all three countdowns and the monitor running"; the peers count from their start.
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
#   SAYAC_FOOTPRINT_ONLY="linux peer"    measure only these columns (linux wine peer naive ktimer
#                                        xclock)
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
# - X server CPU: that display's Xvfb over the same sample, so what each program makes it do.
# - start-up: exec to the MapNotify of the first top-level (bench/xwatch/first_map), median of
#   separate starts; under Wine the prefix is primed and its server stays up between them.
# - damage: bench/xwatch/damage_log on the program's window and all below it; "events" are
#   bursts of drawing (one per flush), "rectangles" every rectangle drawn.
# - drift and lateness: from the server times of the KAOS count's drawing (see kaos_drift).
set -euo pipefail
caller=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)
. scripts/lib/packages.sh
. scripts/lib/xsession.sh
. scripts/lib/checks.sh
. scripts/lib/design.sh
. scripts/lib/screen.sh
. scripts/lib/sound_server.sh

sample_seconds=${SAYAC_FOOTPRINT_SAMPLE:-60}
quiet_seconds=${SAYAC_FOOTPRINT_QUIET:-20}
[ "$quiet_seconds" -le "$sample_seconds" ] || quiet_seconds=$sample_seconds
drift_seconds=${SAYAC_FOOTPRINT_DRIFT:-200}
start_count=${SAYAC_FOOTPRINT_STARTS:-10}
read -r -a subjects <<<"${SAYAC_FOOTPRINT_ONLY:-linux wine peer naive ktimer xclock}"
tools="$root/build/bench-xwatch"
peer="$root/build/bench-same_job/same_job_countdowns"
naive="$root/build/bench-naive/naive_countdowns"
stats="$root/bench/footprint_stats.py"
clock_tick=$(getconf CLK_TCK)

work=$(mktemp -d /tmp/sayac-footprint.XXXXXX)
subject_pids=()

# ---- preparation: packages and builds

wants() { [[ " ${subjects[*]} " == *" $1 "* ]]; }

prepare() {
    ensure_i386
    ensure_packages "${SAYAC_BUILD_PACKAGES[@]}" "${SAYAC_QT_PACKAGES[@]}" libxcb-damage0-dev \
        "${SAYAC_MINGW_PACKAGES[@]}" wine wine32 xvfb openbox xdotool x11-utils x11-apps \
        dbus pulseaudio pulseaudio-utils libcanberra-dev libcanberra-pulse python3
    if wants ktimer && ! ensure_packages ktimer; then
        echo "ktimer did not install: its column stays empty" >&2
        read -r -a subjects <<<"${subjects[*]/ktimer/}"
    fi
    # Runs started from other checkouts build in this one too: one at a time.
    mkdir -p build
    exec 9>build/bench.lock
    flock 9
    if wants linux && [ -z "${SAYAC_FOOTPRINT_LINUX:-}" ]; then
        build_workflow linux-program
    fi
    if [ -z "${SAYAC_FOOTPRINT_EXE:-}" ]; then
        build_workflow windows-program
    fi
    build_bench_project xwatch
    build_bench_project same_job
    build_bench_project naive
    flock -u 9
    exec 9>&-
    if wants linux && [ ! -x "$linux_program" ]; then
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
    linux) command=("$linux_program") ;;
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
    session_pids+=("$(tail -1 <<<"$bus")")
    start_sound_server bench "$dir/pulse.log"
    session_pids+=("$sayac_pulse_pid")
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

# time_starts DIR COMMAND...: the start-up of each separate start, one a line in DIR/starts.
time_starts() {
    local dir=$1 line
    shift
    for _ in $(seq "$start_count"); do
        line=$("$tools/first_map" -- "$@" 2>>"$dir/program.log") || line=""
        echo "${line%% *}" >>"$dir/starts"
        sleep 0.5
    done
}

# sample DIR PID [HELPER...]: the program's, its helpers' and the X server's readings at the
# start, the end of the quiet part and the end of the sample, and their memory at its end, into
# DIR/sample, with the sounds started in either; the program's threads one by one into
# DIR/threads (kept with SAYAC_FOOTPRINT_KEEP), to see where it goes.
sample() {
    local dir=$1 pid=$2 before helpers_before xvfb_before quiet xvfb_quiet quiet_sounds sounds_pid
    shift 2
    pactl subscribe >"$dir/sounds" 2>/dev/null &
    sounds_pid=$!
    thread_lines "$pid" >"$dir/threads.before"
    before=$(task_totals "$pid")
    helpers_before=$(task_totals "$@")
    xvfb_before=$(task_totals "$sayac_xvfb_pid")
    pause "$quiet_seconds"
    quiet=$(task_totals "$pid")
    xvfb_quiet=$(task_totals "$sayac_xvfb_pid")
    quiet_sounds=$(count_sounds "$dir/sounds")
    pause "$((sample_seconds - quiet_seconds))"
    {
        echo "process $before $(task_totals "$pid") $(memory_kib "$pid")"
        echo "quiet $before $quiet"
        echo "helpers $helpers_before $(task_totals "$@") $(memory_kib "$@")"
        echo "xvfb $xvfb_before $(task_totals "$sayac_xvfb_pid")"
        echo "xvfb-quiet $xvfb_before $xvfb_quiet"
        echo "sounds $(count_sounds "$dir/sounds") $quiet_sounds"
    } >"$dir/sample"
    end_processes "$sounds_pid"
    thread_lines "$pid" | awk -v seconds="$sample_seconds" 'NR == FNR {cpu[$1] = $2; switches[$1] = $3; next}
        {printf "%s %s: %.1f CPU ms per minute, %.1f wake-ups per second\n", $1, $4,
            ($2 - cpu[$1]) / 1e6 * 60 / seconds, ($3 - switches[$1]) / seconds}' "$dir/threads.before" - >"$dir/threads"
}

# measure SUBJECT: one column's records, in its own session; the others run at the same time.
measure() {
    local subject=$1 dir="$work/$1" command window pid damage_pid helpers=()
    session_pids=()
    program_pid=""
    pause_pid=""
    trap 'end_processes "$pause_pid" "$program_pid"; [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true;
          end_processes "${session_pids[@]}"; stop_xsession' EXIT
    trap 'exit 1' TERM INT
    start_session "$dir"
    set_command "$subject"
    case $subject in
    wine) prepare_wine "$dir" ;;
    ktimer) configure_ktimer ;;
    esac
    time_starts "$dir" "${command[@]}"
    touch "$dir/ready"
    while [ ! -e "$work/go" ]; do pause 0.1; done

    read -r _ program_pid window < <("$tools/first_map" --keep -- "${command[@]}" 2>>"$dir/program.log")
    case $subject in
    linux | wine) click_titles "$window" ;;
    esac
    sleep 2  # the last click's repaint and the first background change
    pid=$(program_process "$subject" "$program_pid")
    echo "measuring process $pid ($(cat "/proc/$pid/comm")), window $window"
    "$tools/damage_log" "$window" "$drift_seconds" >"$dir/damage" &
    damage_pid=$!
    pause 5
    if [ "$subject" = wine ]; then mapfile -t helpers < <(wine_helpers "$WINEPREFIX" "$pid"); fi
    sample "$dir" "$pid" "${helpers[@]}"
    wait "$damage_pid" || true
    end_processes "$program_pid"
    program_pid=""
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
        cells[$subject.quiet_cpu]=$(sample_figures "$dir" quiet "$quiet_seconds" | cut -d' ' -f1)
        cells[$subject.quiet_wake]=$(sample_figures "$dir" quiet "$quiet_seconds" | cut -d' ' -f2)
        cells[$subject.quiet_xvfb]=$(sample_figures "$dir" xvfb-quiet "$quiet_seconds" | cut -d' ' -f1)
        cells[$subject.sounds]=$(awk '$1 == "sounds" {print $2 " (" $3 ")"}' "$dir/sample")
        cells[$subject.cpu]=$cpu
        cells[$subject.wake]=$wake
        cells[$subject.rss]=$rss
        cells[$subject.anon]=$anon
        cells[$subject.memory]="$rss ($anon)"
        cells[$subject.start]=$(grep -v '^$' "$dir/starts" | python3 "$stats" median)
        cells[$subject.damage]=$(damage_rate "$dir" flush)
        cells[$subject.rects]=$(damage_rate "$dir" rect)
        cells[$subject.xvfb]=$(sample_figures "$dir" xvfb | cut -d' ' -f1)
        if [ "$subject" = linux ] || [ "$subject" = wine ] || [ "$subject" = peer ]; then
            local drift p50 p99 ticks
            read -r drift p50 p99 ticks < <(kaos_drift "$dir")
            cells[$subject.drift]=$drift
            cells[$subject.late]="$p99 (p50 $p50, $ticks ticks)"
        fi
        if [ "$subject" = wine ]; then
            read -r cpu wake rss anon < <(sample_figures "$dir" helpers)
            cells[wine.helpers]="$cpu, $wake, $rss ($anon)"
        fi
    done
    if [ -e "$exe" ]; then
        cells[wine.bytes]=$(stat -c %s "$exe" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')
        cells[wine.imports]=$(i686-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print tolower($3)}' | sort -u | paste -sd ' ')
    fi
}

print_table() {
    local row key label
    echo "| | ours, Linux | ours, exe under Wine | same-job Qt 6 peer | naive Qt 6 program | KTimer, 3 jobs | xclock -digital -update 1 |"
    echo "|---|---|---|---|---|---|---|"
    for row in "cpu|CPU ms per minute (process)" "wake|voluntary wake-ups per second, all threads" \
        "quiet_cpu|quiet ${quiet_seconds} s: CPU ms per minute" "quiet_wake|quiet ${quiet_seconds} s: wake-ups per second" \
        "memory|resident memory MiB (anonymous)" "start|start to first frame ms (median of $start_count)" \
        "damage|damage events per second" "rects|damaged rectangles per second" "xvfb|X server CPU ms per minute" \
        "quiet_xvfb|quiet ${quiet_seconds} s: X server CPU ms per minute" \
        "sounds|sounds started on the sound server (quiet part)" "drift|KAOS drift ms/min" \
        "late|KAOS p99 lateness ms" "bytes|executable bytes" \
        "helpers|Wine's own processes of the prefix: CPU ms/min, wake-ups/s, MiB (anonymous)"; do
        key=${row%%|*}
        label=${row#*|}
        printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$label" "$(cell linux "$key")" "$(cell wine "$key")" \
            "$(cell peer "$key")" "$(cell naive "$key")" "$(cell ktimer "$key")" "$(cell xclock "$key")"
    done
    echo
    echo "The exe imports: $(cell wine imports)."
    echo "Under Wine each timed start finds the prefix primed and its server running."
    echo "A damage event is a flush of drawing, however many rectangles it holds."
}

# ratio A B: A / B to two places, "-" when either is missing.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN {if (a == "-" || b == "-" || b + 0 == 0) print "-"; else printf "%.2f\n", a / b}'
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

main() {
    local started subject all command load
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
        measure "$subject" >"$work/$subject.log" 2>&1 &
        subject_pids+=($!)
    done
    # All start together once every column has its starts behind it, so the samples overlap.
    local i
    while true; do
        all=1
        for i in "${!subjects[@]}"; do
            [ -e "$work/${subjects[$i]}/ready" ] || ! kill -0 "${subject_pids[$i]}" 2>/dev/null || all=""
        done
        [ -z "$all" ] || break
        sleep 0.2
    done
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
