#!/usr/bin/env bash
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# The real program in a Wayland session (sway, headless, with XWayland), started as a desktop
# starts it (WAYLAND_DISPLAY and DISPLAY both set), beside fullscreen games: there it is a layer
# surface in the overlay layer. Checked only through what a player sees (screenshots) and does
# (clicks and drags through sway's seat, keys through wtype): over a native fullscreen game it
# shows at the design place with the game around it, starts and stops KAOS by clicks, moves by a
# drag of its background, and leaves the game the keyboard; over an XWayland fullscreen game it
# shows too; its menu's Kapat ends it with status 0.
#   tests/qt/wayland_e2e.sh BUILD_DIR
# As root (CI) the session runs as nobody in namespaces of its own; as another user, as that user
# (scripts/lib/wayland_session.sh). With SAYAC_KEEP=1 it leaves its folder in /tmp (sway's log,
# the games' output, the screenshots).
# Needs sway xwayland grim wtype imagemagick tesseract-ocr util-linux iproute2.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:?build directory}")
program="$build/app/qt/sayacomanya"
native_game_tool="$build/tests/qt/wayland/stand_in_client"
seat_tool="$build/tests/qt/wayland/seat_devices"
x11_game_tool="$build/tests/qt/stand_in_game"

. scripts/lib/checks.sh
. scripts/lib/design.sh
. scripts/lib/screen.sh
. scripts/lib/wayland_session.sh

work=$(mktemp -d -t sayac-wayland.XXXXXX)
# The suite's own tools (ImageMagick, tesseract) keep to $work as well.
export HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
trap 'stop_sway_session; if [ -n "${SAYAC_KEEP:-}" ]; then echo "  kept $work"; else rm -rf "$work"; fi' EXIT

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
    sway_shot "$work/$1-screen.png"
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
        if [ "$px" -ge 0 ] && [ "$py" -ge 0 ] && [ "$px" -lt "$sway_width" ] && [ "$py" -lt "$sway_height" ] &&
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
    box=$(convert "$work/$1-screen.png" -crop "$((sway_width - 1))x$((sway_height - 1))+0+0" +repage \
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
    sway_type "$1"
    for _ in $(seq 40); do
        got=$(tail -n +"$((before + 1))" "$work/native-game.log" | awk '$1 == "key" && $3 == "pressed" {printf "%s", $4}')
        [ "${#got}" -lt "${#1}" ] || break
        sleep 0.05
    done
    focus=$(grep -xE 'enter|leave' "$work/native-game.log" | tail -1)
    equals "$got" "$1" && equals "$focus" enter
}
# layer_surfaces: sway's record of each layer surface at its first commit.
layer_surfaces() { grep -o 'new layer surface: .*' "$sway_log" || true; }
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

echo "==> wayland: the session"
if ! start_sway_session "$work" "$seat_tool" 1280x800; then
    fail "sway starts headless on a 1280x800 output, with a pointer and a keyboard"
    finish_checks wayland
fi
pass "sway starts headless on a 1280x800 output, with a pointer and a keyboard"
start_in_sway "$work/native-game.log" "$(sway_copy "$native_game_tool")" ffff00
native_game=$sway_started
check "a native game goes fullscreen over the output, active" \
    wait_line 5 "$work/native-game.log" '^configure 1280 800 fullscreen activated$'
sway_shot "$work/game-screen.png"
# shellcheck disable=SC2054
check "and fills it with its colour" colour_at game-screen "$native_colour" 0,0 640,400 1279,0 0,799 1000,600
check "and has the keyboard: keys typed reach it" native_game_gets wasd

echo "==> wayland: over the native fullscreen game"
start_in_sway "$work/program.log" "$(sway_copy "$program")"
app=$sway_started
shoot start "$design_x" "$design_y"
check "shows at the design place $design_x,$design_y, the game right around it" \
    shows_within 5 start "$design_x" "$design_y" "$native_colour"
check "as a layer surface 'sayacomanya' in the overlay layer, anchored top-left, ${width}x$height at the design place" \
    contains "$(layer_surfaces)" \
    "namespace sayacomanya layer 3 anchor 5 size ${width}x$height margin $design_y,0,0,$design_x,"
check "the game keeps the keyboard when it shows" native_game_gets ws

sway_click $((design_x + kaos[0])) $((design_y + kaos[1]))
sleep 0.2
shoot kaos-started "$design_x" "$design_y"
check "a click on KAOS's title starts it: a count on black where the title was" kaos_counts kaos-started
first=$(ocr kaos-started "${design_KaosD[@]}")
sleep 1.2
shoot kaos-later "$design_x" "$design_y"
later=$(ocr kaos-later "${design_KaosD[@]}")
check "and it counts down (read '$first', then '$later' a moment later)" counts_down "$first" "$later"
check "the game still gets the keys typed after the click" native_game_gets kaos
sway_click $((design_x + kaos[0])) $((design_y + kaos[1]))
sleep 0.2
shoot kaos-stopped "$design_x" "$design_y"
check "a click on KAOS's count stops it: the title is back" shows_layout kaos-stopped

# Pressed on the free strip between KAOS and DEPREM, dragged by that much.
drag=(-100 -50)
moved_x=$((design_x + drag[0]))
moved_y=$((design_y + drag[1]))
sway_drag $((design_x + 92)) $((design_y + 30)) "${drag[@]}"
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
check "the game keeps the keyboard after the drag" native_game_gets drag
# The checks below start from where it is.
IFS=, read -r place_x place_y <<<"$found"

echo "==> wayland: over an XWayland fullscreen game"
end_processes "$native_game"
start_in_sway "$work/x11-game.log" "$(sway_copy "$x11_game_tool")"
check "an X11 game goes fullscreen on XWayland and takes the keyboard" wait_line 5 "$work/x11-game.log" '^ready '
shoot x11 "$place_x" "$place_y"
check "shows over it at its place $place_x,$place_y, the game right around it" \
    shows_within 2 x11 "$place_x" "$place_y" "$x11_colour"

menu_at=("$((place_x + 250))" "$((place_y + 80))")
sway_click "${menu_at[@]}" 3
sleep 0.3
shoot menu "$place_x" "$place_y"
box=$(menu_box menu x11)
check "a right-click opens a menu beside the pointer (at $box)" beside "$box" "${menu_at[@]}"
check "as a second layer surface in the overlay layer" at_least "$(layer_surfaces | grep -c ' layer 3 ')" 2
check "which reads Kapat" menu_reads_kapat "$box"
IFS='x+' read -r box_w box_h box_x box_y <<<"$box"
sway_click $((box_x + box_w / 2)) $((box_y + box_h / 2))
check "Kapat ends the program with status 0" ends_with_status_0 "$app"
finish_checks wayland
