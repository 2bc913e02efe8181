# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the scripts that run the Linux program: a private PulseAudio server whose default
# sink is a null sink, so the program's beeps go through a sound server as on a desktop and can
# be recorded, and nothing is heard. XDG_RUNTIME_DIR must be set (the server's socket lives there).
#   start_sound_server SINK LOG   starts it, sets sayac_pulse_pid; says why and fails when it
#                                 does not answer
# The caller ends it (end_processes "$sayac_pulse_pid") from its own trap.

sayac_pulse_pid=""

start_sound_server() {
    local sink=$1 log=$2
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --disable-shm=yes \
        -L "module-null-sink sink_name=$sink" -L "module-native-protocol-unix auth-anonymous=1" \
        >"$log" 2>&1 &
    # shellcheck disable=SC2034  # the caller ends it
    sayac_pulse_pid=$!
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    if ! pactl info >/dev/null 2>&1; then
        echo "pulseaudio did not start" >&2
        cat "$log" >&2
        return 1
    fi
    pactl set-default-sink "$sink"
}
