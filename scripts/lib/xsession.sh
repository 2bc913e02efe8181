# Sourced by the end-to-end scripts: a private X display with a window manager.
#   start_xsession [WIDTHxHEIGHTxDEPTH]   starts Xvfb and openbox, exports DISPLAY
#   stop_xsession                         ends what start_xsession started (also on exit)
# Needs the packages xvfb, openbox and x11-utils.

sayac_xvfb_pid=""
sayac_wm_pid=""

start_xsession() {
    local geometry="${1:-1920x1080x24}"
    local display
    for display in $(seq 90 140); do
        if [ ! -e "/tmp/.X${display}-lock" ] && [ ! -e "/tmp/.X11-unix/X${display}" ]; then
            break
        fi
    done
    Xvfb ":${display}" -screen 0 "$geometry" -nolisten tcp >/dev/null 2>&1 &
    sayac_xvfb_pid=$!
    export DISPLAY=":${display}"
    local tries=0
    until xdpyinfo >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "Xvfb did not start on $DISPLAY" >&2
            return 1
        fi
        sleep 0.1
    done
    openbox --sm-disable >/dev/null 2>&1 &
    sayac_wm_pid=$!
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "openbox did not start on $DISPLAY" >&2
            return 1
        fi
        sleep 0.1
    done
    trap stop_xsession EXIT
}

stop_xsession() {
    if [ -n "$sayac_wm_pid" ]; then kill "$sayac_wm_pid" 2>/dev/null; wait "$sayac_wm_pid" 2>/dev/null; fi
    if [ -n "$sayac_xvfb_pid" ]; then kill "$sayac_xvfb_pid" 2>/dev/null; wait "$sayac_xvfb_pid" 2>/dev/null; fi
    sayac_wm_pid=""
    sayac_xvfb_pid=""
}
