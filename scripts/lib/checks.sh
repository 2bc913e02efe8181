# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the end-to-end suites: checks that print one line each and count the failures,
# the program's window and the screenshots kept for the documentation.
#   check DESCRIPTION COMMAND...   "  ok   DESCRIPTION" when the command succeeds, else "  FAIL ..."
#   pass DESCRIPTION, fail DESCRIPTION
#   equals GOT WANT, contains TEXT PART, matches TEXT ERE, at_least N MIN, between N MIN MAX
#                                  conditions for check; when false they say why on stderr
#   finish_checks NAME             the suite's last line: exits 1 when any check failed
#   wait_window SECONDS SEARCH...  the first visible window that matches every one of the
#                                  `xdotool search` options SEARCH... (--pid and --name together)
#   program_window SECONDS [PID]   the same for the program's window: its caption, of that process
#                                  (the caption comes from scripts/lib/design.sh, sourced first)
#   keep_screenshot FILE NAME      copies FILE to $SAYAC_SCREENSHOTS/NAME when that is set (see
#                                  scripts/test.sh)
#   end_processes PID...           ends those that still run and waits for them
#   ends_with_status_0 PID         (a condition) the process, a child of the suite, ends within
#                                  2 s with status 0
#   note_stale_font_cache WORK, home_listing DIR
#                                  what a home holds, leaving out fontconfig's own cache when the
#                                  system's is stale (the machine's doing, said in a note)
# sayac_failures counts the failed checks so far.

sayac_failures=0

pass() { echo "  ok   $*"; }
fail() { echo "  FAIL $*" >&2; sayac_failures=$((sayac_failures + 1)); }
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

equals() { [ "$1" = "$2" ] || { echo "       got '$1', want '$2'" >&2; return 1; }; }
contains() { grep -qF -- "$2" <<<"$1" || { echo "       '$2' not in: $1" >&2; return 1; }; }
matches() { grep -qE -- "$2" <<<"$1" || { echo "       '$1' does not match $2" >&2; return 1; }; }
at_least() { [ "$1" -ge "$2" ] || { echo "       got $1, want at least $2" >&2; return 1; }; }
between() {
    if [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; then return 0; fi
    echo "       got $1, want $2..$3" >&2
    return 1
}

finish_checks() {
    if [ "$sayac_failures" -gt 0 ]; then
        echo "==> $1: $sayac_failures check(s) failed" >&2
        exit 1
    fi
    echo "==> $1: all checks passed"
}

wait_window() {
    local seconds=$1 tenths=$(($1 * 10)) id
    shift
    while [ "$tenths" -gt 0 ]; do
        # Without --all, xdotool takes a window that matches any one of the options.
        id=$(xdotool search --all --onlyvisible "$@" 2>/dev/null | head -1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
        tenths=$((tenths - 1))
    done
    echo "no window ($*) within $seconds s" >&2
    return 1
}

program_window() {
    wait_window "$1" ${2:+--pid "$2"} --name "^${design_caption:?}\$"
}

keep_screenshot() {
    [ -n "${SAYAC_SCREENSHOTS:-}" ] || return 0
    mkdir -p "$SAYAC_SCREENSHOTS"
    cp "$1" "$SAYAC_SCREENSHOTS/$2"
    echo "  kept $SAYAC_SCREENSHOTS/$2"
}

end_processes() {
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}

# note_stale_font_cache WORK: with a stale system font cache, fontconfig writes its own in
# ~/.cache (or XDG_CACHE_HOME) for any program that draws text. That is the machine's state, not
# the program's doing: this says so in a note, and home_listing leaves it out from then on.
font_cache_stale=""
note_stale_font_cache() {
    local probe_home="$1/home-fontconfig"
    mkdir -p "$probe_home"
    if env -u XDG_CACHE_HOME HOME="$probe_home" fc-list >/dev/null 2>&1 && [ -e "$probe_home/.cache/fontconfig" ]; then
        font_cache_stale=1
        echo "  note: the system's font cache is stale (fontconfig writes ~/.cache/fontconfig for any" \
            "program; 'fc-cache -s' as root refreshes it); the checks of what is stored leave that out"
    fi
    rm -rf "$probe_home"
}
# home_listing DIR: what DIR holds, each path with its size, on one line ("" when empty).
home_listing() {
    (cd "$1" && find . -mindepth 1 -printf '%p %s\n' | sort |
        if [ -n "$font_cache_stale" ]; then grep -Ev '^\./(\.cache |(\.cache/)?fontconfig( |/))' || true; else cat; fi |
        tr '\n' ' ')
}

ends_with_status_0() {
    local status=0
    for _ in $(seq 40); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1" || status=$?
            equals "$status" 0
            return
        fi
        sleep 0.05
    done
    echo "       still running" >&2
    return 1
}
