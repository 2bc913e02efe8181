#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# The real program's hotkeys on a private X display with openbox, while another window has the
# keyboard, checked through what the window shows: the desktop entry's chords, none unasked, a
# chord that another program holds, another program's keyboard grab, the player's own chords,
# a malformed list, keys the keyboard lacks and a change of keymap.
#   tests/qt/hotkeys_e2e.sh BUILD_DIR [PART...]   PART (both unless told):
#       chords     the desktop entry's chords, none unasked, a chord another program holds, the
#                  player's own chords and a list it cannot read
#       keyboard   another program's keyboard grab, keys the keyboard lacks, a change of keymap
# Needs xvfb openbox x11-utils x11-xserver-utils x11-xkb-utils xdotool imagemagick tesseract-ocr
# pulseaudio pulseaudio-utils python3 fontconfig.
set -euo pipefail
cd "$(dirname "$0")/../.."
suite_parts=(chords keyboard)
# shellcheck source=tests/qt/e2e_session.sh
. tests/qt/e2e_session.sh

start_session

# Another program has the keyboard, as the game would; ours is started beside it.
xmessage -name game -geometry 400x200+100+100 "the game" >/dev/null 2>&1 &
game_pid=$!
pids+=("$game_pid")
game=$(wait_window 5 --classname '^game$' || true)
xdotool windowactivate --sync "$game" >/dev/null 2>&1 || true
active_window() { echo $(($(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}'))); }
game_has_keyboard() { equals "$(active_window)" "$((game))"; }
check "the game has the keyboard (_NET_ACTIVE_WINDOW)" game_has_keyboard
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
    shoot_since_click held
    check "Ctrl+Shift+F1 held for 1.6 s$how starts KAOS once: 43 after 1.8 s" counts_from_press "$(panels held)"
    press ctrl+shift+F1
    check "and a press stops it" equals "$(panels)" "$all_titles"
}
# counts_from_press SHOWN: the panels show KAOS counting from the press, at the moment of the last
# shot (43 at 1.8 s; a busy machine may shoot later), and the other two titles.
counts_from_press() {
    shows_count_since_click 44 "${1%% *}" && equals "${1#* }" "title title" && return 0
    echo "       got '$1', shot $shot_span s after the press" >&2
    return 1
}
# chords_start_and_stop PREFIX STARTS STOPS KEY:PANELS...: for each case, PREFIX+KEY starts its
# panel (the panels read PANELS) and again stops it; STARTS and STOPS name the two checks, with
# {key} standing for the key.
chords_start_and_stop() {
    local prefix=$1 starts=$2 stops=$3 case key
    shift 3
    for case in "$@"; do
        key=${case%%:*}
        press "$prefix$key"
        check "${starts//"{key}"/$key}" equals "$(panels)" "${case#*:}"
        press "$prefix$key"
        check "${stops//"{key}"/$key}" equals "$(panels)" "$all_titles"
    done
}
# hold_chord N [numlock|plain]: chord_holder holds Ctrl+Shift+FN, or that one variant of it;
# returns once it is ready. Its process is $holder.
hold_chord() {
    local log="$work/holder-${*// /-}.log"
    # Emptied first, or a look before the holder runs reads the last one's "ready".
    : >"$log"
    "$holder_tool" "$@" >>"$log" 2>&1 &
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

if wanted chords; then
    echo "==> e2e: hotkeys"
    # The desktop entry's action, run from the build.
    action=$(awk '/^\[Desktop Action hotkeys\]/ {a = 1} a && /^Exec=/ {print substr($0, 6); exit}' app/qt/sayacomanya.desktop)
    check "the desktop entry's action is '$action'" equals "$action" "sayacomanya --hotkeys"
    # shellcheck disable=SC2086  # the action's arguments
    start_program "$program" ${action#sayacomanya}
    check "the game keeps the keyboard when ours shows" game_has_keyboard
    check "Ctrl+Shift+F1 is ours: another client cannot take it" chord_ours 1
    chords_start_and_stop ctrl+shift+ "Ctrl+Shift+{key} starts its panel while the game has the keyboard" \
        "the same chord stops it" F1:"44 title title" F2:"title 39 title" F3:"title title 299"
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
    chords_start_and_stop ctrl+shift+ "Ctrl+Shift+{key} still starts its panel" \
        "and stops it" F1:"44 title title" F3:"title title 299"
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
fi

if wanted keyboard; then
    echo "==> e2e: hotkeys while another program has grabbed the keyboard"
    # Its grab takes every key event from the passive grabs; XInput 2 raw events still come.
    start_program "$program" --hotkeys
    grab_keyboard || fail "keyboard_grabber takes the keyboard"
    chords_start_and_stop ctrl+shift+ \
        "Ctrl+Shift+{key} starts its panel once while another program has grabbed the keyboard" \
        "the same chord stops it" F1:"44 title title" F2:"title 39 title" F3:"title title 299"
    # Xvfb's keymap puts F1, F2 and F3 on keys 67, 68 and 69.
    check "the grab is real: the grabbing program got F2's key itself ($(grabber_presses 68) times)" \
        equals "$(grabber_presses 68)" 2
    locked_and_held_chords F2 DEPREM "title 39 title" " through the grab"
    check "the grabbing program gives the keyboard back" ungrab_keyboard
    # Both paths bring each press now; it still counts once.
    chords_start_and_stop ctrl+shift+ "once the grab ends, Ctrl+Shift+{key} starts its panel once again" \
        "and stops it" F1:"44 title title" F3:"title title 299"
    end_grabber
    close_window
    ended_within 3 || fail "closing the window after the grab ends it"
fi

if wanted chords; then
    echo "==> e2e: the player's own chords"
    start_program "$program" --hotkeys=Ctrl+Alt+1,Ctrl+Alt+2,Ctrl+Alt+3
    grab_keyboard || fail "keyboard_grabber takes the keyboard"
    chords_start_and_stop ctrl+alt+ "Ctrl+Alt+{key} starts its panel while another program has the keyboard" \
        "and stops it" 1:"44 title title" 2:"title 39 title" 3:"title title 299"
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
fi

if wanted keyboard; then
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
    chords_start_and_stop ctrl+shift+ "beside it Ctrl+Shift+{key} starts its panel" \
        "and stops it" F1:"44 title title" F3:"title title 299"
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
fi
end_processes "$game_pid"

finish_checks "hotkeys${2:+: ${chosen_parts[*]}}"
