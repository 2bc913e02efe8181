# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced: the window's design as shell variables, read from the design table by
# scripts/design/design_figures, which is built into build/design/ when needed.
#   load_design [DPI]   sets them in pixels at that DPI (96 unless told); sourcing runs it at 96
# The variables (every rectangle is LEFT TOP WIDTH HEIGHT in client pixels):
#   design_dpi, design_caption, design_client (WIDTH HEIGHT), design_client_origin (X Y on
#   the screen), design_titles, design_counts (the panels' label names from left to right:
#   KAOS, DEPREM, DİRENÇ), design_credit (the credit line's name), and for each label NAME
#   design_NAME (its rectangle), design_NAME_text, design_NAME_visible (1 or 0 at start).

sayac_design_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

load_design() {
    local build="$sayac_design_top/build/design" log figures
    mkdir -p "$build"
    log=$(
        exec 8>"$build.lock"
        flock 8
        { [ -f "$build/build.ninja" ] ||
            cmake -S "$sayac_design_top/scripts/design" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release; } 2>&1 &&
            cmake --build "$build" 2>&1
    ) || {
        echo "$log" >&2
        echo "scripts/lib/design.sh: the design's figures did not build" >&2
        return 1
    }
    figures=$("$build/design_figures" --shell --dpi "${1:-96}") || return 1
    eval "$figures"
}

load_design 96
