#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux program: builds the `linux` preset (warnings as errors) and runs its tests, the
# core's and the widget tests; builds the `linux-asan` preset and runs the same tests there under
# the sanitizers; runs clang-tidy over the core and the Qt backend; checks the install and the
# Debian package; runs the end-to-end checks of the real program on a private X display with a
# private sound server, beside a fullscreen game under three window managers at once, and in odd
# sessions (Qt's switches, no session bus, a screen that shrinks, the X server gone), and as an
# overlay on a headless Wayland compositor (sway, KWin) beside native and XWayland fullscreen
# games, and on XWayland where the compositor has no layer shell (weston), a few suites at once,
# each on a session of its own (scripts/lib/together.sh). The sanitized build runs beside
# everything from the start, clang-tidy beside the end-to-end checks (scripts/lib/beside.sh). Installs what is missing from Debian's
# packages. SAYAC_SCREENSHOTS=DIR keeps the screenshots (see scripts/test.sh).
#   scripts/test-linux.sh             all of it, in that order
#   scripts/test-linux.sh STAGE...    only these, for scripts/test.sh to interleave with others:
#                                     build (the build, its tests, the install and the package),
#                                     e2e, asan-build, asan-tests
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
. scripts/lib/beside.sh
. scripts/lib/together.sh

ensure_packages "${SAYAC_BUILD_PACKAGES[@]}" "${SAYAC_LINUX_TEST_PACKAGES[@]}" "${SAYAC_TIDY_PACKAGES[@]}"

work=$(mktemp -d -t sayac-linux.XXXXXX)
trap 'stop_together; stop_beside; rm -rf "$work"' EXIT
# The widget tests draw text: where the system's font cache is stale fontconfig writes its own
# in their HOME, and Qt makes TMPDIR/runtime-$USER for a program started without a runtime folder.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

build_and_package() {
    local stage
    echo "==> linux: build, the core's and the widget tests"
    cmake --workflow --preset linux
    echo "==> linux: install and package"
    stage="$work/install"
    mkdir "$stage"
    DESTDIR="$stage" cmake --install build/linux --prefix /usr >/dev/null
    expected=(usr/bin/sayacomanya usr/share/applications/sayacomanya.desktop usr/share/man/man1/sayacomanya.1.gz
        usr/share/doc/sayacomanya/copyright usr/share/doc/sayacomanya/changelog.gz)
    for size in 16 22 24 32 48 64 128 256; do
        expected+=("usr/share/icons/hicolor/${size}x${size}/apps/sayacomanya.png")
    done
    for file in "${expected[@]}"; do
        [ -e "$stage/$file" ] || { echo "cmake --install left out $file"; exit 1; }
    done
    file -b "$stage/usr/bin/sayacomanya" | grep -q ', stripped' || { echo "cmake --install left the program unstripped"; exit 1; }
    desktop-file-validate "$stage/usr/share/applications/sayacomanya.desktop"
    scripts/package.sh linux >/dev/null
    deb=$(ls build/linux/sayacomanya_*.deb)
    listing=$(dpkg-deb -c "$deb")
    for file in "${expected[@]}"; do
        grep -q "\./$file\$" <<<"$listing" || { echo "$deb lacks $file"; exit 1; }
    done
    dpkg-deb -x "$deb" "$stage/deb"
    cmp "$stage/usr/bin/sayacomanya" "$stage/deb/usr/bin/sayacomanya" || { echo "the .deb's program is not what cmake --install installs"; exit 1; }
    # The copyright file's stand-alone licence paragraph holds the terms of LICENSE, line for line.
    copyright="$stage/deb/usr/share/doc/sayacomanya/copyright"
    terms=$(awk '/^License: MIT$/ && !files {body = 1; next} /^Files:/ {files = 1} /^$/ {files = 0; body = 0}
        body {sub(/^ /, ""); if ($0 == ".") $0 = ""; print}' "$copyright")
    [ "$terms" = "$(sed -n '/^Permission/,$p' LICENSE)" ] ||
        { echo "the .deb's copyright file does not hold the terms of LICENSE"; exit 1; }
    # lintian finds nothing, down to its hints (info).
    lint_status=0
    # Its own HOME and TMPDIR: it leaves an mldbm-elf-* folder in TMPDIR per run.
    mkdir -p "$stage/lintian-home" "$stage/lintian-tmp"
    lint=$(HOME="$stage/lintian-home" TMPDIR="$stage/lintian-tmp" lintian --fail-on error,warning,info "$deb" 2>&1) ||
        lint_status=$?
    if [ "$lint_status" -ne 0 ]; then
        echo "lintian finds fault with $deb:"
        grep -v '^running with root privileges' <<<"$lint"
        exit 1
    fi
    echo "  ok   $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
}

end_to_end() {
    echo "==> linux: end to end"
    queue_together e2e tests/qt/e2e.sh build/linux
    queue_together "hotkeys: chords" tests/qt/hotkeys_e2e.sh build/linux chords
    queue_together "hotkeys: keyboard" tests/qt/hotkeys_e2e.sh build/linux keyboard
    queue_together "sound: beeps" tests/qt/sound_e2e.sh build/linux beeps
    queue_together "sound: catch-up" tests/qt/sound_e2e.sh build/linux catch-up
    queue_together fullscreen tests/qt/fullscreen_e2e.sh build/linux
    queue_together sessions tests/qt/session_e2e.sh build/linux
    queue_together "wayland on sway" tests/qt/wayland_e2e.sh build/linux sway
    queue_together "wayland on kwin" tests/qt/wayland_e2e.sh build/linux kwin
    queue_together "wayland on weston" tests/qt/wayland_e2e.sh build/linux weston
    run_together "$(suites_at_once)"
}

# Its output only when it fails; else its last line.
asan_build() {
    local log="$work/asan-build.log"
    { cmake --preset linux-asan && cmake --build --preset linux-asan; } >"$log" 2>&1 || { cat "$log"; return 1; }
    echo "==> linux: the build with AddressSanitizer and UndefinedBehaviorSanitizer: $(tail -n 1 "$log")"
}

asan_tests() {
    echo "==> linux: the build with AddressSanitizer and UndefinedBehaviorSanitizer, the same tests"
    ctest --preset linux-asan
}

if [ "$#" -gt 0 ]; then
    for step in "$@"; do
        case "$step" in
        build) build_and_package ;;
        e2e) end_to_end ;;
        asan-build) asan_build ;;
        asan-tests) asan_tests ;;
        *) echo "scripts/test-linux.sh: no stage $step (build, e2e, asan-build, asan-tests)" >&2; exit 2 ;;
        esac
    done
    exit 0
fi

# The sanitized build in its own folder from the start, beside the plain build's tests and packaging.
echo "==> linux: the build with AddressSanitizer and UndefinedBehaviorSanitizer, beside what follows"
start_beside asan-build scripts/test-linux.sh asan-build
build_and_package
# After the package, whose workflow configures build/linux again, which clang-tidy reads.
echo "==> linux: clang-tidy, beside what follows"
start_beside tidy scripts/check-tidy.sh linux
end_to_end
finish_beside asan-build
asan_tests
echo "==> linux: clang-tidy over the core and the Qt backend"
finish_beside tidy
