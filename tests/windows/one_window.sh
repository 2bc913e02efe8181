# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the Windows suites that look at one running window: the checks, the design (at
# 96 DPI unless the suite loads another), and
#   start_program    starts the exe under Wine, sets app_pid and window (its X window) once it
#                    shows, and ends it when the suite exits
#   probe ARGS...    the probe's answer, without Windows' carriage returns
#   close_program    closes the window as the window manager's close does and checks that the
#                    program ends with status 0
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/checks.sh
. "$here/../../scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/design.sh
. "$here/../../scripts/lib/design.sh"

app_pid=""
trap 'end_processes "$app_pid"' EXIT
start_program() {
    wine "$SAYAC_EXE" >/dev/null 2>&1 &
    app_pid=$!
    # shellcheck disable=SC2034  # for the suite
    window=$(program_window 60)
    sleep 0.5
}
probe() { wine "$SAYAC_PROBE" "$@" | tr -d '\r'; }
close_program() {
    wmctrl -i -c "$window"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    check "closing ends it with status 0 (got $status)" equals "$status" 0
}
