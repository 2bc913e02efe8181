# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the end-to-end scripts: a private X display with a window manager, openbox unless
# told otherwise. The caller ends it (stop_xsession) from its own trap; this file sets none.
#   start_xsession [WIDTHxHEIGHTxDEPTH [WM]]  starts both, exports DISPLAY; WM is openbox,
#                                            fluxbox, icewm, metacity, marco, xfwm4 or none
#   stop_xsession                            ends what start_xsession started
# The window managers keep their configuration and logs in $HOME (openbox its log in
# ~/.cache/openbox): the caller gives them a temporary HOME and TMPDIR before it starts one.
# Each is set up to cover none of the screen, so the work area is the whole
# screen on all of them: fluxbox's toolbar would take 20 px and icewm's taskbar 26 px at the
# bottom (a work area of 1280x780 or 1280x774 on 1280x800), so both are off.
# With SAYAC_RESIZABLE_SCREEN set, the X server is Xvnc, whose screen xrandr can resize
# (`xrandr -s 800x600`).
# Xvfb picks its display number itself (-displayfd) and holds it by its lock, so sessions that
# start at the same moment, ours or another program's, never end up sharing one.

sayac_xvfb_pid=""
sayac_wm_pid=""
sayac_bus_pid=""

start_xsession() {
    local geometry="${1:-1280x800x24}" number
    number=$(mktemp -t sayac-display.XXXXXX)
    if [ -n "${SAYAC_RESIZABLE_SCREEN:-}" ]; then
        # Xvfb keeps the one size it starts with; Xvnc takes every size xrandr asks for.
        Xvnc -displayfd 3 -geometry "${geometry%x*}" -depth "${geometry##*x}" -SecurityTypes None -rfbport -1 \
            -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    else
        Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    fi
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
    sayac_start_wm "${2:-openbox}" || return 1
    [ "${2:-openbox}" != none ] || return 0
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    # Some announce themselves before they take map requests (openbox loses a window mapped in
    # that moment): ready is when a window of ours has been managed. A probe that was lost so is
    # tried again.
    # A manager that ended meanwhile is started again.
    local attempt status=1 restarts=0 ended
    for attempt in $(seq 10); do
        sayac_probe_managed 2 && { status=0; break; }
        if ! kill -0 "$sayac_wm_pid" 2>/dev/null; then
            ended=0
            wait "$sayac_wm_pid" 2>/dev/null || ended=$?
            echo "${2:-openbox} ended on $DISPLAY with status $ended: started again" >&2
            restarts=$((restarts + 1))
            sayac_start_wm "${2:-openbox}" || return 1
        fi
    done
    if [ "$status" -ne 0 ]; then
        echo "${2:-openbox} did not start on $DISPLAY ($attempt tries, $restarts restarts;" \
            "$(sayac_wm_state))" >&2
    fi
    return "$status"
}

# sayac_wm_state: what a manager that does not manage the probe is doing, for the failure's line.
sayac_wm_state() {
    local state
    state=$(ps -o stat= -p "$sayac_wm_pid" 2>/dev/null || true)
    local server="the X server answers"
    xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || server="the X server does not answer"
    echo "its process ${state:+is in state $state}${state:-has ended}, $server"
    [ ! -s "$HOME/.cache/openbox/openbox.log" ] || tail -n 5 "$HOME/.cache/openbox/openbox.log" >&2
}

# sayac_probe_managed SECONDS: a window mapped now is managed within that time.
sayac_probe_managed() {
    local probe window="" status=1 deadline=$((SECONDS + $1))
    xmessage -name sayac-probe -geometry 60x20+0+0 probe >/dev/null 2>&1 &
    probe=$!
    while [ "$SECONDS" -le "$deadline" ]; do
        window=${window:-$(xdotool search --classname '^sayac-probe$' 2>/dev/null | head -1 || true)}
        if [ -n "$window" ] && xprop -id "$window" WM_STATE 2>/dev/null | grep -q Normal; then
            status=0
            break
        fi
        sleep 0.05
    done
    kill "$probe" 2>/dev/null || true
    wait "$probe" 2>/dev/null || true
    return "$status"
}

# The GNOME-family managers read GSettings: from memory here, so nothing lands in dconf. marco
# aborts without the mouse schema of mate-settings-daemon-common, which it does not depend on.
sayac_start_wm() {
    case $1 in
        openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
        fluxbox)
            mkdir -p "$HOME/.fluxbox"
            printf '%s\n' 'session.screen0.toolbar.visible: false' >"$HOME/.fluxbox/init"
            # Without it the style's wallpaper, which fails here, says so in a window of its own.
            printf '%s\n' 'background: none' >"$HOME/.fluxbox/overlay"
            fluxbox -rc "$HOME/.fluxbox/init" >/dev/null 2>&1 &
            ;;
        icewm)
            mkdir -p "$HOME/.icewm"
            printf '%s\n' ShowTaskBar=0 >"$HOME/.icewm/preferences"
            ICEWM_PRIVCFG="$HOME/.icewm" icewm >/dev/null 2>&1 &
            ;;
        metacity | marco) GSETTINGS_BACKEND=memory "$1" --sm-disable --no-composite >/dev/null 2>&1 & ;;
        xfwm4)
            # Its settings come from xfconfd, which the session bus starts on demand.
            local address bus
            address=$(mktemp -t sayac-bus.XXXXXX)
            dbus-daemon --session --nofork --print-address=3 3>"$address" >/dev/null 2>&1 &
            sayac_bus_pid=$!
            for _ in $(seq 50); do [ -s "$address" ] && break; sleep 0.1; done
            bus=$(head -1 "$address")
            rm -f "$address"
            DBUS_SESSION_BUS_ADDRESS=$bus NO_AT_BRIDGE=1 xfwm4 --compositor=off --sm-client-disable >/dev/null 2>&1 &
            ;;
        none) return 0 ;;
        *) echo "start_xsession: no such window manager here: $1" >&2; return 1 ;;
    esac
    sayac_wm_pid=$!
}

# fluxbox now and then deadlocks in its SIGTERM handler: whatever has not ended after a second is
# killed.
stop_xsession() {
    local pid
    for pid in "$sayac_wm_pid" "$sayac_bus_pid" "$sayac_xvfb_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 20); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.05
            done
            kill -KILL "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    sayac_wm_pid=""
    sayac_bus_pid=""
    sayac_xvfb_pid=""
}
