#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# The real program in a Wayland session whose compositor has the layer shell (sway or KWin,
# headless, with XWayland), started as a desktop starts it (WAYLAND_DISPLAY and DISPLAY both set),
# beside fullscreen games: there it is a layer surface in the overlay layer. Checked only through
# what a player sees (screenshots) and does (clicks, drags and keys through the compositor's
# seat): over a native fullscreen game it shows at the design place with the game around it,
# starts and stops KAOS by clicks, moves by a drag of its background, and on sway leaves the
# game the keyboard (on KWin it says where the keys went); over an XWayland fullscreen game it
# shows too; its menu goes on a click beside it, and its Kapat ends it with status 0.
# In a session without the layer shell (weston) it is the X11 window on XWayland, and says so.
#   tests/qt/wayland_e2e.sh BUILD_DIR [sway|kwin|weston]     (sway unless told)
# As root (CI) the session runs as nobody in namespaces of its own; as another user, as that user
# (scripts/lib/wayland_session.sh). With SAYAC_KEEP=1 it leaves its folder in /tmp (the
# compositor's log, the games' output, the screenshots).
# Needs xwayland imagemagick tesseract-ocr util-linux iproute2, and sway grim wtype, or
# kwin-wayland dbus-daemon, or weston xdotool x11-utils.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:?build directory}")
compositor=${2:-sway}
program="$build/app/qt/sayacomanya"
tools="$build/tests/qt/wayland"
x11_game_tool="$build/tests/qt/stand_in_game"

. scripts/lib/checks.sh
. scripts/lib/design.sh
. scripts/lib/screen.sh
. scripts/lib/wayland_session.sh

work=$(mktemp -d -t "sayac-$compositor.XXXXXX")
# The suite's own tools (ImageMagick, tesseract) keep to $work as well.
export HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
trap 'stop_wayland_session; if [ -n "${SAYAC_KEEP:-}" ]; then echo "  kept $work"; else rm -rf "$work"; fi' EXIT

# Places in the client area, as in the X11 suites: free strips between and around the labels,
# and a corner of each title.
# shellcheck disable=SC2054  # X,Y points
free_strips=(3,30 92,30 180,30 270,30 30,60 250,80 140,3 50,86)
# shellcheck disable=SC2054
title_corners=(10,10 98,10 186,10)
read -r width height <<<"${design_client[*]}"
read -r design_x design_y <<<"${design_client_origin[*]}"
read -r -a kaos < <(middle_of "${design_KaosB[@]}")
black=0,0,0
light_blue=128,128,255
native_colour=255,255,0  # the native game, yellow
x11_colour=0,255,0       # tests/qt/stand_in_game, green

# ---- helpers
# shoot NAME X Y: the output in NAME-screen.png and the client area at X,Y cut from it in NAME.png.
shoot() {
    session_shot "$work/$1-screen.png"
    convert "$work/$1-screen.png" -crop "$(crop_of "$2" "$3" "$width" "$height")" +repage "$work/$1.png"
}
shows_layout() { colour_at "$1" "$black" "${free_strips[@]}" && colour_at "$1" "$light_blue" "${title_corners[@]}"; }
# around X Y: points of the output just outside the client area at X,Y, at each side and corner,
# and two far from it; those on the output and off the client area.
around() {
    local right=$(($1 + width)) bottom=$(($2 + height)) point px py
    for point in "$(($1 - 1)),$(($2 - 1))" "$(($1 - 1)),$(($2 + height / 2))" "$(($1 + width / 2)),$(($2 - 1))" \
        "$right,$bottom" "$right,$(($2 + height / 2))" "$(($1 + width / 2)),$bottom" 100,100 1180,700; do
        px=${point%,*} py=${point#*,}
        if [ "$px" -ge 0 ] && [ "$py" -ge 0 ] && [ "$px" -lt "$session_width" ] && [ "$py" -lt "$session_height" ] &&
            { [ "$px" -lt "$1" ] || [ "$px" -ge "$right" ] || [ "$py" -lt "$2" ] || [ "$py" -ge "$bottom" ]; }; then
            echo "$point"
        fi
    done | tr '\n' ' '
}
# shows_at NAME X Y COLOUR: the client area at X,Y in the shot, and the game's COLOUR around it.
shows_at() {
    local points
    read -r -a points < <(around "$2" "$3")
    shows_layout "$1" && colour_at "$1-screen" "$4" "${points[@]}"
}
# shows_within SECONDS NAME X Y COLOUR: shows_at, in a shot of the last SECONDS.
shows_within() {
    local deadline=$((SECONDS + $1))
    shift
    until shows_at "$@" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || { shows_at "$@"; return; }
        sleep 0.2
        shoot "$1" "$2" "$3"
    done
}
# client_place NAME COLOUR: X,Y of the client area in the shot NAME: the box of what is not the
# game's COLOUR (the parked pointer's pixel left out).
client_place() {
    local box
    box=$(convert "$work/$1-screen.png" -crop "$((session_width - 1))x$((session_height - 1))+0+0" +repage \
        -fill white +opaque "rgb($2)" -fill black -opaque "rgb($2)" -bordercolor black -border 1 -format '%@' info:)
    IFS='x+' read -r _ _ x y <<<"$box"
    echo "$((x - 1)),$((y - 1))"
}
# kaos_counts NAME: KAOS shows a count (cyan digits on black) where its title was.
kaos_counts() {
    local cyan
    colour_at "$1" "$black" "${title_corners[0]}" || return 1
    cyan=$(convert "$work/$1.png" -crop "$(crop_of "${design_KaosD[@]}")" +repage \
        -fx 'r<0.2 && g>0.8 && b>0.8 ? 1 : 0' -format '%[fx:mean]' info:)
    awk "BEGIN {exit !($cyan > 0.02)}" || { echo "       cyan in KAOS's place: $cyan" >&2; return 1; }
}
# counts_down FIRST THEN: two counts read a moment apart, the first just after the start.
counts_down() {
    if [[ "$1" =~ ^[0-9]+$ && "$2" =~ ^[0-9]+$ ]] && between "$1" 40 44 && [ "$2" -lt "$1" ]; then
        return 0
    fi
    echo "       read '$1', then '$2'" >&2
    return 1
}
# native_game_gets TEXT: TEXT typed now reaches the native game, which has the keyboard after it.
native_game_gets() {
    local before got="" focus
    before=$(wc -l <"$work/native-game.log")
    session_type "$1"
    for _ in $(seq 40); do
        got=$(tail -n +"$((before + 1))" "$work/native-game.log" | awk '$1 == "key" && $3 == "pressed" {printf "%s", $4}')
        [ "${#got}" -lt "${#1}" ] || break
        sleep 0.05
    done
    focus=$(grep -xE 'enter|leave' "$work/native-game.log" | tail -1)
    equals "$got" "$1" && equals "$focus" enter
}
# keeps_keys DESCRIPTION TEXT: on sway a check that the game still gets the keys typed; on KWin,
# which may take the keyboard from it at a click, what it did, as a note.
keeps_keys() {
    local focus
    if [ "$compositor" = sway ]; then
        check "$1" native_game_gets "$2"
        return
    fi
    focus=$(grep -xE 'enter|leave' "$work/native-game.log" | tail -1)
    if [ "$focus" = enter ] && native_game_gets "$2" 2>/dev/null; then
        echo "  note: $1: yes"
    else
        echo "  note: $1: no, KWin took the keyboard focus from it (its last focus event: $focus)"
    fi
}
# layer_surfaces: sway's record of each layer surface at its first commit.
layer_surfaces() { grep -o 'new layer surface: .*' "$session_log" || true; }
# menu_box NAME BEFORE: where the shot NAME differs from the shot BEFORE, as WxH+X+Y.
menu_box() {
    convert "$work/$2-screen.png" "$work/$1-screen.png" -compose difference -composite -colorspace Gray \
        -threshold 0 -format '%@' info:
}
# beside BOX X Y: BOX is a menu's size and lies within 50 px of the point X,Y.
beside() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$1"
    between "$w" 20 300 && between "$h" 10 200 &&
        between "$2" $((x - 50)) $((x + w + 50)) && between "$3" $((y - 50)) $((y + h + 50))
}
menu_reads_kapat() {
    local read
    # Dark on light and large, one line; without its edge.
    convert "$work/menu-screen.png" -crop "$1" +repage -shave 2x2 -colorspace Gray -resize 400% -threshold 60% \
        -bordercolor white -border 20 "$work/menu-text.png"
    read=$(tesseract "$work/menu-text.png" - --psm 7 2>/dev/null | tr -d '\n')
    contains "$read" Kapat
}
# wait_line SECONDS FILE ERE: FILE has a line that matches.
wait_line() {
    for _ in $(seq $(($1 * 20))); do
        grep -qE "$3" "$2" && return 0
        sleep 0.05
    done
    echo "       no line $3 in $2 within $1 s:" "$(tail -3 "$2")" >&2
    return 1
}

# x11_form_shows: the client area in a shot, placed by its titles' light blue (weston frames
# and places the window as it likes).
x11_form_shows() {
    local box
    shoot x11-form 0 0
    box=$(convert "$work/x11-form-screen.png" -fill black +opaque "rgb($light_blue)" -format '%@' info:)
    IFS='x+' read -r _ _ place_x place_y <<<"$box"
    place_x=$((place_x - design_KaosB[0])) place_y=$((place_y - design_KaosB[1]))
    shoot x11-form "$place_x" "$place_y"
    shows_layout x11-form || { echo "       the client area at $place_x,$place_y" >&2; return 1; }
}
shows_x11_form() {
    for _ in $(seq 15); do
        x11_form_shows 2>/dev/null && return 0
        sleep 0.2
    done
    x11_form_shows
}
# text_of NAME: the text NAME of the program's catalogue.
text_of() { sed -n "/ $1 =\$/{n;s/^ *\"\(.*\)\";\$/\1/p}" toolkit/texts.h; }

suite="wayland on $compositor"
echo "==> $suite: the session"
seat="with a pointer and a keyboard"
[ "$compositor" != weston ] || seat="without a seat"
if ! start_wayland_session "$compositor" "$work" "$tools" 1280x800; then
    fail "$compositor starts headless on a 1280x800 output, $seat"
    finish_checks "$suite"
fi
pass "$compositor starts headless on a 1280x800 output, $seat"

if [ "$compositor" = weston ]; then
    # No layer shell: the program takes XWayland, as without Wayland, and says what it cannot do.
    # Headless weston has no seat, and XTEST ends its XWayland: nothing is clicked here.
    echo "==> $suite: without the layer shell"
    start_in_session "$work/program.log" "$(session_copy "$program")"
    app=$session_started
    id=$(in_session timeout 5 xdotool search --sync --onlyvisible --name "^${design_caption}\$" | head -1 || true)
    if ! check "shows its window on XWayland" matches "$id" '^[0-9]+$'; then
        finish_checks "$suite"
    fi
    check "and says in one line that native fullscreen windows may cover it" \
        equals "$(cat "$work/program.log")" "sayacomanya: $(text_of coveredByWaylandFullscreen)"
    check "which shows the client area where XWayland has it" shows_x11_form
    check "and runs on" kill -0 "$app"
    finish_checks "$suite"
    exit 0
fi
start_in_session "$work/native-game.log" "$(session_copy "$tools/stand_in_client")" ffff00
native_game=$session_started
check "a native game goes fullscreen over the output, active" \
    wait_line 5 "$work/native-game.log" '^configure 1280 800 fullscreen activated$'
session_shot "$work/game-screen.png"
# shellcheck disable=SC2054
check "and fills it with its colour" colour_at game-screen "$native_colour" 0,0 640,400 1279,0 0,799 1000,600
check "and has the keyboard: keys typed reach it" native_game_gets wasd

echo "==> $suite: over the native fullscreen game"
start_in_session "$work/program.log" "$(session_copy "$program")"
app=$session_started
shoot start "$design_x" "$design_y"
check "shows at the design place $design_x,$design_y, the game right around it" \
    shows_within 5 start "$design_x" "$design_y" "$native_colour"
if [ "$compositor" = sway ]; then
    check "as a layer surface 'sayacomanya' in the overlay layer, anchored top-left, ${width}x$height at the design place" \
        contains "$(layer_surfaces)" \
        "namespace sayacomanya layer 3 anchor 5 size ${width}x$height margin $design_y,0,0,$design_x,"
fi
check "the game keeps the keyboard when it shows" native_game_gets ws

session_click $((design_x + kaos[0])) $((design_y + kaos[1]))
sleep 0.2
shoot kaos-started "$design_x" "$design_y"
check "a click on KAOS's title starts it: a count on black where the title was" kaos_counts kaos-started
first=$(ocr kaos-started "${design_KaosD[@]}")
sleep 1.2
shoot kaos-later "$design_x" "$design_y"
later=$(ocr kaos-later "${design_KaosD[@]}")
check "and it counts down (read '$first', then '$later' a moment later)" counts_down "$first" "$later"
keeps_keys "the game still gets the keys typed after the click" kaos
session_click $((design_x + kaos[0])) $((design_y + kaos[1]))
sleep 0.2
shoot kaos-stopped "$design_x" "$design_y"
check "a click on KAOS's count stops it: the title is back" shows_layout kaos-stopped

# Pressed on the free strip between KAOS and DEPREM, dragged by that much.
drag=(-100 -50)
moved_x=$((design_x + drag[0]))
moved_y=$((design_y + drag[1]))
session_drag $((design_x + 92)) $((design_y + 30)) "${drag[@]}"
sleep 0.2
shoot dragged "$moved_x" "$moved_y"
found=$(client_place dragged "$native_colour")
check "a drag of its background by ${drag[0]},${drag[1]} moves it by exactly that (to $found)" \
    equals "$found" "$moved_x,$moved_y"
# The same pixels as before the drag, and the game where its bottom-right corner was.
same_as_before() {
    equals "$(compare -metric AE "$work/kaos-stopped.png" "$work/dragged.png" null: 2>&1)" 0 ||
        { echo "       the client area at $moved_x,$moved_y differs from the one before the drag" >&2; return 1; }
    shows_at dragged "$moved_x" "$moved_y" "$native_colour" &&
        colour_at dragged-screen "$native_colour" "$((design_x + width - 4)),$((design_y + height - 4))"
}
check "and shows there as before, the game around it and where it was" same_as_before
keeps_keys "the game keeps the keyboard after the drag" drag
# The checks below start from where it is.
IFS=, read -r place_x place_y <<<"$found"

echo "==> $suite: over an XWayland fullscreen game"
end_processes "$native_game"
start_in_session "$work/x11-game.log" "$(session_copy "$x11_game_tool")"
check "an X11 game goes fullscreen on XWayland and takes the keyboard" wait_line 5 "$work/x11-game.log" '^ready '
shoot x11 "$place_x" "$place_y"
check "shows over it at its place $place_x,$place_y, the game right around it" \
    shows_within 2 x11 "$place_x" "$place_y" "$x11_colour"

menu_at=("$((place_x + 250))" "$((place_y + 80))")
# open_menu NAME: a right-click at menu_at; the menu's box in the shot NAME, against the shot x11.
open_menu() {
    session_click "${menu_at[@]}" 3
    sleep 0.3
    shoot "$1" "$place_x" "$place_y"
    menu_box "$1" x11
}
box=$(open_menu menu)
check "a right-click opens a menu beside the pointer (at $box)" beside "$box" "${menu_at[@]}"
IFS='x+' read -r box_w box_h box_x box_y <<<"$box"
# Its top-left corner on the window: the menu lies over it, as a popup of the window does.
over_window() { [ "$box_x" -lt $((place_x + width)) ] && [ "$box_y" -lt $((place_y + height)) ]; }
check "over the window, where the pointer is" over_window
check "which reads Kapat" menu_reads_kapat "$box"
# A click on the game beside the window and the menu closes the menu.
session_click 100 700
sleep 0.3
shoot menu-gone "$place_x" "$place_y"
check "a click on the game beside it closes the menu, and the window stays as it was" \
    equals "$(compare -metric AE "$work/x11-screen.png" "$work/menu-gone-screen.png" null: 2>&1)" 0
box=$(open_menu menu-again)
check "a right-click opens it again (at $box)" beside "$box" "${menu_at[@]}"
IFS='x+' read -r box_w box_h box_x box_y <<<"$box"
session_click $((box_x + box_w / 2)) $((box_y + box_h / 2))
check "Kapat ends the program with status 0" ends_with_status_0 "$app"
finish_checks "$suite"
