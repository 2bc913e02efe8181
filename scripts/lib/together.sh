# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the test scripts: suites that share nothing and mostly wait (on the X server, Wine,
# the clock) run a few at a time, and the run still reads as one after another: each one's
# output is kept and printed whole, with its status and time, in the order they were queued, as
# soon as it and those before it are done. Each runs in a process group of its own.
#   queue_together NAME COMMAND...   queues COMMAND (a program or a function, with its arguments)
#   run_together AT_ONCE             runs the queue in its order, at most AT_ONCE at a time, and
#                                    empties it; fails when any of them failed
#   stop_together                    ends those still running, and their children (for a trap)
#   suites_at_once                   how many suites a stage runs at once: one more than the
#                                    processors it may use, at most three (with four, suites'
#                                    timed checks failed on a busy two-core run; with five or six
#                                    each, on four and thirteen cores, the window suite's
#                                    screenshots came seconds late), or SAYAC_SUITES_AT_ONCE
# TMPDIR holds the output files until they are printed.

sayac_together_names=()
sayac_together_commands=()
sayac_together_logs=()
declare -A sayac_together_running=()  # process group -> its place in the queue

queue_together() {
    sayac_together_names+=("$1")
    shift
    sayac_together_commands+=("$(printf '%q ' "$@")")
}

run_together() {
    local at_once=$1 count=${#sayac_together_names[@]} next=0 shown=0 failed=0 pid status i
    local status_of=() begun=() took=()
    while [ "$shown" -lt "$count" ]; do
        while [ "${#sayac_together_running[@]}" -lt "$at_once" ] && [ "$next" -lt "$count" ]; do
            sayac_together_logs[next]=$(mktemp -t "sayac-together.XXXXXX")
            begun[next]=${EPOCHREALTIME/./}
            # With job control on, the job gets a process group of its own, which stop_together
            # ends whole; what the job starts stays in it.
            set -m
            (eval "${sayac_together_commands[next]}") >"${sayac_together_logs[next]}" 2>&1 </dev/null &
            set +m
            sayac_together_running[$!]=$next
            next=$((next + 1))
        done
        status=0
        wait -n -p pid "${!sayac_together_running[@]}" || status=$?
        i=${sayac_together_running[$pid]}
        unset "sayac_together_running[$pid]"
        status_of[i]=$status
        took[i]=$(((${EPOCHREALTIME/./} - begun[i] + 500000) / 1000000))
        while [ "$shown" -lt "$count" ] && [ -n "${status_of[shown]:-}" ]; do
            cat "${sayac_together_logs[shown]}"
            rm -f "${sayac_together_logs[shown]}"
            if [ "${status_of[shown]}" -eq 0 ]; then
                echo "==> ${sayac_together_names[shown]}: done in ${took[shown]} s"
            else
                echo "==> ${sayac_together_names[shown]}: FAILED with status ${status_of[shown]} after ${took[shown]} s" >&2
                failed=1
            fi
            shown=$((shown + 1))
        done
    done
    sayac_together_names=()
    sayac_together_commands=()
    sayac_together_logs=()
    return "$failed"
}

suites_at_once() {
    local processors
    processors=$(nproc)
    echo "${SAYAC_SUITES_AT_ONCE:-$((processors < 2 ? processors + 1 : 3))}"
}

stop_together() {
    local pid
    for pid in "${!sayac_together_running[@]}"; do
        kill -- "-$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    sayac_together_running=()
    rm -f "${sayac_together_logs[@]}"
    sayac_together_logs=()
}
