#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clang-tidy with the repository's .clang-tidy over the program's sources, every finding an
# error; one process per file, as many at once as there are cores.
#   scripts/check-tidy.sh linux     the core, its test double and the Linux program on Qt, read
#                                   with build/linux's compile commands (after the linux workflow)
#   scripts/check-tidy.sh windows   the Windows backend and program, read as the mingw-w64 cross
#                                   compiler reads them, with build/windows's compile commands
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
ensure_packages "${SAYAC_TIDY_PACKAGES[@]}"

platform=${1:?usage: scripts/check-tidy.sh linux|windows}
build=build/$platform
extra=()
case "$platform" in
linux)
    mapfile -t files < <(git ls-files ':(glob)countdown/*.cpp' ':(glob)app/*.cpp' ':(glob)toolkit/*.cpp' \
        ':(glob)toolkit/fake/*.cpp' ':(glob)toolkit/qt/*.cpp' ':(glob)toolkit/qt/sound/*.cpp' ':(glob)toolkit/qt/wayland/*.cpp' ':(glob)app/qt/*.cpp')
    ;;
windows)
    mapfile -t files < <(git ls-files ':(glob)toolkit/win32/*.cpp' ':(glob)app/win32/*.cpp')
    # Clang's own mingw target with the cross compiler's C++ library and Windows headers; the
    # compiler's private headers (intrinsics, include-fixed) are GCC's and clang has its own.
    cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
    target=$("$cxx" -dumpmachine)
    extra+=("--extra-arg=--target=$target")
    # The link-time optimisation's -fno-fat-lto-objects is GCC's alone.
    extra+=("--extra-arg=-Wno-ignored-optimization-argument")
    while read -r dir; do
        case "$dir" in
        */include/c++* | */"$target"/include) extra+=("--extra-arg=-isystem$(realpath "$dir")") ;;
        esac
    done < <("$cxx" -E -x c++ - -v </dev/null 2>&1 | sed -n '/^#include <\.\.\.>/,/^End of/s/^ //p')
    ;;
*)
    echo "usage: scripts/check-tidy.sh linux|windows" >&2
    exit 2
    ;;
esac
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: build the $platform preset first" >&2; exit 1; }

# The test twins compile the same files again with a failing label: clang-tidy would read each
# file once per command, so it gets the shipped program's alone.
db=$(mktemp -d -t sayac-tidy.XXXXXX)
trap 'rm -rf "$db"' EXIT
python3 - "$build/compile_commands.json" "$db/compile_commands.json" <<'EOF'
import json
import sys

chosen = {}
for entry in json.load(open(sys.argv[1])):
    if entry["file"] not in chosen or "SAYAC_FAULTY_LABEL" in chosen[entry["file"]]["command"]:
        chosen[entry["file"]] = entry
json.dump(list(chosen.values()), open(sys.argv[2], "w"), indent=1)
EOF

echo "==> clang-tidy ($platform): ${#files[@]} files, $(nproc) at a time"
start=$SECONDS
status=0
# Clang's count of the warnings the configuration leaves off is noise.
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy -p "$db" --quiet "${extra[@]}" 2>&1 |
    { grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' || true; } || status=$?
echo "  clang-tidy ($platform) took $((SECONDS - start)) s"
if [ "$status" -ne 0 ]; then
    echo "clang-tidy ($platform): findings above" >&2
    exit 1
fi
echo "  ok   clang-tidy ($platform): no findings"
