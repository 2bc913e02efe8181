# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the test scripts: long stages that need only the processor (clang-tidy, a build)
# run beside the end-to-end suites, which mostly wait on the X server, Wine and the clock. They
# run under SCHED_IDLE, so they take only the processor time the suites leave over and cannot
# slow what those time, until the script waits for them; each one's output is kept and printed
# when it is waited for. Each runs in a session of its own, and where the kernel shares the
# processor out by session first (autogroup), the idle class weighs only against the session's
# own work: such a session is given the least share instead (nice 19), or a stage would take as
# much as the rest of the run together (263 of 300 ticks against one loop of the run's, on one
# core).
#   start_beside NAME COMMAND...   starts COMMAND in a process group of its own
#   finish_beside NAME             lets it run as ordinary work, waits for it, prints its output;
#                                  fails with its status
#   stop_beside                    ends those not waited for, and their children (for a trap)
# TMPDIR holds the output files until they are printed.

declare -A sayac_beside_pid=() sayac_beside_log=()

start_beside() {
    local name=$1
    shift
    sayac_beside_log[$name]=$(mktemp -t "sayac-beside.XXXXXX")
    # The session's shell is given the function itself, so that no command of the stage finds it
    # in its environment.
    local session
    session="$(declare -f sayac_session_share); sayac_session_share 19; exec chrt --idle 0 \"\$@\""
    setsid bash -c "$session" sayac-beside "$@" >"${sayac_beside_log[$name]}" 2>&1 </dev/null &
    sayac_beside_pid[$name]=$!
}

# sayac_session_share NICE [PID]: the share of the session of PID (this shell's) where the kernel
# groups by session. It takes a new value once a tenth of a second at most, machine-wide, from a
# process without CAP_SYS_ADMIN, and a lower one only from one with CAP_SYS_NICE: this tries a
# few times and otherwise leaves it.
sayac_session_share() {
    local group="/proc/${2:-self}/autogroup" _
    [ -w "$group" ] || return 0
    for _ in 1 2 3 4 5; do
        { echo "$1" >"$group"; } 2>/dev/null && return 0
        sleep 0.1
    done
}

finish_beside() {
    local name=$1 status=0 pid
    # Waited for, it is all the script does: it takes the processor on equal terms again, or on a
    # busy machine other users' work would hold it back for good. Its children to come inherit
    # that from their parents (make, xargs).
    for pid in $(pgrep -g "${sayac_beside_pid[$name]}"); do chrt --other -p 0 "$pid" 2>/dev/null || true; done
    sayac_session_share 0 "${sayac_beside_pid[$name]}"
    wait "${sayac_beside_pid[$name]}" || status=$?
    unset "sayac_beside_pid[$name]"
    cat "${sayac_beside_log[$name]}"
    rm -f "${sayac_beside_log[$name]}"
    unset "sayac_beside_log[$name]"
    return "$status"
}

stop_beside() {
    local name
    for name in "${!sayac_beside_pid[@]}"; do
        kill -- "-${sayac_beside_pid[$name]}" 2>/dev/null || true
        wait "${sayac_beside_pid[$name]}" 2>/dev/null || true
        rm -f "${sayac_beside_log[$name]}"
    done
    sayac_beside_pid=()
    sayac_beside_log=()
}
