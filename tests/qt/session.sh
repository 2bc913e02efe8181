# Sourced by the end-to-end scripts: a private X display with openbox.
#   open_session [WIDTHxHEIGHTxDEPTH]   starts both, exports DISPLAY
#   close_session                       ends what open_session started
# Xvfb picks its display number itself (-displayfd) and holds it by its lock, so sessions that
# start at the same moment, ours or another program's, never end up sharing one.

session_xvfb_pid=""
session_wm_pid=""

open_session() {
    local geometry="${1:-1280x800x24}" number tries
    number=$(mktemp /tmp/sayac-display.XXXXXX)
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    session_xvfb_pid=$!
    for tries in $(seq 100); do
        [ -s "$number" ] && break
        sleep 0.1
    done
    if [ ! -s "$number" ]; then
        rm -f "$number"
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(tr -dc '0-9' <"$number")"
    rm -f "$number"
    openbox --sm-disable >/dev/null 2>&1 &
    session_wm_pid=$!
    for tries in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        sleep 0.1
    done
    echo "openbox did not start on $DISPLAY" >&2
    return 1
}

close_session() {
    local pid
    for pid in "$session_wm_pid" "$session_xvfb_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    session_wm_pid=""
    session_xvfb_pid=""
}
