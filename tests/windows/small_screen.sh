#!/usr/bin/env bash
# On a screen smaller than the design position needs, the window opens moved just far enough
# to lie wholly in the work area. Run by scripts/test-windows.sh on an 800x560 display.
set -euo pipefail
caption='SaYaCoMaNYa - MoRPiXeLaT'

wine "$SAYAC_EXE" >/dev/null 2>&1 &
app_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^${caption}\$" | head -1)
sleep 0.5
info=$(wine "$SAYAC_PROBE" window | tr -d '\r')
IFS=, read -r left top right bottom <<<"$(sed -n 's/^frame=//p' <<<"$info")"
IFS=, read -r work_left work_top work_right work_bottom <<<"$(sed -n 's/^work=//p' <<<"$info")"
echo "  info window $left,$top-$right,$bottom in the work area $work_left,$work_top-$work_right,$work_bottom"

status=0
result() {
    if [ "$1" = 0 ]; then echo "  ok   $2"; else echo "  FAIL $2" >&2; status=1; fi
}
# The design puts the client corner at 743,492 (96 DPI): on 800x560 it fits neither across nor down.
inside=1
[ "$left" -ge "$work_left" ] && [ "$top" -ge "$work_top" ] && [ "$right" -le "$work_right" ] &&
    [ "$bottom" -le "$work_bottom" ] && inside=0
result "$inside" "the window lies wholly in the work area"
result "$([ "$right" -eq "$work_right" ] && [ "$bottom" -eq "$work_bottom" ]; echo $?)" \
    "moved no further than needed: it touches the right and bottom edges"
result "$(grep -qx 'client=274x88' <<<"$info"; echo $?)" "the client area keeps its size"
wmctrl -i -c "$window"
wait "$app_pid" || status=1
exit "$status"
