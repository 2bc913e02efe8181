#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# The real program on a private X display with openbox, checked only through what the platform
# shows: window properties, the stacking order and screenshots (pixel colours and OCR of the
# counts): without a display, the window, the countdowns, a screen at twice the scale and a
# run-time error. Its hotkeys are tests/qt/hotkeys_e2e.sh's, its sound tests/qt/sound_e2e.sh's.
#   tests/qt/e2e.sh BUILD_DIR
# With SAYAC_SCREENSHOTS=DIR it keeps linux-start.png, linux-running.png and linux-stopped.png
# there (see scripts/test.sh).
# Needs xvfb openbox x11-utils xdotool imagemagick tesseract-ocr pulseaudio pulseaudio-utils python3
# fontconfig.
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/qt/e2e_session.sh
. tests/qt/e2e_session.sh

echo "==> e2e: no display"
# Before the private display exists: the program says what is missing and ends with status 10,
# never Qt's abort (134).
for case in "unset|X ekranı yok;" ":99999|X ekranı :99999 açılamıyor;"; do
    display=${case%%|*}
    status=0
    if [ "$display" = unset ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY "$program" >"$work/nodisplay.log" 2>&1 || status=$?
    else
        env -u WAYLAND_DISPLAY DISPLAY="$display" "$program" >"$work/nodisplay.log" 2>&1 || status=$?
    fi
    said=$(cat "$work/nodisplay.log")
    check "DISPLAY $display: ends with status 10 (got $status)" test "$status" -eq 10
    one_line() { equals "$(wc -l <"$work/nodisplay.log")" 1 && contains "$said" "sayacomanya: ${case#*|}"; }
    check "and says so in one line: $said" one_line
done

start_session

echo "==> e2e: window"
start_program
check "caption is exactly '$design_caption'" \
    equals "$(xprop -id "$wid" _NET_WM_NAME)" "_NET_WM_NAME(UTF8_STRING) = \"$design_caption\""
size=$(client_size)
check "client area is $client (got $size)" test "$size" = "$client"
check "window manager keeps it above (_NET_WM_STATE_ABOVE)" contains "$(xprop -id "$wid" _NET_WM_STATE)" _NET_WM_STATE_ABOVE

shoot start
keep_screenshot "$work/start.png" linux-start.png
check "start: free strips black" colour_at start "$black" "${free_strips[@]}"
check "start: titles light blue" colour_at start "$light_blue" "${title_corners[@]}"
red=$(convert "$work/start.png" -crop "$(crop_of "${credit[@]}")" +repage -fx 'r>0.8 && g<0.2 && b<0.2 ? 1 : 0' -format '%[fx:mean]' info:)
check "start: the credit line is red ($red of its place)" awk "BEGIN {exit !($red > 0.03)}"

echo "==> e2e: countdowns"
# Pressed on the KAOS title and released off it, on the background: no click.
xdotool mousemove --window "$wid" "${kaos[@]}" mousedown 1 mousemove --window "$wid" 140 3 mouseup 1
sleep 0.3
shoot dragged-off
check "pressing on KAOS and dragging off does not start it" colour_at dragged-off "$light_blue" "${title_corners[0]}"
click "${kaos[@]}"
clicked_at
sleep_until 0.2
shoot_since_click kaos-started
got=$(ocr kaos-started "${design_KaosD[@]}")
check "KAOS shows 44 right after the start (read '$got', shot $shot_span s after the click)" \
    shows_count_since_click 44 "$got"
sleep_until 1.4
shoot_since_click kaos-ticked
got=$(ocr kaos-ticked "${design_KaosD[@]}")
check "KAOS shows 43 a second later (read '$got', shot $shot_span s after the click)" \
    shows_count_since_click 44 "$got"
# Two running countdowns keep the gap they started with, and the background shows only that gap.
# KAOS started a second or two before DEPREM runs five counts ahead, well inside the light blue
# band; on a machine too busy to have shot its second count in time, started more than eleven
# seconds before, it would rightly be black. Then KAOS starts again just before DEPREM, so the
# checks below see the gap they mean to.
if awk "BEGIN {exit !($(date +%s.%N) - $click_time > 6)}"; then
    echo "    (the shots came late: KAOS starts again beside DEPREM)"
    click "${kaos[@]}"
    sleep 0.6  # past the double-click interval
    click "${kaos[@]}"
fi
click "${deprem[@]}"
clicked_at
sleep_until 0.45
shoot running
keep_screenshot "$work/running.png" linux-running.png
check "KAOS and DEPREM running: free strips light blue within half a second" \
    colour_at running "$light_blue" "${free_strips[@]}"
got=$(ocr running "${design_DepremD[@]}")
check "DEPREM shows 39 (read '$got')" test "$got" = 39

# Another ordinary window over ours, raised and focused: ours stays above it.
xmessage -geometry 500x300+600+400 "another window" >/dev/null 2>&1 &
pids+=($!)
other=$(wait_window 5 --classname '^xmessage$' || true)
xdotool windowactivate --sync "$other" >/dev/null 2>&1 || true
xdotool windowraise "$other"
sleep 0.5
active=$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
pos_app=-1
pos_other=-1
i=0
for w in $stacking; do
    [ $((w)) -eq "$wid" ] && pos_app=$i
    [ $((w)) -eq "$other" ] && pos_other=$i
    i=$((i + 1))
done
check "the other window has the focus" test $((active)) -eq "$other"
check "ours stays above it in the stacking order ($pos_app over $pos_other)" test "$pos_app" -gt "$pos_other"
shoot covered
check "and stays visible over it" colour_at covered "$light_blue" "${free_strips[@]}"

click "${kaos[@]}"
click "${deprem[@]}"
sleep 0.3
shoot stopped
keep_screenshot "$work/stopped.png" linux-stopped.png
check "both stopped: free strips black" colour_at stopped "$black" "${free_strips[@]}"
check "both stopped: titles back" colour_at stopped "$light_blue" "${title_corners[@]}"

close_window
if ended_within 3; then
    check "closing ends it with status 0 (got $app_status after $took)" test "$app_status" -eq 0
else
    fail "closing ends it"
fi

echo "==> e2e: a screen at twice the scale"
start_program env QT_SCALE_FACTOR=2 "$program"
size=$(client_size)
check "client area is 548x176 (got $size)" test "$size" = 548x176
read -r x y < <(origin)
import -window root "$work/root.png"
convert "$work/root.png" -crop "548x176+${x}+${y}" +repage -scale 50% "$work/scaled.png"
scaled_layout() { colour_at scaled "$black" "${free_strips[@]}" && colour_at scaled "$light_blue" "${title_corners[@]}"; }
check "the layout holds: free strips black, titles light blue" scaled_layout
close_window
ended_within 3 || fail "closing the scaled window ends it"

echo "==> e2e: run-time error"
# A test build whose first write of KAOS's count fails: the first tick ends the program.
start_program "$faulty"
click "${kaos[@]}"
dialog=""
for _ in $(seq 30); do
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true); do
        if xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then dialog=$w; fi
    done
    [ -n "$dialog" ] && break
    sleep 0.1
done
if [ -n "$dialog" ]; then
    pass "the first tick opens an error message"
    read -r x y w h < <(xwininfo -id "$dialog" |
        awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /^  Width/ {w=$2} /^  Height/ {h=$2}
             END {print x, y, w, h}')
    import -window root "$work/root.png"
    convert "$work/root.png" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray -resize 300% "$work/error.png"
    report=$(tesseract "$work/error.png" - 2>/dev/null | tr '\n' ' ')
    names_error() { matches "$report" 'hatas[^ ]* 1 ' && matches "$report" 'KaosD.Text'; }
    check "it gives the error number and the failed step (read '$report')" names_error
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
    xdotool key Return
    if ended_within 3; then
        check "after the message the program ends with the error number, 1 (got $app_status)" test "$app_status" -eq 1
    else
        fail "after the message the program ends"
    fi
else
    fail "the first tick opens an error message"
fi

finish_checks e2e
