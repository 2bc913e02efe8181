#!/usr/bin/env bash
# At 144 DPI (10 twips a pixel) the window and its labels keep their design sizes in twips,
# with the edges rounded as the program does. Run by scripts/test-windows.sh after it has set
# the prefix's DPI.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/checks.sh
. "$here/../../scripts/lib/checks.sh"
dpi=144
px() { echo $((($1 * dpi + 720) / 1440)); }

app_pid=""
trap 'end_processes "$app_pid"' EXIT
wine "$SAYAC_EXE" >/dev/null 2>&1 &
app_pid=$!
window=$(program_window 60)
sleep 0.5
info=$(wine "$SAYAC_PROBE" window | tr -d '\r')
xinfo=$(xwininfo -id "$window")

has() { grep -qxF -- "$1" <<<"$info"; }
size="$(px 4110)x$(px 1320)"
check "client area 4110 x 1320 twips is $size" has "client=$size"
x_size=$(awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}' <<<"$xinfo")
check "and so the X window ($x_size)" equals "$x_size" "$size"
x_origin=$(awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x "," y}' <<<"$xinfo")
check "client at 11145 x 7380 twips ($x_origin)" equals "$x_origin" "$(px 11145),$(px 7380)"

# The labels as the probe reads them: label=VISIBLE,LEFT,TOP,RIGHT,BOTTOM,TEXT, in pixels from
# the design's twips.
while IFS='|' read -r what visible left top width height text <&3; do
    check "$what rectangle" \
        has "label=$visible,$(px "$left"),$(px "$top"),$(px $((left + width))),$(px $((top + height))),$text"
done 3<<'EOF_LABELS'
KAOS title|1|120|120|1215|735|KAOS
KAOS count|0|120|120|1215|735|44
DEPREM title|1|1440|120|1215|735|DEPREM
DİRENÇ title|1|2760|120|1215|735|DİRENÇ
credit line|1|840|960|2535|375|MoRPiXeLaT @ Zümrütkaş
EOF_LABELS
[ "$sayac_failures" -eq 0 ] || grep '^label=' <<<"$info" >&2

wmctrl -i -c "$window"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "closing ends it with status 0 (got $status)"
finish_checks "at 144 DPI"
