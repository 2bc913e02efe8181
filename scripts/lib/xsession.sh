# shellcheck shell=bash
# Sourced by the end-to-end scripts: a private X display with openbox. The caller ends it
# (stop_xsession) from its own trap; this file sets none.
#   start_xsession [WIDTHxHEIGHTxDEPTH]  starts both, exports DISPLAY
#   stop_xsession                       ends what start_xsession started
# Xvfb picks its display number itself (-displayfd) and holds it by its lock, so sessions that
# start at the same moment, ours or another program's, never end up sharing one.

sayac_xvfb_pid=""
sayac_wm_pid=""

start_xsession() {
    local geometry="${1:-1280x800x24}" number
    number=$(mktemp /tmp/sayac-display.XXXXXX)
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    sayac_xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$number" ] && break
        sleep 0.1
    done
    if [ ! -s "$number" ]; then
        rm -f "$number"
        echo "Xvfb did not start" >&2
        return 1
    fi
    DISPLAY=":$(tr -dc '0-9' <"$number")"
    export DISPLAY
    rm -f "$number"
    openbox --sm-disable >/dev/null 2>&1 &
    sayac_wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        sleep 0.1
    done
    echo "openbox did not start on $DISPLAY" >&2
    return 1
}

stop_xsession() {
    local pid
    for pid in "$sayac_wm_pid" "$sayac_xvfb_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    sayac_wm_pid=""
    sayac_xvfb_pid=""
}
