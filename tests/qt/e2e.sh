#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# The real program on a private X display with openbox and a private sound server on a null
# sink, checked only through what the platform shows: window properties, the stacking order,
# screenshots (pixel colours and OCR of the counts) and the recorded sound.
#   tests/qt/e2e.sh BUILD_DIR
# With SAYAC_SCREENSHOTS=DIR it keeps linux-start.png, linux-running.png and linux-stopped.png
# there (see scripts/test.sh).
# Needs xvfb openbox x11-utils xdotool imagemagick tesseract-ocr pulseaudio pulseaudio-utils sox python3
# fontconfig.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:?build directory}")
program="$build/app/qt/sayacomanya"
faulty="$build/tests/qt/sayacomanya_faulty"
probe="$build/tests/qt/sound/beep_probe"
settings_tool="$build/tests/qt/sound/settings_owner"
holder_tool="$build/tests/qt/chord_holder"
grabber_tool="$build/tests/qt/keyboard_grabber"

. scripts/lib/private_desktop.sh

work=$(mktemp -d -t sayac-e2e.XXXXXX)
pids=()
# Everything of the run, the X session and the window manager included, keeps to $work.
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" TMPDIR="$work/tmp"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME" "$TMPDIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME

teardown() {
    end_processes "${pids[@]}" "$sayac_pulse_pid"
    stop_xsession
    rm -rf "$work"
}

trap teardown EXIT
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

# ---- the session: X, window manager, sound server
start_xsession 1280x800x24
start_sound_server e2e "$work/pulse.log" || exit 1

# ---- helpers
app_pid=""
wid=""
start_program() {  # start_program [COMMAND...]
    if [ "$#" -eq 0 ]; then set -- "$program"; fi
    "$@" >"$work/program.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    wid=$(program_window 10 "$app_pid") || { echo "the window did not map"; cat "$work/program.log"; exit 1; }
    sleep 0.3  # let the window manager settle it
}
# Client area origin on the screen, and its size WxH.
origin() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
client_size() { xwininfo -id "$wid" | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w "x" h}'; }
# shoot NAME: the client area as a PNG, cut from a screenshot of the whole screen.
shoot() {
    local x y
    read -r x y < <(origin)
    shoot_client "$1" "$x" "$y"
}
click() {  # click X Y in client coordinates
    xdotool mousemove --window "$wid" "$1" "$2" click 1
}
# clicked_at, then sleep_until SECONDS: waits until that long after the click.
clicked_at() { click_time=$(date +%s.%N); }
sleep_until() {
    local rest
    rest=$(awk "BEGIN {r = $click_time + $1 - $(date +%s.%N); print (r > 0 ? r : 0)}")
    sleep "$rest"
}
# shoot_since_click NAME: shoot, keeping in shot_span how many seconds after the click the shot
# began and ended, so that a check can allow for a machine too busy to shoot in time.
shoot_since_click() {
    local began
    began=$(date +%s.%N)
    shoot "$1"
    shot_span="$(awk "BEGIN {print $began - $click_time}") $(awk "BEGIN {print $(date +%s.%N) - $click_time}")"
}
# shows_count_since_click START TEXT: TEXT is the count that a countdown started at the click from
# START showed at some moment of the last shot (one tick a second after the click).
shows_count_since_click() {
    local began ended
    read -r began ended <<<"$shot_span"
    awk -v start="$1" -v got="$2" -v began="$began" -v ended="$ended" \
        'BEGIN { exit !(got ~ /^[0-9]+$/ && got >= start - int(ended) && got <= start - int(began)) }'
}
# title_bar_y: the screen row through the middle of the window manager's title bar.
title_bar_y() {
    local y top
    read -r _ y < <(origin)
    top=$(xprop -id "$wid" _NET_FRAME_EXTENTS | awk -F'[=,] *' '{print $4}')
    echo $((y - top / 2))
}
# close_window: a click on the window manager's close button, at the right end of the title
# bar; it sends the program a WM_DELETE_WINDOW. The window never has the keyboard, so Alt+F4
# would go to another window.
close_window() {
    local x y w
    read -r x _ < <(origin)
    w=$(client_size)
    w=${w%x*}
    y=$(title_bar_y)
    closed_at=$(date +%s.%N)
    xdotool mousemove $((x + w - 10)) "$y" click 1
}
# ended_within SECONDS: the program has ended; its status is in $app_status.
# How long it took from the close is in $took.
ended_within() {
    local hundredths=$(($1 * 100)) i start=${closed_at:-$(date +%s.%N)}
    for i in $(seq "$hundredths"); do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            app_status=0
            wait "$app_pid" || app_status=$?
            took=$(awk "BEGIN {printf \"%.2f s\", $(date +%s.%N) - $start}")
            return 0
        fi
        sleep 0.01
    done
    return 1
}

# Places in the client area (pixels; twips / 15): free strips between and around the labels,
# and a corner of each title.
# shellcheck disable=SC2054  # X,Y points
free_strips=(3,30 92,30 180,30 270,30 30,60 250,80 140,3 50,86)
# shellcheck disable=SC2054
title_corners=(10,10 98,10 186,10)
read -r -a kaos < <(middle_of "${design_KaosB[@]}")
read -r -a deprem < <(middle_of "${design_DepremB[@]}")
read -r -a direnc < <(middle_of "${design_DirencB[@]}")
client="${design_client[0]}x${design_client[1]}"
read -r -a credit < <(in_client "${design_Label1[@]}")
black=0,0,0
light_blue=128,128,255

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

echo "==> e2e: hotkeys"
# Another program has the keyboard, as the game would; ours is started beside it.
xmessage -name game -geometry 400x200+100+100 "the game" >/dev/null 2>&1 &
game_pid=$!
pids+=("$game_pid")
game=$(wait_window 5 --classname '^game$' || true)
xdotool windowactivate --sync "$game" >/dev/null 2>&1 || true
active_window() { echo $(($(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}'))); }
game_has_keyboard() { equals "$(active_window)" "$((game))"; }
check "the game has the keyboard (_NET_ACTIVE_WINDOW)" game_has_keyboard
# panels: what KAOS, DEPREM and DİRENÇ show, each "title" or the count read there. Only while
# KAOS and DEPREM do not run together: then the background stays black around a count.
panels() {
    local name shown=() count=() rect
    shoot panels
    for name in "${design_counts[@]}"; do
        rect="design_${name}[@]"
        count=("${!rect}")
        if colour_at panels "$light_blue" "$((count[0] + 2)),$((count[1] + 2))" 2>/dev/null; then
            shown+=(title)
        else
            shown+=("$(ocr panels "${count[@]}")")
        fi
    done
    echo "${shown[*]}"
}
press() {  # press CHORD: a chord through XTEST, so the X server's grabs see it
    xdotool key "$1"
    sleep 0.3
}
# locked_and_held_chords KEY NAME PANELS [HOW]: with CapsLock and NumLock on, Ctrl+Shift+KEY
# starts panel NAME (the panels then read PANELS) and stops it; a held Ctrl+Shift+F1 repeats,
# and KAOS starts on its first press and counts on. HOW ends each check's description.
locked_and_held_chords() {
    local key=$1 name=$2 want=$3 how=${4:-}
    xdotool key Caps_Lock Num_Lock
    press "ctrl+shift+$key"
    check "with CapsLock and NumLock on, Ctrl+Shift+$key starts $name$how" equals "$(panels)" "$want"
    press "ctrl+shift+$key"
    xdotool key Caps_Lock Num_Lock
    check "and stops it" equals "$(panels)" "$all_titles"
    xdotool keydown ctrl+shift+F1
    clicked_at
    sleep 1.6
    xdotool keyup ctrl+shift+F1
    sleep_until 1.8
    check "Ctrl+Shift+F1 held for 1.6 s$how starts KAOS once: 43 after 1.8 s" equals "$(panels)" "43 title title"
    press ctrl+shift+F1
    check "and a press stops it" equals "$(panels)" "$all_titles"
}
# hold_chord N [numlock|plain]: chord_holder holds Ctrl+Shift+FN, or that one variant of it;
# returns once it is ready. Its process is $holder.
hold_chord() {
    local log="$work/holder-${*// /-}.log"
    "$holder_tool" "$@" >"$log" 2>&1 &
    holder=$!
    pids+=("$holder")
    for _ in $(seq 50); do
        grep -q '^ready$' "$log" && return 0
        kill -0 "$holder" 2>/dev/null || break
        sleep 0.1
    done
    cat "$log" >&2
    return 1
}
# chord_free N: another client can take Ctrl+Shift+FN now.
chord_free() {
    hold_chord "$1" || return 1
    end_processes "$holder"
}
chord_ours() { ! chord_free "$1" 2>/dev/null; }
# grab_keyboard: keyboard_grabber takes the whole keyboard, as some fullscreen games do; returns
# once it has it. Its process is $grabber; ungrab_keyboard has it give the keyboard back, and
# grabber_presses KEYCODE counts the presses of that key the grab brought it.
grab_keyboard() {
    grabber_log="$work/grabber-$((++grabs)).log"
    rm -f "$work/grabber.in"
    mkfifo "$work/grabber.in"
    "$grabber_tool" <"$work/grabber.in" >"$grabber_log" 2>&1 &
    grabber=$!
    pids+=("$grabber")
    exec 7>"$work/grabber.in"
    said_within 5 '^ready$' || { cat "$grabber_log" >&2; return 1; }
}
ungrab_keyboard() {
    echo release >&7
    said_within 5 '^released$'
}
said_within() {  # said_within SECONDS ERE: the grabber has said it
    local _
    for _ in $(seq $(($1 * 20))); do
        grep -qE "$2" "$grabber_log" && return 0
        kill -0 "$grabber" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}
end_grabber() {
    exec 7>&-
    end_processes "$grabber"
}
grabber_presses() { grep -c "^press $1\$" "$grabber_log" || true; }
grabs=0
all_titles="title title title"

# The desktop entry's action, run from the build.
action=$(awk '/^\[Desktop Action hotkeys\]/ {a = 1} a && /^Exec=/ {print substr($0, 6); exit}' app/qt/sayacomanya.desktop)
check "the desktop entry's action is '$action'" equals "$action" "sayacomanya --hotkeys"
# shellcheck disable=SC2086  # the action's arguments
start_program "$program" ${action#sayacomanya}
check "the game keeps the keyboard when ours shows" game_has_keyboard
check "Ctrl+Shift+F1 is ours: another client cannot take it" chord_ours 1
for case in F1:"44 title title" F2:"title 39 title" F3:"title title 299"; do
    key=${case%%:*}
    press "ctrl+shift+$key"
    check "Ctrl+Shift+$key starts its panel while the game has the keyboard" equals "$(panels)" "${case#*:}"
    press "ctrl+shift+$key"
    check "the same chord stops it" equals "$(panels)" "$all_titles"
done
check "the game still has the keyboard after the chords" game_has_keyboard

locked_and_held_chords F3 DİRENÇ "title title 299"

# shellcheck disable=SC2054  # X,Y points
for target in "the KAOS title:48,32" "the KAOS count:48,32" "the DEPREM title:136,32" "the DEPREM count:136,32" \
    "the DİRENÇ title:224,32" "the DİRENÇ count:224,32"; do
    at=${target#*:}
    click "${at%,*}" "${at#*,}"
    sleep 0.2
    check "a click on ${target%:*} leaves the game the keyboard" game_has_keyboard
done
check "those clicks started and stopped each panel" equals "$(panels)" "$all_titles"
xdotool key --window "$wid" space Return k
sleep 0.2
check "keys sent to our window do nothing" equals "$(panels)" "$all_titles"
click 140 76
sleep 0.2
check "a click on the credit line leaves the game the keyboard" game_has_keyboard
click 48 32
click 140 3
sleep 0.2
check "a click on the background leaves the game the keyboard" game_has_keyboard

read -r x y < <(origin)
bar=$(title_bar_y)
xdotool mousemove $((x + 140)) "$bar" click 1
sleep 0.2
check "a click on our title bar leaves the game the keyboard" game_has_keyboard
xdotool mousemove $((x + 140)) "$bar" mousedown 1
sleep 0.1
for step in 10,5 -30,20 -60,40; do
    xdotool mousemove $((x + 140 + ${step%,*})) $((bar + ${step#*,}))
    sleep 0.1
done
xdotool mouseup 1
sleep 0.3
read -r moved_x moved_y < <(origin)
check "dragging our title bar moves the window with the pointer" equals "$((moved_x - x)),$((moved_y - y))" "-60,40"
check "and leaves the game the keyboard" game_has_keyboard
check "it stays above (_NET_WM_STATE_ABOVE)" contains "$(xprop -id "$wid" _NET_WM_STATE)" _NET_WM_STATE_ABOVE

close_window
if ended_within 3; then
    check "its close button ends it with status 0 (got $app_status)" test "$app_status" -eq 0
else
    fail "its close button ends it"
fi
check "gone, it has given Ctrl+Shift+F1 back" chord_free 1

echo "==> e2e: no hotkeys unasked"
start_program "$program" --hotkey
for key in F1 F2 F3; do press "ctrl+shift+$key"; done
check "without --hotkeys (here --hotkey) the chords do nothing" equals "$(panels)" "$all_titles"
check "and another client can take them" chord_free 1
close_window
ended_within 3 || fail "closing the window without hotkeys ends it"
# Where Qt is not on X11 (here its offscreen platform, as on native Wayland) there are none.
QT_QPA_PLATFORM=offscreen "$program" --hotkeys >"$work/offscreen.log" 2>&1 &
offscreen_pid=$!
pids+=("$offscreen_pid")
for _ in $(seq 30); do grep -q "X11'de" "$work/offscreen.log" && break; sleep 0.1; done
check "off X11, --hotkeys says there are none" contains "$(cat "$work/offscreen.log")" "kısayollar yalnız X11'de"
check "and the program runs on" kill -0 "$offscreen_pid"
end_processes "$offscreen_pid"

echo "==> e2e: a chord another program holds"
hold_chord 2 || fail "chord_holder holds Ctrl+Shift+F2"
start_program "$program" saya --hotkeys
check "the program runs and says the chord is taken" \
    contains "$(cat "$work/program.log")" "sayacomanya: Ctrl+Shift+F2 başka bir programda; bu kısayol olmadan sürüyor."
check "and names that chord alone" equals "$(grep -c 'başka bir programda' "$work/program.log")" 1
press ctrl+shift+F2
check "Ctrl+Shift+F2 reaches the other program, not DEPREM" equals "$(panels)" "$all_titles"
for case in F1:"44 title title" F3:"title title 299"; do
    key=${case%%:*}
    press "ctrl+shift+$key"
    check "Ctrl+Shift+$key still starts its panel" equals "$(panels)" "${case#*:}"
    press "ctrl+shift+$key"
    check "and stops it" equals "$(panels)" "$all_titles"
done
grab_keyboard || fail "keyboard_grabber takes the keyboard"
press ctrl+shift+F2
check "while another program has grabbed the keyboard, Ctrl+Shift+F2 is still the holder's, not DEPREM's" \
    equals "$(panels)" "$all_titles"
press ctrl+shift+F1
check "and Ctrl+Shift+F1 still starts KAOS" equals "$(panels)" "44 title title"
press ctrl+shift+F1
end_grabber
close_window
ended_within 3 || fail "closing the window beside the other program ends it"
end_processes "$holder"

# Held elsewhere with NumLock on only: the program must give back the variants it did get.
hold_chord 3 numlock || fail "chord_holder holds Ctrl+Shift+F3 with NumLock"
numlock_holder=$holder
start_program "$program" --hotkeys
check "Ctrl+Shift+F3 held only with NumLock is skipped" contains "$(cat "$work/program.log")" "Ctrl+Shift+F3 başka"
check "and its other variants are free for another client" hold_chord 3 plain
end_processes "$holder" "$numlock_holder"
close_window
ended_within 3 || fail "closing that window ends it"

echo "==> e2e: hotkeys while another program has grabbed the keyboard"
# Its grab takes every key event from the passive grabs; XInput 2 raw events still come.
start_program "$program" --hotkeys
grab_keyboard || fail "keyboard_grabber takes the keyboard"
for case in F1:"44 title title" F2:"title 39 title" F3:"title title 299"; do
    key=${case%%:*}
    press "ctrl+shift+$key"
    check "Ctrl+Shift+$key starts its panel once while another program has grabbed the keyboard" \
        equals "$(panels)" "${case#*:}"
    press "ctrl+shift+$key"
    check "the same chord stops it" equals "$(panels)" "$all_titles"
done
# Xvfb's keymap puts F1, F2 and F3 on keys 67, 68 and 69.
check "the grab is real: the grabbing program got F2's key itself ($(grabber_presses 68) times)" \
    equals "$(grabber_presses 68)" 2
locked_and_held_chords F2 DEPREM "title 39 title" " through the grab"
check "the grabbing program gives the keyboard back" ungrab_keyboard
# Both paths bring each press now; it still counts once.
for case in F1:"44 title title" F3:"title title 299"; do
    key=${case%%:*}
    press "ctrl+shift+$key"
    check "once the grab ends, Ctrl+Shift+$key starts its panel once again" equals "$(panels)" "${case#*:}"
    press "ctrl+shift+$key"
    check "and stops it" equals "$(panels)" "$all_titles"
done
end_grabber
close_window
ended_within 3 || fail "closing the window after the grab ends it"

echo "==> e2e: the player's own chords"
start_program "$program" --hotkeys=Ctrl+Alt+1,Ctrl+Alt+2,Ctrl+Alt+3
grab_keyboard || fail "keyboard_grabber takes the keyboard"
for case in 1:"44 title title" 2:"title 39 title" 3:"title title 299"; do
    key=${case%%:*}
    press "ctrl+alt+$key"
    check "Ctrl+Alt+$key starts its panel while another program has the keyboard" equals "$(panels)" "${case#*:}"
    press "ctrl+alt+$key"
    check "and stops it" equals "$(panels)" "$all_titles"
done
for key in F1 F2 F3; do press "ctrl+shift+$key"; done
check "Ctrl+Shift+F1, F2 and F3 then do nothing" equals "$(panels)" "$all_titles"
end_grabber
close_window
ended_within 3 || fail "closing the window with the player's chords ends it"
# One chord that cannot be read: the program says so and ends before it makes anything. The
# root window's watcher would see any window of it created. The command and the line it prints
# are the README's example, word for word: `$ sayacomanya --hotkeys=...` and the line under it.
readme_example=$(grep -A1 -m1 '^ *\$ sayacomanya --hotkeys=' README.md | sed 's/^ *//') ||
    fail "the README shows a chord list that cannot be read, as \$ sayacomanya --hotkeys=..."
readme_switch=$(sed -n '1s/^\$ sayacomanya //p' <<<"$readme_example")
read -ra readme_arguments <<<"$readme_switch"
readme_line=$(sed -n 2p <<<"$readme_example")
stdbuf -oL xev -root -event substructure >"$work/malformed-windows.log" 2>&1 &
watcher=$!
pids+=("$watcher")
sleep 0.3
status=0
timeout 5 "$program" "${readme_arguments[@]}" >"$work/malformed.out" 2>"$work/malformed.err" || status=$?
sleep 0.3
end_processes "$watcher"
check "the README's $readme_switch ends with status 11 (got $status)" test "$status" -eq 11
check "and prints the README's line, alone" equals "$(cat "$work/malformed.err")" "$readme_line"
check "and no window was made" equals "$(grep -c CreateNotify "$work/malformed-windows.log" || true)" 0

echo "==> e2e: a chord whose key the keyboard lacks"
# The default keymap (evdev, us) has no F13 to F24: its keys 191 to 202 make other keysyms.
start_program "$program" --hotkeys=F13,F14,F15
sleep 0.5
for key in F13 F14 F15; do
    check "$key: the program says it is not on this keyboard" \
        contains "$(cat "$work/program.log")" "sayacomanya: $key bu klavyede yok; bu kısayol olmadan sürüyor."
done
check "and nothing of another program" equals "$(grep -c 'başka bir programda' "$work/program.log")" 0
close_window
ended_within 3 || fail "closing the window without its chords' keys ends it"
start_program "$program" --hotkeys=Ctrl+Shift+F1,F13,Ctrl+Shift+F3
sleep 0.5
check "one missing key of three is the one line" \
    equals "$(grep -c '' "$work/program.log")/$(grep -c 'F13 bu klavyede yok' "$work/program.log")" 1/1
for case in F1:"44 title title" F3:"title title 299"; do
    key=${case%%:*}
    press "ctrl+shift+$key"
    check "beside it Ctrl+Shift+$key starts its panel" equals "$(panels)" "${case#*:}"
    press "ctrl+shift+$key"
    check "and stops it" equals "$(panels)" "$all_titles"
done
close_window
ended_within 3 || fail "closing the window with one missing key ends it"

echo "==> e2e: chords follow the keymap"
# A grab is of a keycode; a new keymap puts the chord's key on another one. F1 moves to key 191
# before it leaves key 67, so it is never off the keyboard in between; F2 leaves altogether.
start_program "$program" --hotkeys
xmodmap -e "keycode 191 = F1" -e "keycode 67 = XF86Tools" -e "keycode 68 = NoSymbol"
sleep 0.5
press ctrl+shift+F1
check "after xmodmap moves F1 to key 191, Ctrl+Shift+F1 starts KAOS" equals "$(panels)" "44 title title"
press ctrl+shift+F1
check "and stops it" equals "$(panels)" "$all_titles"
press ctrl+shift+67
check "Ctrl+Shift and F1's old key 67 does nothing" equals "$(panels)" "$all_titles"
check "another client can take Ctrl+Shift and key 67 now" hold_chord keycode 67
end_processes "$holder"
check "F2 gone, the program says so once" equals "$(grep -c 'Ctrl+Shift+F2 bu klavyede yok' "$work/program.log")" 1
check "and nothing else" equals "$(grep -c '' "$work/program.log")" 1
grab_keyboard || fail "keyboard_grabber takes the keyboard"
press ctrl+shift+F1
check "while another program has grabbed the keyboard, Ctrl+Shift+F1 on key 191 starts KAOS" \
    equals "$(panels)" "44 title title"
press ctrl+shift+F1
check "and stops it" equals "$(panels)" "$all_titles"
end_grabber
setxkbmap us
close_window
ended_within 3 || fail "closing the window after xmodmap ends it"
# setxkbmap loads a whole new keymap: on the French one, Q is on the key A was on (38).
start_program "$program" --hotkeys=Ctrl+Alt+Q,Ctrl+Alt+W,Ctrl+Alt+E
setxkbmap fr
sleep 0.5
press ctrl+alt+q
check "after setxkbmap fr, Ctrl+Alt+Q (now key 38) starts KAOS" equals "$(panels)" "44 title title"
press ctrl+alt+q
check "and stops it" equals "$(panels)" "$all_titles"
press ctrl+alt+24
check "Ctrl+Alt and Q's old key 24 (now A) does nothing" equals "$(panels)" "$all_titles"
press ctrl+alt+w
check "Ctrl+Alt+W (now key 52) starts DEPREM" equals "$(panels)" "title 39 title"
press ctrl+alt+w
check "and stops it" equals "$(panels)" "$all_titles"
check "every chord is still had: nothing is said" equals "$(grep -c '' "$work/program.log")" 0
setxkbmap us
sleep 0.5
press ctrl+alt+q
check "back on us, Ctrl+Alt+Q (key 24 again) starts KAOS" equals "$(panels)" "44 title title"
press ctrl+alt+q
check "and stops it" equals "$(panels)" "$all_titles"
close_window
ended_within 3 || fail "closing the window after setxkbmap ends it"
end_processes "$game_pid"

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

echo "==> e2e: sound"
# record FILE: records the null sink from now on, in small fragments so that the recording
# keeps time; returns once the first samples are in. Its start is in $rec_start.
record() {
    parec -d e2e.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=20 >"$1" &
    rec=$!
    pids+=("$rec")
    for _ in $(seq 100); do [ -s "$1" ] && break; sleep 0.05; done
    rec_start=$(date +%s.%N)
}
stop_recording() {
    sleep 0.3
    kill "$rec"
    wait "$rec" 2>/dev/null || true
}
amplitude() {  # amplitude FILE [START LENGTH]: the maximum amplitude, of a part in seconds
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$1" -n ${2:+trim $2 $3} stat 2>&1 | awk '/Maximum amplitude/ {print $3}'
}
record "$work/probe.raw"
"$probe" 2 | sed 's/^/       /'
stop_recording
peak=$(amplitude "$work/probe.raw")
check "the alert sound is audible on the sink (peak $peak)" awk "BEGIN {exit !($peak > 0.05)}"
# Where Qt's event loop is not GLib's, the connection has a thread of its own.
record "$work/probe-thread.raw"
QT_NO_GLIB=1 "$probe" 2 >"$work/probe-thread.log" 2>&1 || true
stop_recording
peak_thread=$(amplitude "$work/probe-thread.raw")
check "and so it is from a thread of its own (peak $peak_thread)" awk "BEGIN {exit !($peak_thread > 0.05)}"
# Without a sound server it falls back to the X bell and does not wait for anything.
probe_status=0
timeout 5 env PULSE_SERVER=unix:/nonexistent "$probe" 1 >"$work/nosound.log" 2>&1 || probe_status=$?
check "without a sound server the beep falls back and returns (status $probe_status)" \
    test "$probe_status" -eq 2 -o "$probe_status" -eq 0

# The desktop names its sound theme in its XSETTINGS, as a settings daemon does: the bell comes
# from that theme, a quiet one here, told from the freedesktop bell by its loudness.
themed="$work/themed-data/sounds/e2e-quiet"
mkdir -p "$themed/stereo"
printf '[Sound Theme]\nName=Quiet\nInherits=freedesktop\nDirectories=stereo\n[stereo]\nOutputProfile=stereo\n' \
    >"$themed/index.theme"
sox -n -r 44100 -c 2 -b 16 "$themed/stereo/bell.wav" synth 0.3 sine 440 vol 0.05
mkfifo "$work/settings.in"
"$settings_tool" e2e-quiet <"$work/settings.in" >"$work/settings.log" 2>&1 &
pids+=("$!")
exec 8>"$work/settings.in"
for _ in $(seq 50); do grep -q '^ready$' "$work/settings.log" && break; sleep 0.1; done
record "$work/themed.raw"
XDG_DATA_HOME="$work/themed-data" "$probe" 1 >"$work/themed.log" 2>&1 || true
stop_recording
exec 8>&-
peak_themed=$(amplitude "$work/themed.raw")
check "the desktop's sound theme gives the bell (peak $peak_themed, the theme's 0.05)" \
    awk "BEGIN {exit !($peak_themed > 0.03 && $peak_themed < 0.08)}"

# A fresh home for the program: whatever the program writes shows up in home_listing. With a
# CONFIG_DIR it holds the sound server's cookie there, as a user's may, which the program sends
# and leaves as it is; without, it holds none, and the program makes none (libpulse would).
# The server also forgets the bell that earlier runs left in its sample cache, so that the
# program's own upload shows.
fresh_home() {  # fresh_home DIR [CONFIG_DIR]
    pactl remove-sample sayacomanya-bell 2>/dev/null || true
    mkdir -p "$1"
    if [ -n "${2:-}" ]; then
        mkdir -p "$2/pulse"
        cp "$HOME/.config/pulse/cookie" "$2/pulse/cookie"
    fi
}
note_stale_font_cache "$work"
# onsets FILE START LENGTH: the times (s from START) where a sound begins after at least 0.1 s of
# silence, and the peak amplitude, in that part of a recording.
onsets() {
    python3 - "$1" "$2" "$3" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
rate, start, length = 44100, float(sys.argv[2]), float(sys.argv[3])
first, count = int(start * rate) * 4, int(length * rate) * 4
samples = struct.unpack("<%dh" % (len(data[first:first + count]) // 2), data[first:first + count][: count // 2 * 2])
block = rate // 100  # 10 ms of stereo frames
found, silent, peak = [], 10, 0
for i in range(0, len(samples) // 2, block):
    loud = max((abs(v) for v in samples[2 * i:2 * (i + block)]), default=0)
    peak = max(peak, loud)
    if loud > 0.01 * 32768:
        if silent >= 10:
            found.append("%.2f" % (i / rate))
        silent = 0
    else:
        silent += 1
print(len(found), "%.3f" % (peak / 32768), " ".join(found))
PY
}

# The server goes away after the probe's second beep and is back before its fourth: the beeps
# after that reach the new server, which has none of the sound until the probe uploads it again.
"$probe" 6 >"$work/restart.log" 2>&1 &
restarted_probe=$!
pids+=("$restarted_probe")
sleep 1.5
end_processes "$sayac_pulse_pid"
sleep 0.8
start_sound_server e2e "$work/pulse-again.log" || exit 1
record "$work/restart.raw"
wait "$restarted_probe" || true
stop_recording
read -r heard_again _ _ < <(onsets "$work/restart.raw" 0 10)
check "after the sound server is back, the beeps reach it again ($heard_again heard)" test "$heard_again" -ge 2

# The program itself: DEPREM's first red count, 9, comes 30 s after its start. Its home is fresh
# and the XDG directories are the defaults in it. The user's copy of the sound theme has a FIFO
# for its index, which nothing ever writes: the first beep passes over it for the system's theme,
# without waiting for a writer.
fresh_home "$work/home-beeps"
mkdir -p "$work/home-beeps/.local/share/sounds/freedesktop"
mkfifo "$work/home-beeps/.local/share/sounds/freedesktop/index.theme"
before=$(home_listing "$work/home-beeps")
start_program env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$work/home-beeps" "$program"
# The sound server's client library, loaded when the sound is opened.
sound_driver() { grep -c 'libpulse' "/proc/$app_pid/maps" || true; }
check "the sound is not opened before the first beep" equals "$(sound_driver)" 0
record "$work/deprem.raw"
stdbuf -oL pactl subscribe >"$work/deprem-events.log" 2>&1 &
deprem_subscriber=$!
pids+=("$deprem_subscriber")
click "${deprem[@]}"
clicked=$(awk "BEGIN {print $(date +%s.%N) - $rec_start}")
click "${direnc[@]}"
sleep 32
stop_recording
end_processes "$deprem_subscriber"
quiet=$(amplitude "$work/deprem.raw" 0 "$(awk "BEGIN {print $clicked + 29.5}")")
loud=$(amplitude "$work/deprem.raw" "$(awk "BEGIN {print $clicked + 29.8}")" 2)
check "silent while DEPREM counts 39 to 10 (peak $quiet)" awk "BEGIN {exit !($quiet < 0.01)}"
check "beeps when DEPREM turns red (peak $loud)" awk "BEGIN {exit !($loud > 0.05)}"
check "the first beep opened the sound" test "$(sound_driver)" -gt 0
# DEPREM's 9 and 8: two sounds from one upload into the server's sample cache.
uploads=$(grep -c "on sample-cache" "$work/deprem-events.log" || true)
played=$(grep -c "'new' on sink-input" "$work/deprem-events.log" || true)
check "the bell went to the server once ($uploads upload(s)) and played from there ($played times)" \
    test "$uploads" -eq 1 -a "$played" -ge 2
shoot red
got=$(convert "$work/red.png" -crop "$(crop_of "${design_DepremD[@]}")" +repage -fx 'r>0.8 && g<0.2 && b<0.2 ? 1 : 0' -format '%[fx:mean]' info:)
check "DEPREM's count is red ($got of its place)" awk "BEGIN {exit !($got > 0.01)}"
red_count=$(ocr red "${design_DepremD[@]}" R)
check "DEPREM counts on past its first beep (read '$red_count')" test "${red_count:-9}" -lt 9
click "${deprem[@]}"
read -r shown _ <<<"$(panels)"
check "and a click stops it" equals "$shown" title
check "the beeps stored nothing in the home (~/.cache and libpulse's cookie stay away)" \
    equals "$(home_listing "$work/home-beeps")" "$before"

close_window
if ended_within 3; then
    check "closing while two countdowns run ends it with status 0 (got $app_status after $took)" \
        test "$app_status" -eq 0
else
    fail "closing while countdowns run ends it"
fi

echo "==> e2e: a stopped process catches up"
# KAOS and DEPREM run; the process is stopped at 25 s for 12 s, through DEPREM's first eight red
# counts and KAOS's first three. Continued at 37.3 s, it delivers those ticks at once: one beep
# heard, at the loudness of one, and the counts where they belong. The XDG directories are set.
stall_home="$work/home-stall"
mkdir -p "$stall_home" "$work/xdg-cache" "$work/xdg-data"
fresh_home "$stall_home" "$work/xdg-config"
before=$(home_listing "$stall_home")$(home_listing "$work/xdg-config")
start_program env HOME="$stall_home" XDG_CONFIG_HOME="$work/xdg-config" XDG_CACHE_HOME="$work/xdg-cache" \
    XDG_DATA_HOME="$work/xdg-data" "$program"
record "$work/stall.raw"
click "${kaos[@]}"
clicked_at
click "${deprem[@]}"
sleep_until 25
kill -STOP "$app_pid"
sleep_until 36.5
# The sounds the program starts on the server, from SIGCONT until well before the 38 s tick (the
# times here are taken after xdotool returns, some 0.1 s after the program saw the click).
stdbuf -oL pactl subscribe >"$work/stall-events.log" 2>&1 &
subscriber=$!
pids+=("$subscriber")
sleep_until 37.3
continued=$(awk "BEGIN {print $(date +%s.%N) - $rec_start}")
kill -CONT "$app_pid"
sleep_until 37.6
shoot caught-up
sleep_until 37.7
end_processes "$subscriber"
sleep_until 38.6
stop_recording
# Up to 0.4 s after SIGCONT, before the next tick.
read -r heard peak_after times < <(onsets "$work/stall.raw" "$continued" 0.4)
requests=$(grep -c "'new' on sink-input" "$work/stall-events.log" || true)
echo "       after SIGCONT: $heard sound(s) heard (at ${times:-none} s), peak $peak_after" \
    "(one beep: $peak), $requests sound(s) started on the server"
check "the catch-up sounds as one beep" equals "$heard" 1
check "no louder than one beep (peak $peak_after against $peak)" awk "BEGIN {exit !($peak_after < 1.5 * $peak)}"
got="$(ocr caught-up "${design_KaosD[@]}" R) $(ocr caught-up "${design_DepremD[@]}" R)"
check "the counts caught up: KAOS 7, DEPREM 2 (read '$got')" equals "$got" "7 2"
check "nothing stored in the home or the XDG directories" equals \
    "$(home_listing "$stall_home")$(home_listing "$work/xdg-config")|$(home_listing "$work/xdg-cache")$(home_listing "$work/xdg-data")" \
    "$before|"
close_window
ended_within 3 || fail "closing after the catch-up ends it"

finish_checks e2e
