#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# private_display.sh COMMAND [ARGUMENT]...: runs the command with an X server of its own, whose
# display it finds in SAYAC_TEST_DISPLAY. Xvfb runs in namespaces of the command's own: a network
# namespace, so its abstract socket is private, and a tmpfs over /tmp/.X11-unix for its socket
# file, with no lock file (-nolock), so it takes none of the machine's displays. The rest of /tmp
# stays as it is: the command and its checkout may lie there. The command is the first
# process of its PID namespace, so the server goes when it ends. As a user other than root the
# namespaces are made in a user namespace of its own; where none can be made it says so and ends
# with status 77, which ctest counts as skipped. The server is not reset when its last client
# goes (-noreset), so that one test after another finds it open.
set -euo pipefail

if [ -z "${SAYAC_INSIDE_PRIVATE_DISPLAY:-}" ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(--map-root-user)
    if ! unshare "${as_root[@]}" --mount --net --pid --fork true 2>/dev/null; then
        echo "private_display.sh: no namespaces for a private X server here" >&2
        exit 77
    fi
    exec unshare "${as_root[@]}" --mount --net --pid --fork -- \
        env SAYAC_INSIDE_PRIVATE_DISPLAY=1 "$0" "$@"
fi

mount --make-rprivate /
# Every X server makes this folder where it is missing; the one seen here is private.
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
mount -t tmpfs -o mode=1777,size=1m private-x11-unix /tmp/.X11-unix
display=/tmp/.X11-unix/display
Xvfb -displayfd 3 -nolock -nolisten tcp -noreset -screen 0 64x64x24 3>"$display" >/dev/null 2>&1 &
for _ in $(seq 100); do
    [ -s "$display" ] && break
    sleep 0.05
done
if [ ! -s "$display" ]; then
    echo "private_display.sh: Xvfb did not start" >&2
    exit 1
fi
SAYAC_TEST_DISPLAY=":$(tr -dc '0-9' <"$display")" exec "$@"
