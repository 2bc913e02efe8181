#!/usr/bin/env bash
# At 144 DPI (10 twips a pixel) the window and its labels keep their design sizes in twips,
# with the edges rounded as the program does. Run by scripts/test-windows.sh after it has set
# the prefix's DPI.
set -euo pipefail
caption='SaYaCoMaNYa - MoRPiXeLaT'
dpi=144
px() { echo $((($1 * dpi + 720) / 1440)); }

wine "$SAYAC_EXE" >/dev/null 2>&1 &
app_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^${caption}\$" | head -1)
sleep 0.5
info=$(wine "$SAYAC_PROBE" window | tr -d '\r')
xinfo=$(xwininfo -id "$window")

status=0
result() {
    if [ "$1" = 0 ]; then echo "  ok   $2"; else echo "  FAIL $2" >&2; status=1; fi
}
has() { grep -qxF -- "$1" <<<"$info"; echo $?; }
label() { echo "label=$1,$(px "$2"),$(px "$3"),$(px $(($2 + $4))),$(px $(($3 + $5))),$6"; }

result "$(has "client=$(px 4110)x$(px 1320)")" "client area 4110 x 1320 twips is $(px 4110)x$(px 1320)"
x_size=$(awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}' <<<"$xinfo")
result "$([ "$x_size" = "$(px 4110)x$(px 1320)" ]; echo $?)" "and so the X window ($x_size)"
x_origin=$(awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x "," y}' <<<"$xinfo")
result "$([ "$x_origin" = "$(px 11145),$(px 7380)" ]; echo $?)" "client at 11145 x 7380 twips ($x_origin)"
result "$(has "$(label 1 120 120 1215 735 KAOS)")" "KAOS title rectangle"
result "$(has "$(label 0 120 120 1215 735 44)")" "KAOS count rectangle"
result "$(has "$(label 1 1440 120 1215 735 DEPREM)")" "DEPREM title rectangle"
result "$(has "$(label 1 2760 120 1215 735 DİRENÇ)")" "DİRENÇ title rectangle"
result "$(has "$(label 1 840 960 2535 375 "MoRPiXeLaT @ Zümrütkaş")")" "credit line rectangle"
[ "$status" = 0 ] || grep '^label=' <<<"$info" >&2
wmctrl -i -c "$window"
wait "$app_pid" || status=1
exit "$status"
