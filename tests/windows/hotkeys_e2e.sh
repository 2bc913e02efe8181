#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# The Windows program's global hotkeys under Wine, while a window of the same Wine session has the
# keyboard: the default chords, one held down, clicks and a drag that leave the keyboard where it
# was, the close button, the player's own chords, a list it cannot read, none unasked, a chord
# another program holds, and the chords after a run-time error.
#   tests/windows/hotkeys_e2e.sh [BUILD_DIR]
# Runs on a Wine session of its own (see tests/windows/e2e_session.sh).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=tests/windows/e2e_session.sh
. "$(dirname "$0")/e2e_session.sh"

# each_chord_starts_and_stops: for each line CHORD|KEY|PANEL|TITLE|COUNT of its input, the chord
# starts the panel at PANEL (its count matches COUNT) and again stops it (TITLE shows), and the
# window with the keyboard neither sees KEY nor loses the keyboard.
each_chord_starts_and_stops() {
    local chord key panel title count left top width height from shown
    while IFS='|' read -r chord key panel title count <&3; do
        read -r left top width height <<<"$panel"
        from=$(($(holder_lines) + 1))
        press "$chord"
        # Read once: each read starts the probe, and the count checked is the one the line shows.
        shown=$(shown_at "$left" "$top" "$width" "$height")
        check "$chord starts $title: its place shows a count ($shown)" matches "$shown" "$count"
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

# The default chords pressed while another window has the keyboard; what it got since, read
# into $got, must hold each of their keys.
press_default_chords() {
    keys_from=$(($(holder_lines) + 1))
    local chord
    for chord in ctrl+shift+F1 ctrl+shift+F2 ctrl+shift+F3; do press "$chord"; done
}
holder_got_default_keys() { contains "$got" "$f1_key" && contains "$got" "$f2_key" && contains "$got" "$f3_key"; }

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
press_default_chords
check "Ctrl+Shift+F1 to F3 then change nothing" equals "$(shown_texts)" "$titles_and_credit"
got=$(what_holder_got "$keys_from")
check "and reach the window with the keyboard as keys ($got)" holder_got_default_keys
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
press_default_chords
check "no label changed" equals "$(labels)" "$before"
got=$(what_holder_got "$keys_from")
check "the window with the keyboard got them as keys ($got)" holder_got_default_keys
close_app "closed: ends with status 0"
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

finish_checks "Windows hotkeys e2e"
