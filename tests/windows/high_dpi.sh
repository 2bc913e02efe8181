#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# At 144 DPI (10 twips a pixel) the window and its labels keep their design sizes in twips,
# with the edges rounded as the program does (scripts/lib/design.sh gives them in pixels at
# that DPI). Run by scripts/test-windows.sh in a prefix whose DPI it has set.
set -euo pipefail
# shellcheck source=tests/windows/one_window.sh
. "$(dirname "$0")/one_window.sh"
load_design 144
echo "==> at 144 DPI"

start_program
info=$(probe window)
xinfo=$(xwininfo -id "$window")

has() { grep -qxF -- "$1" <<<"$info"; }
size="${design_client[0]}x${design_client[1]}"
check "client area is $size" has "client=$size"
x_size=$(awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}' <<<"$xinfo")
check "and so the X window ($x_size)" equals "$x_size" "$size"
x_origin=$(awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x "," y}' <<<"$xinfo")
check "client where the design puts it ($x_origin)" \
    equals "$x_origin" "${design_client_origin[0]},${design_client_origin[1]}"

# Every label as the probe reads it: label=VISIBLE,LEFT,TOP,RIGHT,BOTTOM,TEXT.
for name in "${design_titles[@]}" "${design_counts[@]}" "$design_credit"; do
    rect="design_${name}[*]"
    text="design_${name}_text"
    visible="design_${name}_visible"
    read -r left top width height <<<"${!rect}"
    check "$name: '${!text}' at $left,$top, ${width}x$height" \
        has "label=${!visible},$left,$top,$((left + width)),$((top + height)),${!text}"
done
[ "$sayac_failures" -eq 0 ] || grep '^label=' <<<"$info" >&2

close_program
finish_checks "at 144 DPI"
