#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# End-to-end checks of the Windows program under Wine, as a user would see them: the executable
# file, its version record and icon, the window as it first appears, its colours and texts, its
# place above other windows, the counts, and the error box of a failing toolkit operation.
#   tests/windows/e2e.sh [BUILD_DIR]
# Runs on a Wine session of its own (see tests/windows/e2e_session.sh). With
# SAYAC_SCREENSHOTS=DIR it keeps windows-start.png, windows-running.png and windows-stopped.png
# there (see scripts/test.sh).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=tests/windows/e2e_session.sh
. "$(dirname "$0")/e2e_session.sh"

# ---- the executable itself

echo "==> the executable file"
check "file says PE32 GUI for Intel 80386" contains "$(file -b "$exe")" "PE32 executable (GUI) Intel 80386"
check "no console: subsystem is Windows GUI" contains "$(i686-w64-mingw32-objdump -p "$exe")" "(Windows GUI)"

echo "==> the version record and the icon, read by Windows' own API"
version=$(run_probe version "$exe")
for line in file_version=1.0.0.0 product_version=1.0.0.0 file_flags=00000000 file_os=00000004 file_type=1 \
    file_subtype=0 file_date=0.0 translation=0409,04B0 CompanyName=MoRPiXeLaT FileDescription=Zümrütkaş \
    ProductName=SaYaCoMaNYa FileVersion=1.00 ProductVersion=1.00 InternalName=SaYaCoMaNYa_v1.0 \
    OriginalFilename=SaYaCoMaNYa_v1.0.exe; do
    check "version record: $line" grep -qxF -- "$line" <<<"$version"
done
check "version record: exactly one translation" equals "$(grep -c '^translation=' <<<"$version")" 1
icons=$(run_probe icons "$exe")
for line in group_icons=1 icons=1 manifests=1 group1_count=1 "group1_entry=64x64,24bpp" \
    manifest_has=asInvoker,1 manifest_has=PerMonitorV2,1 "manifest_has=<dpiAware,1" \
    manifest_has=8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a,1 manifest_has=e2011457-1546-43c5-a5fe-008deee3d3f0,1; do
    check "resources: $line" grep -qxF -- "$line" <<<"$icons"
done
check "icon image is 64x64 at 24 bpp with its mask" grep -q '^image=64x64,24bpp,12840 bytes$' <<<"$icons"

# ---- the running program

shot() {
    import -window root "$work/shot.png"
    convert "$work/shot.png" ppm:"$work/shot.ppm"
}
# save_shot NAME: the window with its frame, for the documentation.
save_shot() {
    convert "$work/shot.png" -crop "$((client_w + 2))x$((client_h + 21))+$((origin_x - 1))+$((origin_y - 20))" \
        +repage "$work/$1"
    keep_screenshot "$work/$1" "$1"
}
# colour_at X Y: R,G,B at a client point
colour_at() { python3 "$here/pixels.py" "$work/shot.ppm" colour $((origin_x + $1)) $((origin_y + $2)); }
# on_screen LEFT TOP WIDTH HEIGHT: the client rectangle's edges on the screen, LEFT TOP RIGHT BOTTOM
on_screen() { echo $((origin_x + $1)) $((origin_y + $2)) $((origin_x + $1 + $3)) $((origin_y + $2 + $4)); }
# count_in LEFT TOP WIDTH HEIGHT R G B: pixels of about that colour in the rectangle
count_in() {
    # shellcheck disable=SC2046  # four numbers
    python3 "$here/pixels.py" "$work/shot.ppm" count $(on_screen "$1" "$2" "$3" "$4") "$5" "$6" "$7"
}

# The free strips of the design, in twips: left, top, right, between the panels, below them
# (beside the credit line, whose glyphs may fall anywhere in its own rectangle).
strip_points() {
    local x y
    for x in 60 1387 2707 4042; do for y in 60 500 900; do echo "$x $y"; done; done
    for x in 60 300 3700 4042; do echo "$x 1200"; done
    for x in 300 1000 2000 3000 3700; do echo "$x 60"; echo "$x 907"; done
}
# strips_are R,G,B: every free strip shows that colour
strips_are() {
    local x y points=()
    while read -r x y; do
        points+=($((origin_x + $(px "$x"))) $((origin_y + $(px "$y"))))
    done < <(strip_points)
    local wrong
    wrong=$(python3 "$here/pixels.py" "$work/shot.ppm" colours "${points[@]}" | grep -vx "$1" || true)
    [ -z "$wrong" ] || { echo "       strips: $(tr '\n' ' ' <<<"$wrong")" >&2; return 1; }
}

# ink_span LEFT TOP WIDTH HEIGHT R G B: the first and last client column of the label's
# rectangle that holds text of that colour, or "none"
ink_span() {
    local span
    # shellcheck disable=SC2046  # four numbers
    span=$(python3 "$here/pixels.py" "$work/shot.ppm" span $(on_screen "$1" "$2" "$3" "$4") "$5" "$6" "$7")
    [ "$span" = none ] && { echo none; return; }
    read -r first last <<<"$span"
    echo "$((first - origin_x)) $((last - origin_x))"
}
# text_whole LEFT TOP WIDTH HEIGHT R G B: the label's text is drawn and a column of its
# background is left at either edge: a text wider than its label is cut off at both.
text_whole() {
    local span left right
    span=$(ink_span "$@")
    left=$1
    right=$(($1 + $3 - 1))
    [ "$span" != none ] || { echo "       no text of that colour in columns $left..$right" >&2; return 1; }
    read -r first last <<<"$span"
    if [ "$first" -gt "$left" ] && [ "$last" -lt "$right" ]; then return 0; fi
    echo "       text in columns $first..$last of the label's $left..$right" >&2
    return 1
}
# whole_texts "NAME|LEFT TOP WIDTH HEIGHT|R G B"...: text_whole for each label, one check each
whole_texts() {
    local entry name rect colour
    for entry in "$@"; do
        IFS='|' read -r name rect colour <<<"$entry"
        # shellcheck disable=SC2086  # the rectangle and the colour are lists of numbers
        check "$name is whole inside its label" text_whole $rect $colour
    done
}

black=0,0,0
light_blue=128,128,255
read -r -a credit < <(in_client "${design_Label1[@]}")

echo "==> start-up: the window as it first appears"
start_app "$exe"
info=$(run_probe window)
client_w=$(sed -n 's/^client=\([0-9]*\)x.*/\1/p' <<<"$info")
client_h=$(sed -n 's/^client=[0-9]*x\([0-9]*\)/\1/p' <<<"$info")
design_size="${design_client[0]}x${design_client[1]}"
check "the caption is exactly '$design_caption'" equals "$(xdotool getwindowname "$window")" "$design_caption"
check "client area $design_size at $dpi DPI (X)" \
    equals "$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" "$design_size"
check "client area read by the program's platform" grep -qx "client=$design_size" <<<"$info"
check "no menu" grep -qx 'menu=0' <<<"$info"
check "topmost in Windows' window order" grep -qx 'topmost=1' <<<"$info"
check "the window manager keeps it above (_NET_WM_STATE_ABOVE)" \
    contains "$(xprop -id "$window" _NET_WM_STATE)" _NET_WM_STATE_ABOVE
icon_sizes=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
check "the window has a large and a small icon ($icon_sizes)" \
    equals "$icon_sizes" "Icon (16 x 16) Icon (32 x 32) "
# The stopwatch's ring is light blue, ARGB 0xFF8080FF; no stock icon has much of it.
ring_pixels() {
    xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr ',' '\n' |
        awk '$1 + 0 == 4286611711 {n++} END {print n + 0}'
}
check "the window icon is the program's own" at_least "$(ring_pixels)" 50
check "client top-left where the design puts it on the screen" \
    equals "$origin_x,$origin_y" "${design_client_origin[0]},${design_client_origin[1]}"
check "shown at start: the three titles and the credit line" \
    equals "$(shown_texts)" "$titles_and_credit"
check "hidden at start: the start counts" equals "$(hidden_texts)" "$start_counts"
expect_rect() { # label text, rectangle
    local want
    want="$2,$3,$(($2 + $4)),$(($3 + $5)),$1"
    labels | grep -qF ",$want" || { echo "       no label at $want" >&2; return 1; }
}
check "KAOS title and count where the design puts them" expect_rect KAOS "${kaos[@]}"
check "KAOS count on the same rectangle" expect_rect 44 "${kaos[@]}"
check "DEPREM title where the design puts it" expect_rect DEPREM "${deprem[@]}"
check "DİRENÇ title where the design puts it" expect_rect DİRENÇ "${direnc[@]}"
check "credit line where the design puts it, cut off at the bottom" \
    expect_rect "$design_Label1_text" "${design_Label1[@]}"

shot
save_shot windows-start.png
check "free strips are black" strips_are "$black"
check "KAOS title on light blue" at_least "$(count_in "${kaos[@]}" 128 128 255)" 2000
check "KAOS title text in light cyan" at_least "$(count_in "${kaos[@]}" 128 255 255)" 40
check "DEPREM title text in cyan" at_least "$(count_in "${deprem[@]}" 0 255 255)" 40
check "DİRENÇ title text in cyan" at_least "$(count_in "${direnc[@]}" 0 255 255)" 40
check "credit line in red" at_least "$(count_in "${credit[@]}" 255 0 0)" 40
check "credit line on the window's black" at_least "$(count_in "${credit[@]}" 0 0 0)" 1000
whole_texts "KAOS|${kaos[*]}|128 255 255" "DEPREM|${deprem[*]}|0 255 255" "DİRENÇ|${direnc[*]}|0 255 255" \
    "the credit line|${design_Label1[*]}|255 0 0"
# Without the design's face the program draws the stand-in, which Wine finds among the
# system's fonts: KAOS's ink is as wide as KAOS in it, and narrower than in Wine's substitute.
stand_in=$(run_probe extent "Comic Neue" 1 14.25 700 KAOS)
substitute=$(run_probe extent "Comic Sans MS" 162 14.25 700 KAOS)
check "Wine finds the stand-in face, Comic Neue" grep -qx 'face=Comic Neue' <<<"$stand_in"
stand_in_width=$(sed -n 's/^extent=\([0-9]*\)x.*/\1/p' <<<"$stand_in")
substitute_width=$(sed -n 's/^extent=\([0-9]*\)x.*/\1/p' <<<"$substitute")
read -r first last <<<"$(ink_span "${kaos[@]}" 128 255 255)"
check "KAOS drawn in the stand-in: $((last - first + 1)) px of ink, the text $stand_in_width px in Comic Neue" \
    between $((last - first + 1)) $((stand_in_width - 5)) "$stand_in_width"
check "and not in the substitute, where it is $substitute_width px" at_least $((substitute_width - 5)) "$stand_in_width"

echo "==> clicks on the background and keys do nothing"
before=$(labels)
click_at "$(px 1387)" "$(px 500)"
click_at "$(px 60)" "$(px 1200)"
click_at "$(px 3700)" "$(px 1200)"
# The window takes no activation, so the window manager's answer to this request leaves the
# keyboard where it is: waiting for the window to become active (--sync) only ran out after 15 s.
xdotool windowactivate "$window" 2>/dev/null || true
sleep 0.3
xdotool key space Return k
sleep 1.2
check "no label changed" equals "$(labels)" "$before"
shot
check "free strips still black" strips_are "$black"

echo "==> it stays above an ordinary window that takes the focus"
xmessage -geometry 400x200+700+450 "an ordinary window" &
other_pid=$!
# xmessage sets no _NET_WM_PID; on this private display it is the only one.
other=$(wait_window 10 --class Xmessage)
xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowfocus --sync "$other"
xdotool windowraise "$other"
sleep 0.5
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ' ' | tr ',' '\n')
above_other() {
    local ours theirs
    ours=$(grep -nx "$(printf '0x%x' "$window")" <<<"$stacking" | cut -d: -f1)
    theirs=$(grep -nx "$(printf '0x%x' "$other")" <<<"$stacking" | cut -d: -f1)
    if [ -n "$ours" ] && [ -n "$theirs" ] && [ "$ours" -gt "$theirs" ]; then return 0; fi
    echo "       stacking (bottom to top): $(tr '\n' ' ' <<<"$stacking")" >&2
    return 1
}
check "the other window has the focus" equals "$(xdotool getwindowfocus)" "$other"
check "our window is stacked above it" above_other
shot
check "and is what shows where they overlap" equals "$(colour_at "$(px 1387)" "$(px 500)")" "$black"
end_processes "$other_pid"
other_pid=""

echo "==> starting KAOS: the count shows 44 for a second, then counts down"
wine "$probe" watch "$(px 600)" "$(px 480)" 3600 >"$work/watch.txt" &
watch_pid=$!
for _ in $(seq 200); do [ -s "$work/watch.txt" ] && break; sleep 0.05; done
click_middle "${kaos[@]}"
wait "$watch_pid"
watch_pid=""
tr -d '\r' <"$work/watch.txt" >"$work/watch.clean"
when() { awk -v t="$1" '$2 == t {print $1; exit}' "$work/watch.clean"; }
t44=$(when 44)
t43=$(when 43)
t42=$(when 42)
check "the title shows before the click" equals "$(head -1 "$work/watch.clean" | cut -d' ' -f2)" KAOS
check "the count shows 44 after the click" test -n "$t44"
check "then 43, then 42" test -n "$t43" -a -n "$t42"
if [ -n "$t44" ] && [ -n "$t43" ] && [ -n "$t42" ]; then
    # A second, as seen through a watcher's polls on a machine that may be busy: wide enough for
    # late looks, narrow enough to tell a count shown twice as long, or half, or skipped.
    check "44 stays about a second ($((t43 - t44)) ms)" between $((t43 - t44)) 600 1700
    check "43 stays a second ($((t42 - t43)) ms)" between $((t42 - t43)) 600 1700
fi
# Each text after the title one less than the one before, from 44 on.
counts_down() {
    cut -d' ' -f2 "$work/watch.clean" | awk 'NR == 1 {ok = ($1 == "KAOS"); next}
        NR == 2 {ok = ok && ($1 == "44"); last = $1; next}
        {ok = ok && ($1 == last - 1); last = $1}
        END {exit !ok}' || { echo "       shown: $(cut -d' ' -f2 "$work/watch.clean" | tr '\n' ' ')" >&2; return 1; }
}
check "the texts shown go KAOS, 44, 43, 42... and nothing else" counts_down

echo "==> starting DEPREM too: the monitor paints the background light blue"
click_middle "${deprem[@]}"
sleep 0.5
shot
save_shot windows-running.png
check "free strips are light blue within half a second" strips_are "$light_blue"
kaos_shown=$(shown_at "${kaos[@]}")
deprem_shown=$(shown_at "${deprem[@]}")
check "KAOS place shows its count ($kaos_shown)" matches "$kaos_shown" '^(3[0-9]|4[0-3])$'
check "DEPREM place shows its count ($deprem_shown)" matches "$deprem_shown" '^3[0-9]$'
check "DİRENÇ still shows its title" equals "$(shown_at "${direnc[@]}")" DİRENÇ
check "KAOS count in cyan" at_least "$(count_in "${kaos[@]}" 0 255 255)" 40
check "DEPREM count in cyan" at_least "$(count_in "${deprem[@]}" 0 255 255)" 40
check "the counts let the window's light blue show" at_least "$(count_in "${kaos[@]}" 128 128 255)" 2000
whole_texts "the KAOS count $kaos_shown|${kaos[*]}|0 255 255" "the DEPREM count $deprem_shown|${deprem[*]}|0 255 255"

# switches_in SECONDS: how often the program's threads were woken meanwhile (an information)
switch_count() {
    awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s + 0}' /proc/"$app_pid"/task/*/status 2>/dev/null ||
        echo 0
}
switches_in() {
    local first
    first=$(switch_count)
    sleep "$1"
    echo $(($(switch_count) - first))
}
echo "  info context switches in 5 s with KAOS, DEPREM and the monitor running: $(switches_in 5)"

echo "==> a click on the background while they run changes nothing"
before=$(labels | cut -d, -f1-5)
click_at "$(px 1387)" "$(px 500)"
check "no label shown or hidden" equals "$(labels | cut -d, -f1-5)" "$before"

echo "==> stopping both: the counts go back and the background turns black"
click_middle "${kaos[@]}"
click_middle "${deprem[@]}"
sleep 0.4
shot
save_shot windows-stopped.png
check "free strips are black" strips_are "$black"
check "titles shown again" equals "$(shown_texts)" "$titles_and_credit"
whole_texts "KAOS|${kaos[*]}|128 255 255" "DEPREM|${deprem[*]}|0 255 255" "DİRENÇ|${direnc[*]}|0 255 255"
check "counts back to 44, 39 and 299" \
    equals "$(hidden_texts)" "299|39|44|"

echo "==> a press on KAOS is a click only when it is released on KAOS"
# press_release_at X Y: presses the button in the middle of KAOS, moves to the client point and
# releases it there
press_release_at() {
    sleep 0.6
    local x y
    read -r x y < <(middle_of "${kaos[@]}")
    xdotool mousemove $((origin_x + x)) $((origin_y + y)) mousedown 1
    sleep 0.2
    xdotool mousemove $((origin_x + $1)) $((origin_y + $2))
    sleep 0.2
    xdotool mouseup 1
    sleep 0.3
}
press_release_at $((client_w + 150)) $((client_h / 2))
check "released off the window: KAOS does not start" equals "$(shown_at "${kaos[@]}")" KAOS
# shellcheck disable=SC2046  # X and Y
press_release_at $(middle_of "${deprem[@]}")
check "released on DEPREM: neither starts" equals "$(shown_at "${kaos[@]}") $(shown_at "${deprem[@]}")" "KAOS DEPREM"
press_release_at $((kaos[0] + $(px 100))) $((kaos[1] + $(px 100)))
check "pressed and released on it, even apart: KAOS starts" matches "$(shown_at "${kaos[@]}")" '^4[0-4]$'
click_middle "${kaos[@]}"
sleep 0.3
check "and a click on its count stops it" equals "$(shown_at "${kaos[@]}")" KAOS

echo "==> idle: with everything stopped the program sleeps"
echo "  info context switches of the idle process in 5 s: $(switches_in 5)"

echo "==> DİRENÇ runs on its own, and closing ends the program at once"
click_middle "${direnc[@]}"
sleep 1.3
check "DİRENÇ counts down from 299" matches "$(shown_at "${direnc[@]}")" '^29[5-8]$'
check "KAOS and DEPREM show their titles" equals "$(shown_at "${kaos[@]}") $(shown_at "${deprem[@]}")" "KAOS DEPREM"
shot
check "the background stays black" strips_are "$black"
whole_texts "the DİRENÇ count $(shown_at "${direnc[@]}")|${direnc[*]}|0 255 255"
close_app "closed while counting: ends with status 0"

echo "==> a failing toolkit operation (test-only build) ends the program with its error box"
start_app "$faulty"
click_middle "${kaos[@]}"
box=$(run_probe errorbox 5000)
check "the error box appears with caption SaYaCoMaNYa" grep -qx 'caption=SaYaCoMaNYa' <<<"$box"
check "it gives the error number 1" contains "$box" "hatası 1"
check "it names the failed step" contains "$box" "KaosD"
# shellcheck disable=SC2119  # the status of the error, 1
dismiss_error_box

finish_checks "Windows e2e"
