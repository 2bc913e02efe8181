#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the Linux program and the Windows executable come out byte for byte the same from
# another checkout: builds both in a fresh clone of HEAD in a folder of another name and depth,
# and compares them with this checkout's builds (made now if missing). A checkout with changes
# that are not committed is not HEAD: then a second clone stands in for it. Needs what
# scripts/test-linux.sh and scripts/test-windows.sh install.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/checks.sh

work=$(mktemp -d -t sayac-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
binaries=(build/linux/app/qt/sayacomanya build/windows/app/win32/SaYaCoMaNYa_v1.0.exe)
# Both at once: each has steps that keep one processor busy (the configure, the links).
build_programs() {
    local linux windows status=0
    (cd "$1" && cmake --workflow --preset linux-program >/dev/null) &
    linux=$!
    (cd "$1" && cmake --workflow --preset windows-program >/dev/null) &
    windows=$!
    wait "$linux" || status=$?
    wait "$windows" || status=$?
    return "$status"
}

first=$PWD
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    first="$work/one"
    git clone -q . "$first"
fi
build_programs "$first"
other="$work/a/second/checkout"
git clone -q . "$other"
build_programs "$other"
for binary in "${binaries[@]}"; do
    check "$binary is the same from both checkouts ($(sha256sum <"$first/$binary" | cut -c1-16))" \
        cmp "$first/$binary" "$other/$binary"
done
finish_checks "reproducible builds"
