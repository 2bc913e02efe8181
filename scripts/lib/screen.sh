# shellcheck shell=bash disable=SC2154  # design_* are set by scripts/lib/design.sh, work by the suite
# SPDX-License-Identifier: MIT
# Sourced by the suites that read the program's client area from screenshots (after
# scripts/lib/design.sh). The shots are PNG files in the suite's folder $work, by NAME.
#   crop_of LEFT TOP WIDTH HEIGHT      the rectangle as convert's -crop geometry, WxH+X+Y
#   middle_of LEFT TOP WIDTH HEIGHT    "X Y" of its middle
#   in_client LEFT TOP WIDTH HEIGHT    the part of it inside the client area (the credit line's
#                                      rectangle reaches below it)
#   shoot_client NAME X Y              the client area whose top-left corner is at screen X,Y
#   pixel NAME X Y                     "R,G,B" of a client pixel
#   colour_at NAME R,G,B X,Y...        every point has that colour; says which does not
#   ocr NAME LEFT TOP WIDTH HEIGHT [CHANNEL]   the digits in that rectangle

crop_of() { echo "${3}x${4}+${1}+${2}"; }
middle_of() { echo "$(($1 + $3 / 2)) $(($2 + $4 / 2))"; }
in_client() {
    local right=$(($1 + $3)) bottom=$(($2 + $4))
    [ "$right" -le "${design_client[0]}" ] || right=${design_client[0]}
    [ "$bottom" -le "${design_client[1]}" ] || bottom=${design_client[1]}
    echo "$1 $2 $((right - $1)) $((bottom - $2))"
}

shoot_client() {
    import -window root "$work/root.png"
    convert "$work/root.png" -crop "$(crop_of "$2" "$3" "${design_client[@]}")" +repage "$work/$1.png"
}

pixel() {
    convert "$work/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

colour_at() {
    local shot=$1 want=$2 point got
    shift 2
    for point in "$@"; do
        got=$(pixel "$shot" "${point%,*}" "${point#*,}")
        [ "$got" = "$want" ] || { echo "       at $point: $got, want $want" >&2; return 1; }
    done
}

# The counts are cyan, or red from 9 down: the green channel (G) sets cyan apart from black
# and from light blue, the red one (R) red from both; then tesseract reads dark on white.
ocr() {
    convert "$work/$1.png" -crop "$(crop_of "$2" "$3" "$4" "$5")" +repage -channel "${6:-G}" -separate +channel \
        -resize 400% -threshold 75% -negate -bordercolor white -border 20 "$work/ocr.png"
    tesseract "$work/ocr.png" - --psm 7 -c tessedit_char_whitelist=0123456789 2>/dev/null | tr -dc '0-9'
}
