#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# The real program's beeps on a private X display with openbox and a private sound server on a
# null sink, checked through the recorded sound and what the window shows: the bell, the sound
# theme, the settings owner, a fresh home that stays empty, and a stopped process that catches up.
#   tests/qt/sound_e2e.sh BUILD_DIR [PART...]   PART: beeps, catch-up (both unless told; each
#                                               waits some 40 s on the clock)
# Needs xvfb openbox x11-utils xdotool imagemagick tesseract-ocr pulseaudio pulseaudio-utils sox python3
# fontconfig.
set -euo pipefail
cd "$(dirname "$0")/../.."
suite_parts=(beeps catch-up)
# shellcheck source=tests/qt/e2e_session.sh
. tests/qt/e2e_session.sh

start_session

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
# one_beep: the alert sound through the backend, recorded; its loudness on the sink, which the
# catch-up's is held against, is in $peak.
one_beep() {
    record "$work/probe.raw"
    "$probe" 2 | sed 's/^/       /'
    stop_recording
    peak=$(amplitude "$work/probe.raw")
    check "the alert sound is audible on the sink (peak $peak)" awk "BEGIN {exit !($peak > 0.05)}"
}
# fresh_home DIR [CONFIG_DIR]: a fresh home for the program: whatever the program writes shows up
# in home_listing. With a CONFIG_DIR it holds the sound server's cookie there, as a user's may,
# which the program sends and leaves as it is; without, it holds none, and the program makes none
# (libpulse would). The server also forgets the bell that earlier runs left in its sample cache,
# so that the program's own upload shows.
fresh_home() {
    pactl remove-sample sayacomanya-bell 2>/dev/null || true
    mkdir -p "$1"
    if [ -n "${2:-}" ]; then
        mkdir -p "$2/pulse"
        cp "$HOME/.config/pulse/cookie" "$2/pulse/cookie"
    fi
}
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
note_stale_font_cache "$work"

if wanted beeps; then
    echo "==> e2e: sound"
    one_beep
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


    # The server goes away after the probe's second beep and is back a few beeps later (later on a
    # busy machine, where the server takes longer to start): the beeps after that reach the new
    # server, which has none of the sound until the probe uploads it again.
    "$probe" 10 >"$work/restart.log" 2>&1 &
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
fi

if wanted catch-up; then
    echo "==> e2e: a stopped process catches up"
    [ -n "${peak:-}" ] || one_beep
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
    deprem_later=$(awk "BEGIN {print $(date +%s.%N) - $click_time}")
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
    shoot_since_click caught-up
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
    # At 37.6 s; a busy machine may shoot later, past the next tick: the counts of the shot's moment.
    caught_up() {
        shows_count_since_click 44 "${got% *}" && shows_count_since_click 39 "${got#* }" "$deprem_later" && return 0
        echo "       read '$got', shot $shot_span s after the click" >&2
        return 1
    }
    check "the counts caught up: KAOS 7, DEPREM 2 (read '$got')" caught_up
    check "nothing stored in the home or the XDG directories" equals \
        "$(home_listing "$stall_home")$(home_listing "$work/xdg-config")|$(home_listing "$work/xdg-cache")$(home_listing "$work/xdg-data")" \
        "$before|"
    close_window
    ended_within 3 || fail "closing after the catch-up ends it"
fi

finish_checks "sound${2:+: ${chosen_parts[*]}}"
