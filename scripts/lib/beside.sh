# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the test scripts: long stages that need only the processor (clang-tidy, a build)
# run beside the end-to-end suites, which mostly wait on the X server, Wine and the clock. They
# run under SCHED_IDLE, so they take only the processor time the suites leave over and cannot
# slow what those time, until the script waits for them; each one's output is kept and printed
# when it is waited for.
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
    setsid chrt --idle 0 "$@" >"${sayac_beside_log[$name]}" 2>&1 </dev/null &
    sayac_beside_pid[$name]=$!
}

finish_beside() {
    local name=$1 status=0 pid
    # Waited for, it is all the script does: it takes the processor on equal terms again, or on a
    # busy machine other users' work would hold it back for good. Its children to come inherit
    # that from their parents (make, xargs).
    for pid in $(pgrep -g "${sayac_beside_pid[$name]}"); do chrt --other -p 0 "$pid" 2>/dev/null || true; done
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
