#!/usr/bin/env bash
# Builds the Linux program and the Windows executable twice, each time from a fresh clone of
# HEAD in a folder of another name and depth, and checks that the binaries come out byte for
# byte the same. Needs what scripts/test-linux.sh and scripts/test-windows.sh install.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/checks.sh

work=$(mktemp -d /tmp/sayac-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
binaries=(build/linux/app/qt/sayacomanya build/windows/app/win32/SaYaCoMaNYa_v1.0.exe)
for tree in "$work/one" "$work/a/second/checkout"; do
    git clone -q . "$tree"
    (
        cd "$tree"
        cmake --workflow --preset linux-program >/dev/null
        cmake --workflow --preset windows-program >/dev/null
    )
done
for binary in "${binaries[@]}"; do
    check "$binary is the same from both checkouts ($(sha256sum <"$work/one/$binary" | cut -c1-16))" \
        cmp "$work/one/$binary" "$work/a/second/checkout/$binary"
done
finish_checks "reproducible builds"
