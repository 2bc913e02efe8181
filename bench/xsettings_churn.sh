#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# What a desktop settings owner that keeps rewriting its _XSETTINGS_SETTINGS property costs the
# Linux program, all at the same time: the program with its three countdowns running on an
# Xvfb display of its own with openbox and a fresh HOME, once with no settings owner, once
# beside an owner that rewrites 1.2 MB of settings twice a second and once beside one that
# writes a random blob of up to 256 bytes a thousand times a second (bench/xwatch/
# settings_churn). With SAYAC_CHURN_PEER, another build of the program gets the same three
# columns in the same run. Prints the program's and the X server's CPU ms per minute and the
# ratios to the quiet column; it never fails on a figure.
#   bench/xsettings_churn.sh
# Environment:
#   SAYAC_CHURN_PROGRAM=PATH   the program (default: this checkout's build/linux)
#   SAYAC_CHURN_PEER=PATH      another build, measured beside it
#   SAYAC_CHURN_SAMPLE=S       seconds sampled (60)
set -euo pipefail
caller=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)
. scripts/lib/packages.sh
. scripts/lib/xsession.sh
. scripts/lib/checks.sh
. scripts/lib/design.sh
. scripts/lib/screen.sh

sample_seconds=${SAYAC_CHURN_SAMPLE:-60}
tools="$root/build/bench-xwatch"
program=${SAYAC_CHURN_PROGRAM:+$(cd "$caller" && realpath -m "$SAYAC_CHURN_PROGRAM")}
program=${program:-$root/build/linux/app/qt/sayacomanya}
peer=${SAYAC_CHURN_PEER:+$(cd "$caller" && realpath -m "$SAYAC_CHURN_PEER")}
# Column name, then the settings owner's arguments (none: no owner).
churns=("quiet|" "1.2 MB twice a second|settings 1200000 2" "random blobs 1000 a second|random 256 1000")
work=$(mktemp -d /tmp/sayac-churn.XXXXXX)
column_pids=()

prepare() {
    ensure_packages "${SAYAC_BUILD_PACKAGES[@]}" "${SAYAC_QT_PACKAGES[@]}" libxcb-damage0-dev xvfb openbox \
        xdotool x11-utils
    local log="$work/build.log"
    mkdir -p build
    exec 9>build/bench.lock
    flock 9
    if [ -z "${SAYAC_CHURN_PROGRAM:-}" ] && ! cmake --workflow --preset linux-program >"$log" 2>&1; then
        cat "$log"
        exit 1
    fi
    if ! { cmake -S bench/xwatch -B build/bench-xwatch -G Ninja -DCMAKE_BUILD_TYPE=Release &&
        cmake --build build/bench-xwatch; } >"$log" 2>&1; then
        cat "$log"
        exit 1
    fi
    flock -u 9
    exec 9>&-
    local binary
    for binary in "$program" ${peer:+"$peer"}; do
        [ -x "$binary" ] || { echo "no program at $binary" >&2; exit 1; }
    done
}

# cpu_ns PID: the run time of all its threads, read exactly from schedstat.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d\n", n}'; }

# A sleep that a TERM cuts short; the column's trap ends it too.
pause() {
    sleep "$1" &
    pause_pid=$!
    wait "$pause_pid"
    pause_pid=""
}

# measure DIR PROGRAM [OWNER ARGUMENTS...]: one column in its own session; the others run at
# the same time. Writes "PROGRAM_NS XVFB_NS" over the sample to DIR/sample.
measure() {
    local dir=$1 binary=$2 owner_pid="" window name rect before xvfb_before
    shift 2
    program_pid=""
    pause_pid=""
    trap 'end_processes "$pause_pid" "$program_pid" "$owner_pid"; stop_xsession' EXIT
    trap 'exit 1' TERM INT
    export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" TMPDIR="$dir/tmp"
    mkdir -p "$HOME" "$TMPDIR"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME SESSION_MANAGER
    start_xsession 1280x800x24
    if [ "$#" -gt 0 ]; then
        "$tools/settings_churn" "$@" </dev/null >"$dir/owner.log" 2>&1 &
        owner_pid=$!
        for _ in $(seq 50); do grep -q '^ready$' "$dir/owner.log" && break; pause 0.1; done
    fi
    touch "$dir/ready"
    while [ ! -e "$work/go" ]; do pause 0.1; done
    read -r _ program_pid window < <("$tools/first_map" --keep -- "$binary" 2>>"$dir/program.log")
    for name in "${design_titles[@]}"; do
        rect="design_${name}[*]"
        pause 0.6  # past the double-click time
        # shellcheck disable=SC2046,SC2086  # X and Y from four numbers
        xdotool mousemove --window "$window" $(middle_of ${!rect}) click 1
    done
    pause 3
    before=$(cpu_ns "$program_pid")
    xvfb_before=$(cpu_ns "$sayac_xvfb_pid")
    pause "$sample_seconds"
    echo "$(($(cpu_ns "$program_pid") - before)) $(($(cpu_ns "$sayac_xvfb_pid") - xvfb_before))" >"$dir/sample"
    kill -0 "$owner_pid" 2>/dev/null || [ -z "$owner_pid" ] || echo "the settings owner ended early" >"$dir/sample"
}

# per_minute NS: CPU ms per minute over the sample.
per_minute() { awk -v ns="$1" -v s="$sample_seconds" 'BEGIN {printf "%.0f\n", ns / 1e6 * 60 / s}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b + 0 == 0) print "-"; else printf "%.1f\n", a / b}'; }

teardown() {
    local pid
    for pid in "${column_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${column_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap teardown EXIT

main() {
    local started load subject i label owner dir all
    started=$(date -u '+%Y-%m-%d %H:%M UTC')
    load=$(cut -d' ' -f1 /proc/loadavg)
    prepare
    local subjects=("ours|$program")
    [ -z "$peer" ] || subjects+=("peer|$peer")
    local columns=()
    for subject in "${subjects[@]}"; do
        for i in "${!churns[@]}"; do
            columns+=("${subject%%|*}-$i")
            dir="$work/${subject%%|*}-$i"
            mkdir -p "$dir"
            owner=${churns[$i]#*|}
            # shellcheck disable=SC2086  # the owner's arguments
            measure "$dir" "${subject#*|}" $owner >"$dir.log" 2>&1 &
            column_pids+=($!)
        done
    done
    echo "==> ${#columns[@]} columns side by side, ${sample_seconds} s sampled each" >&2
    while true; do
        all=1
        for i in "${!columns[@]}"; do
            [ -e "$work/${columns[$i]}/ready" ] || ! kill -0 "${column_pids[$i]}" 2>/dev/null || all=""
        done
        [ -z "$all" ] || break
        sleep 0.2
    done
    touch "$work/go"
    for i in "${column_pids[@]}"; do wait "$i" || true; done
    column_pids=()

    echo "bench/xsettings_churn.sh: $started, $(nproc) cores, load $load at the start and" \
        "$(cut -d' ' -f1 /proc/loadavg) at the end; sample ${sample_seconds} s, all three countdowns running"
    echo "ours: $program"
    [ -z "$peer" ] || echo "peer: $peer"
    echo
    echo "| program | settings owner | CPU ms per minute | / quiet | X server CPU ms per minute | / quiet |"
    echo "|---|---|---|---|---|---|"
    local cpu xvfb quiet_cpu quiet_xvfb
    for subject in "${subjects[@]}"; do
        for i in "${!churns[@]}"; do
            label=${churns[$i]%%|*}
            dir="$work/${subject%%|*}-$i"
            if ! read -r cpu xvfb 2>/dev/null <"$dir/sample" || [[ ! "$cpu$xvfb" =~ ^[0-9]+$ ]]; then
                echo "| ${subject%%|*} | $label | - | - | - | - |"
                tail -5 "$dir.log" >&2
                continue
            fi
            cpu=$(per_minute "$cpu")
            xvfb=$(per_minute "$xvfb")
            if [ "$i" -eq 0 ]; then
                quiet_cpu=$cpu
                quiet_xvfb=$xvfb
            fi
            echo "| ${subject%%|*} | $label | $cpu | $(ratio "$cpu" "$quiet_cpu") | $xvfb | $(ratio "$xvfb" "$quiet_xvfb") |"
        done
    done
}

main
