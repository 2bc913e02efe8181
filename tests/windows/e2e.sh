#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# End-to-end checks of the Windows program under Wine, as a user would see them: run by
# scripts/test-windows.sh with DISPLAY, WINEPREFIX and the SAYAC_* paths set. With
# SAYAC_SCREENSHOTS=DIR it keeps windows-start.png, windows-running.png and windows-stopped.png
# there (see scripts/test.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/checks.sh
. "$here/../../scripts/lib/checks.sh"
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/design.sh
. "$here/../../scripts/lib/design.sh"
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/screen.sh
. "$here/../../scripts/lib/screen.sh"
exe=$SAYAC_EXE
faulty=$SAYAC_FAULTY_EXE
probe=$SAYAC_PROBE
game=$SAYAC_GAME
work=$SAYAC_WORK

run_probe() { wine "$probe" "$@" | tr -d '\r'; }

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

app_pid=""
other_pid=""
second_pid=""
watch_pid=""
holder_pid=""
window=""
# What this suite starts it ends itself too; the caller's wineserver -k is for the rest.
trap 'end_processes "$app_pid" "$other_pid" "$second_pid" "$watch_pid" "$holder_pid"' EXIT
origin_x=0
origin_y=0
dpi=$design_dpi

# start_app EXE [ARGUMENT...]: starts it and waits for its window to map
start_app() {
    wine "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    window=$(program_window 30)
    local info
    info=$(xwininfo -id "$window")
    origin_x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    origin_y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    sleep 0.5
}

# wait_app SECONDS: the exit status of the program, or 124 when it is still running
wait_app() {
    local waited=0
    while kill -0 "$app_pid" 2>/dev/null; do
        waited=$((waited + 1))
        if [ "$waited" -gt $(($1 * 10)) ]; then return 124; fi
        sleep 0.1
    done
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    return "$status"
}

# close_app DESCRIPTION: closes the window as the window manager does and checks that the
# program then ends with status 0
close_app() {
    wmctrl -i -c "$window"
    local status=0
    wait_app 5 || status=$?
    check "$1" equals "$status" 0
}

# dismiss_error_box [STATUS]: answers the error box as a user would and checks that the program
# then ends with that status, the error's number, 1 unless told
dismiss_error_box() {
    local box_window status=0 want=${1:-1}
    box_window=$(xdotool search --onlyvisible --name '^SaYaCoMaNYa$' | head -1)
    xdotool windowactivate --sync "$box_window" 2>/dev/null || true
    xdotool key Return
    wait_app 10 || status=$?
    check "dismissing it ends the program with status $want" equals "$status" "$want"
}

# Twips to pixels at the window's DPI, rounded like the program does: for the points of this
# suite's own; the design's rectangles are in pixels already.
px() { echo $((($1 * dpi + 720) / 1440)); }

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
click_at() {
    # Past the double-click time since the last click, so this is a click of its own.
    sleep 0.6
    xdotool mousemove $((origin_x + $1)) $((origin_y + $2)) click 1
}
# click_middle LEFT TOP WIDTH HEIGHT: the middle of a rectangle
click_middle() {
    # shellcheck disable=SC2046  # X and Y
    click_at $(middle_of "$@")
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
kaos=("${design_KaosB[@]}")
deprem=("${design_DepremB[@]}")
direnc=("${design_DirencB[@]}")
read -r -a credit < <(in_client "${design_Label1[@]}")
# The texts of the labels shown at start and of those hidden, sorted, each ended by |
texts_at_start() {
    local name text visible
    for name in "${design_titles[@]}" "${design_counts[@]}" "$design_credit"; do
        text="design_${name}_text"
        visible="design_${name}_visible"
        [ "${!visible}" != "$1" ] || echo "${!text}"
    done | sort | tr '\n' '|'
}
titles_and_credit=$(texts_at_start 1)
start_counts=$(texts_at_start 0)

# The labels as the probe reads them: label=VISIBLE,LEFT,TOP,RIGHT,BOTTOM,TEXT (client pixels)
labels() { run_probe window | grep '^label='; }
# shown_at LEFT TOP WIDTH HEIGHT: the text of the shown label on that rectangle
shown_at() {
    labels | awk -F, -v r="$1,$2,$(($1 + $3)),$(($2 + $4))" \
        '$1 == "label=1" && $2 "," $3 "," $4 "," $5 == r {print $6}'
}
# shown_texts, hidden_texts: the texts of the shown or hidden labels, sorted, each ended by |
texts_of() { labels | awk -F, -v v="label=$1" '$1 == v {print $6}' | sort | tr '\n' '|'; }
shown_texts() { texts_of 1; }
hidden_texts() { texts_of 0; }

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
xdotool windowactivate --sync "$window" 2>/dev/null || true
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

# ---- the global hotkeys, while another program has the keyboard

# The probe's window stands in for the game: a window of the same Wine session that the player
# types into. Keys of X programs never reach Wine, so an X window cannot stand in.
holder_caption='sayac probe: holds the keyboard'
holder=""
# start_holder [--register-f2]: its window, shown and foreground; the keys it gets go to holder.log
start_holder() {
    wine "$probe" hold 300 "$@" >"$work/holder.log" 2>&1 &
    holder_pid=$!
    holder=$(wait_window 30 --name "^${holder_caption}\$")
    for _ in $(seq 100); do grep -q '^ready=1' "$work/holder.log" && break; sleep 0.05; done
}
stop_holder() {
    end_processes "$holder_pid"
    holder_pid=""
}
# A program just started has the keyboard, ours too: the player then goes back to the game.
back_to_holder() {
    xdotool windowactivate --sync "$holder" 2>/dev/null || xdotool windowfocus --sync "$holder"
    sleep 0.3
}
# holder_has_keyboard: the foreground window for Windows, and the active one for the X side
holder_has_keyboard() {
    local foreground active
    foreground=$(run_probe foreground | sed -n 's/^foreground=//p')
    active=$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')
    equals "$foreground" "$holder_caption" && equals "$((active))" "$holder"
}
# what_holder_got FROM: what the holder printed from that line on, one line
what_holder_got() { tail -n +"$1" "$work/holder.log" | tr -d '\r' | tr '\n' ' '; }
holder_lines() { wc -l <"$work/holder.log"; }
# press CHORD: as xdotool types it, then time for the program to show what it did
press() {
    xdotool key "$1"
    sleep 0.4
}
# each_chord_starts_and_stops: for each line CHORD|KEY|PANEL|TITLE|COUNT of its input, the chord
# starts the panel at PANEL (its count matches COUNT) and again stops it (TITLE shows), and the
# window with the keyboard neither sees KEY nor loses the keyboard.
each_chord_starts_and_stops() {
    local chord key panel title count left top width height from
    while IFS='|' read -r chord key panel title count <&3; do
        read -r left top width height <<<"$panel"
        from=$(($(holder_lines) + 1))
        press "$chord"
        check "$chord starts $title: its place shows a count ($(shown_at "$left" "$top" "$width" "$height"))" \
            matches "$(shown_at "$left" "$top" "$width" "$height")" "$count"
        press "$chord"
        check "$chord again stops it: its title shows" equals "$(shown_at "$left" "$top" "$width" "$height")" "$title"
        check "the chord went to the program, not to the window with the keyboard" \
            equals "$(what_holder_got "$from" | grep -cF "$key" || true)" 0
        check "which still has the keyboard" holder_has_keyboard
    done 3<&0
}

# The function keys' codes as the holder prints them.
f1_key=key=112
f2_key=key=113
f3_key=key=114

echo "==> started with --hotkeys: each chord starts and stops its panel while another window has the keyboard"
start_holder
start_app "$exe" --hotkeys
back_to_holder
check "the other window has the keyboard" holder_has_keyboard
each_chord_starts_and_stops <<EOF_CHORDS
ctrl+shift+F1|$f1_key|${kaos[*]}|KAOS|^4[0-4]$
ctrl+shift+F2|$f2_key|${deprem[*]}|DEPREM|^3[5-9]$
ctrl+shift+F3|$f3_key|${direnc[*]}|DİRENÇ|^29[5-9]$
EOF_CHORDS
from=$(($(holder_lines) + 1))
xdotool key a
sleep 0.3
check "other keys still reach the window with the keyboard" contains "$(what_holder_got "$from")" key=65
check "and change nothing here" equals "$(shown_texts)" "$titles_and_credit"

echo "==> a chord held down"
rm -f "$work/watch.txt"
wine "$probe" watch "$(px 3367)" "$(px 480)" 3000 >"$work/watch.txt" &
watch_pid=$!
for _ in $(seq 200); do [ -s "$work/watch.txt" ] && break; sleep 0.05; done
xdotool keydown ctrl+shift+F3
sleep 2
xdotool keyup ctrl+shift+F3
wait "$watch_pid"
watch_pid=""
# MOD_NOREPEAT asks for one press per hold; Wine 8 posts WM_HOTKEY on every key repeat all the
# same, so the program waits for the key to be let go.
direnc_seen() { tr -d '\r' <"$work/watch.txt" | awk -v text="$1" '$2 == text {n++} END {print n + 0}'; }
check "held for 2 s, the chord started DİRENÇ once ($(direnc_seen 299) start(s))" equals "$(direnc_seen 299)" 1
check "and never stopped it ($(direnc_seen DİRENÇ) time(s) the title showed, the first before)" \
    equals "$(direnc_seen DİRENÇ)" 1
check "while held the chord clicks nothing but DİRENÇ's labels" \
    equals "$(shown_at "${kaos[@]}") $(shown_at "${deprem[@]}")" "KAOS DEPREM"
press ctrl+shift+F3
check "once let go, the chord stops DİRENÇ" equals "$(shown_at "${direnc[@]}")" DİRENÇ

echo "==> clicks on the window leave the keyboard with the other window"
back_to_holder
check "the other window has the keyboard before" holder_has_keyboard
click_middle "${kaos[@]}"
sleep 0.3
check "a click on the KAOS title starts KAOS" matches "$(shown_at "${kaos[@]}")" '^4[0-4]$'
check "and leaves the keyboard where it was" holder_has_keyboard
click_middle "${kaos[@]}"
sleep 0.3
check "a click on its count stops it" equals "$(shown_at "${kaos[@]}")" KAOS
check "and leaves the keyboard where it was" holder_has_keyboard
click_at "$(px 1387)" "$(px 500)"
sleep 0.3
check "a click on the background leaves it too" holder_has_keyboard
click_at "$(px 2000)" -10
sleep 0.3
check "and one on the title bar" holder_has_keyboard
check "the window keeps its ex styles (no activation, on the taskbar)" \
    equals "$(run_probe window | grep -E '^(noactivate|appwindow)=' | tr '\n' ' ')" "noactivate=1 appwindow=1 "
check "it stays topmost" grep -qx 'topmost=1' <<<"$(run_probe window)"
echo "  info the X side's state of the window: $(xprop -id "$window" _NET_WM_STATE | sed 's/.*= //')"

echo "==> the title bar moves it, and the keyboard stays"
frame_before=$(run_probe window | sed -n 's/^frame=//p')
sleep 0.6
xdotool mousemove $((origin_x + $(px 2000))) $((origin_y - 10)) mousedown 1
sleep 0.2
xdotool mousemove $((origin_x + $(px 2000) + 30)) $((origin_y - 10))
sleep 0.1
xdotool mousemove $((origin_x + $(px 2000) + 60)) $((origin_y - 40))
sleep 0.2
xdotool mouseup 1
sleep 0.5
moved_by() {
    local was now
    IFS=, read -r -a was <<<"$frame_before"
    IFS=, read -r -a now <<<"$(run_probe window | sed -n 's/^frame=//p')"
    equals "$((now[0] - was[0])),$((now[1] - was[1]))" "60,-30"
}
check "dragged by its title bar, the window moved with the mouse" moved_by
check "the other window kept the keyboard" holder_has_keyboard
origin_x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
origin_y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
press ctrl+shift+F2
check "the chords still work where it went" matches "$(shown_at "${deprem[@]}")" '^3[5-9]$'

echo "==> its close button closes it at once"
# The pointer rests on the button first: the window manager arms it on entry.
xdotool mousemove $((origin_x + client_w - 10)) $((origin_y - 10))
sleep 0.5
xdotool click 1
status=0
wait_app 5 || status=$?
check "a click on the close button ends it with status 0" equals "$status" 0
from=$(($(holder_lines) + 1))
press ctrl+shift+F1
check "the chord is back with the other window once the program has gone" contains "$(what_holder_got "$from")" "$f1_key"

echo "==> --hotkeys=CHORD,CHORD,CHORD: the first such argument names the chords, and the defaults are free"
start_app "$exe" /x --hotkeys=Ctrl+Alt+1,Ctrl+Alt+2,Ctrl+Alt+3 --hotkeys
back_to_holder
each_chord_starts_and_stops <<EOF_CHORDS
ctrl+alt+1|key=49|${kaos[*]}|KAOS|^4[0-4]$
ctrl+alt+2|key=50|${deprem[*]}|DEPREM|^3[5-9]$
ctrl+alt+3|key=51|${direnc[*]}|DİRENÇ|^29[5-9]$
EOF_CHORDS
check "the other window kept the keyboard" holder_has_keyboard
from=$(($(holder_lines) + 1))
for chord in ctrl+shift+F1 ctrl+shift+F2 ctrl+shift+F3; do press "$chord"; done
check "Ctrl+Shift+F1 to F3 then change nothing" equals "$(shown_texts)" "$titles_and_credit"
got=$(what_holder_got "$from")
got_every_default_key() { contains "$got" "$f1_key" && contains "$got" "$f2_key" && contains "$got" "$f3_key"; }
check "and reach the window with the keyboard as keys ($got)" got_every_default_key
close_app "closed: ends with status 0"

echo "==> a chord list it cannot read: its message box, status 11, and no window"
wine "$exe" --hotkeys=Ctrl+Alt+1,Ctrl+Q1,Ctrl+Alt+3 --hotkeys >"$work/app.log" 2>&1 &
app_pid=$!
box=$(run_probe errorbox 5000)
check "the box's caption is the program's name" grep -qx 'caption=SaYaCoMaNYa' <<<"$box"
check "its text names the part and why" grep -qxF 'Static=--hotkeys: "Ctrl+Q1" okunamadı (bilinmeyen tuş "Q1"). '\
'Kabul edilen: virgülle ayrılmış üç kısayol (KAOS, DEPREM, DİRENÇ), her biri Ctrl, Shift, Alt, Super '\
'değiştiricilerinden en az biri ve bir tuş, + ile: F1-F24, A-Z, 0-9, Num0-Num9 (F13-F24 tek başına da olur); '\
'örnek: --hotkeys=Ctrl+Alt+1,Ctrl+Alt+2,Ctrl+Alt+3' <<<"$box"
check "no main window is made" equals "$(run_probe window)" "error=no window"
dismiss_error_box 11

echo "==> started without --hotkeys: the chords do nothing"
start_app "$exe"
back_to_holder
before=$(labels)
from=$(($(holder_lines) + 1))
for chord in ctrl+shift+F1 ctrl+shift+F2 ctrl+shift+F3; do press "$chord"; done
check "no label changed" equals "$(labels)" "$before"
got=$(what_holder_got "$from")
got_every_chord_key() { contains "$got" "$f1_key" && contains "$got" "$f2_key" && contains "$got" "$f3_key"; }
check "the window with the keyboard got them as keys ($got)" got_every_chord_key

# takeovers TAKEOVERS GAP_MS WATCH_MS: runs the stand-in game, which prints one line a takeover
takeovers() { wine "$game" "$@" | tr -d '\r'; }
field() { sed -n "s/.*\<$1=\([^ ]*\).*/\1/p" <<<"$2"; }
within_a_second() {
    if [[ "$1" =~ ^[0-9]+$ ]]; then between "$1" 0 1000; else echo "       got '$1'" >&2; return 1; fi
}
# check_takeovers LINES COUNT: each takeover of the stand-in's output answered within a second,
# with the game still in the foreground
check_takeovers() {
    local line above
    check "the stand-in game made $2 takeover(s)" equals "$(grep -c '^takeover=' <<<"$1")" "$2"
    while read -r line; do
        above=$(field ours_above_ms "$line")
        check "takeover $(field takeover "$line"): the window is above the game again within a second ($above ms)" \
            within_a_second "$above"
        check "takeover $(field takeover "$line"): the game kept the foreground" \
            equals "$(field foreground_kept "$line")" 1
    done < <(grep '^takeover=' <<<"$1")
}

echo "==> a topmost game over the whole screen takes the foreground, and restacks itself 2 s later"
check_takeovers "$(takeovers 2 2000 1200)" 2

echo "==> with a second copy of the program both come back above the game, and leave each other be"
wine "$exe" >"$work/second.log" 2>&1 &
second_pid=$!
two_windows() { [ "$(xdotool search --onlyvisible --name "^${design_caption}\$" | wc -l)" -eq 2 ]; }
for _ in $(seq 100); do two_windows && break; sleep 0.1; done
check "the second copy's window is up" two_windows
result=$(takeovers 1 0 2000)
check_takeovers "$result" 1
# Two copies that raised themselves above each other would change places twice every half second.
check "in 2 s the copies changed places at most twice ($(field order_changes "$result"))" \
    between "$(field order_changes "$result")" 0 2
for second in $(xdotool search --onlyvisible --name "^${design_caption}\$"); do
    [ "$second" = "$window" ] || wmctrl -i -c "$second"
done
status=0
wait "$second_pid" || status=$?
second_pid=""
check "the second copy closed: ends with status 0" equals "$status" 0

echo "==> a right-click on the window opens its menu, and the other window keeps the keyboard"
back_to_holder
menu_rect() { run_probe menu | sed -n 's/^menu=//p'; }
# right_click_at X Y: at a client point, then time for the menu to show
right_click_at() {
    sleep 0.6
    xdotool mousemove $((origin_x + $1)) $((origin_y + $2)) click 3
    sleep 0.4
}
# menu_at X Y: the menu shows with its corner at that client point, where the pointer is
menu_at() {
    local rect
    rect=$(menu_rect)
    equals "$(cut -d, -f1,2 <<<"$rect")" "$((origin_x + $1)),$((origin_y + $2))"
}
right_click_at "$(px 1387)" "$(px 500)"
check "a right-click on the background shows the menu at the pointer" menu_at "$(px 1387)" "$(px 500)"
check "the other window has the keyboard while it shows" holder_has_keyboard
xdotool mousemove 300 200 click 1
sleep 0.4
check "a click elsewhere closes the menu" equals "$(menu_rect)" none
check "and the program runs on" kill -0 "$app_pid"
check "the other window still has the keyboard" holder_has_keyboard
click_middle "${kaos[@]}"
sleep 0.3
check "a left click on KAOS still starts it" matches "$(shown_at "${kaos[@]}")" '^4[0-4]$'
read -r kaos_x kaos_y < <(middle_of "${kaos[@]}")
right_click_at "$kaos_x" "$kaos_y"
check "a right-click on a label shows the menu too" menu_at "$kaos_x" "$kaos_y"
check "and leaves KAOS counting" matches "$(shown_at "${kaos[@]}")" '^(3[0-9]|4[0-4])$'
IFS=, read -r menu_left menu_top menu_right menu_bottom <<<"$(menu_rect)"
xdotool mousemove $(((menu_left + menu_right) / 2)) $(((menu_top + menu_bottom) / 2)) click 1
status=0
wait_app 5 || status=$?
check "choosing its one entry, Kapat, ends the program with status 0" equals "$status" 0
stop_holder

echo "==> a chord another program holds is skipped, the other two work"
start_holder --register-f2
check "the other program holds Ctrl+Shift+F2" grep -qx 'registered_f2=1' <(tr -d '\r' <"$work/holder.log")
start_app "$exe" --hotkeys
back_to_holder
from=$(($(holder_lines) + 1))
press ctrl+shift+F2
check "Ctrl+Shift+F2 goes to the program that holds it" contains "$(what_holder_got "$from")" hotkey=1
check "and DEPREM does not start" equals "$(shown_at "${deprem[@]}")" DEPREM
press ctrl+shift+F1
press ctrl+shift+F3
check "Ctrl+Shift+F1 starts KAOS" matches "$(shown_at "${kaos[@]}")" '^4[0-4]$'
check "Ctrl+Shift+F3 starts DİRENÇ" matches "$(shown_at "${direnc[@]}")" '^29[5-9]$'
check "the program runs on" kill -0 "$app_pid"
close_app "closed: ends with status 0"
stop_holder

echo "==> a failing toolkit operation (test-only build) ends the program with its error box"
start_app "$faulty"
click_middle "${kaos[@]}"
box=$(run_probe errorbox 5000)
check "the error box appears with caption SaYaCoMaNYa" grep -qx 'caption=SaYaCoMaNYa' <<<"$box"
check "it gives the error number 1" contains "$box" "hatası 1"
check "it names the failed step" contains "$box" "KaosD"
dismiss_error_box

echo "==> a chord after the run-time error, also while its box is up, does nothing"
start_holder
start_app "$faulty" --hotkeys
back_to_holder
press ctrl+shift+F1
box=$(run_probe errorbox 5000)
check "the chord that fails brings the error box" contains "$box" "KaosD"
press ctrl+shift+F2
press ctrl+shift+F3
check "the other chords start nothing while it is up" \
    equals "$(shown_at "${deprem[@]}") $(shown_at "${direnc[@]}")" "DEPREM DİRENÇ"
check "and bring no second box" equals "$(xdotool search --onlyvisible --name '^SaYaCoMaNYa$' | wc -l)" 1
dismiss_error_box
stop_holder

finish_checks "Windows e2e"
