#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# On a screen smaller than the design position needs, the window opens moved just far enough
# to lie wholly in the work area. Run by scripts/test-windows.sh on an 800x560 display.
set -euo pipefail
# shellcheck source=tests/windows/one_window.sh
. "$(dirname "$0")/one_window.sh"
echo "==> on a screen too small for the design position"

start_program
info=$(probe window)
IFS=, read -r left top right bottom <<<"$(sed -n 's/^frame=//p' <<<"$info")"
IFS=, read -r work_left work_top work_right work_bottom <<<"$(sed -n 's/^work=//p' <<<"$info")"
echo "  info window $left,$top-$right,$bottom in the work area $work_left,$work_top-$work_right,$work_bottom"

# The design's client corner (743,492 at 96 DPI) fits on 800x560 neither across nor down.
inside() {
    [ "$left" -ge "$work_left" ] && [ "$top" -ge "$work_top" ] &&
        [ "$right" -le "$work_right" ] && [ "$bottom" -le "$work_bottom" ]
}
check "the window lies wholly in the work area" inside
check "moved no further than needed: it touches the right and bottom edges" \
    equals "$right,$bottom" "$work_right,$work_bottom"
check "the client area keeps its size" grep -qx "client=${design_client[0]}x${design_client[1]}" <<<"$info"

close_program
finish_checks "small screen"
