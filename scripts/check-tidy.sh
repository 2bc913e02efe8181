#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clang-tidy (the version scripts/lib/packages.sh names) with the repository's .clang-tidy over
# the program's sources, every finding an error; one process per file, as many at once as there
# are cores. A file that clang-tidy found clean is not read again while nothing that the reading
# depends on changes: a cache keeps an empty file per clean reading, named by a hash of
# clang-tidy's version, the .clang-tidy files, the file's compile command and its preprocessed
# source, comments and line marks kept (NOLINT and the line it names), the checkout's folder
# taken out of both so that every checkout of the machine shares it. It lies in
# SAYAC_TIDY_CACHE, by default /var/cache/sayacomanya/tidy where that can be written;
# SAYAC_TIDY_CACHE= reads every file.
#   scripts/check-tidy.sh linux     the core, its test double and the Linux program on Qt, read
#                                   with build/linux's compile commands (after the linux workflow)
#   scripts/check-tidy.sh windows   the Windows backend and program, read as the mingw-w64 cross
#                                   compiler reads them, with build/windows's compile commands
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
ensure_packages "${SAYAC_TIDY_PACKAGES[@]}"
tidy=clang-tidy-$SAYAC_TIDY_VERSION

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
# file once per command, so it gets the shipped program's alone. Each file is read as written,
# without the build's precompiled headers (GCC's, and clang could not read them). Beside it, for
# each file, the command that preprocesses it as it is compiled.
db=$(mktemp -d -t sayac-tidy.XXXXXX)
trap 'rm -rf "$db"' EXIT
python3 - "$build/compile_commands.json" "$db" <<'EOF'
import json
import os
import shlex
import sys

def without_precompiled(command):
    words, kept = shlex.split(command), []
    for word in words:
        if kept and kept[-1] == "-include" and word.endswith("/cmake_pch.hxx"):
            kept.pop()
        elif word != "-Winvalid-pch":
            kept.append(word)
    return shlex.join(kept)

chosen = {}
for entry in json.load(open(sys.argv[1])):
    if entry["file"].endswith("/cmake_pch.hxx.cxx"):
        continue
    entry["command"] = without_precompiled(entry["command"])
    if entry["file"] not in chosen or "SAYAC_FAULTY_LABEL" in chosen[entry["file"]]["command"]:
        chosen[entry["file"]] = entry
json.dump(list(chosen.values()), open(os.path.join(sys.argv[2], "compile_commands.json"), "w"), indent=1)
os.mkdir(os.path.join(sys.argv[2], "preprocess"))
for entry in chosen.values():
    words, kept = shlex.split(entry["command"]), []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif word not in ("-c", "-MD", "-MMD"):
            kept.append(word)
    name = os.path.relpath(entry["file"]).replace("/", "%")
    with open(os.path.join(sys.argv[2], "preprocess", name), "w") as out:
        out.write("cd " + shlex.quote(entry["directory"]) + " && " + shlex.join(kept + ["-E", "-C"]) + "\n")
EOF

# A Qt file's reading begins with the parse of Qt's headers. Those the Linux sources include are
# parsed once a run instead, into a precompiled header that clang of clang-tidy's version makes
# when the first file that includes them is read (and not at all when none is): the Qt files'
# readings take a sixth less. It is made with the flags that all their commands share: clang
# refuses it where a file's language options or macros contradict it, and a macro that only some
# of the commands define (the program's version) is not read by Qt's headers.
if [ "$platform" = linux ]; then
    mkdir "$db/qt"
    git grep -hE '^#include <Q[A-Za-z]+>$' -- app countdown toolkit ':!app/win32' ':!toolkit/win32' |
        sort -u >"$db/qt.h"
    python3 - "$db" "clang++-$SAYAC_TIDY_VERSION" "${files[@]}" <<'EOF'
import json
import os
import shlex
import sys

db, compiler, files = sys.argv[1], sys.argv[2], sys.argv[3:]


def flags(entry):
    """The command's options, each -isystem joined to its folder; no source, output or warning."""
    words, kept = shlex.split(entry["command"])[1:], []
    while words:
        word = words.pop(0)
        if word in ("-o", "-MF", "-MT", "-MQ"):
            words.pop(0)
        elif word == "-isystem":
            kept.append(word + " " + words.pop(0))
        elif word not in ("-c", "-MD", "-MMD", entry["file"]) and not word.startswith("-W"):
            kept.append(word)
    return kept


qt = [entry for entry in json.load(open(os.path.join(db, "compile_commands.json")))
      if os.path.relpath(entry["file"]) in files and "-DQT_CORE_LIB" in shlex.split(entry["command"])]
if qt:
    every = [set(flags(entry)) for entry in qt]
    shared = [flag for flag in flags(qt[0]) if all(flag in others for others in every)]
    words = [part for flag in shared for part in flag.split(" ", 1)]
    part, pch = os.path.join(db, "qt.pch.part"), os.path.join(db, "qt.pch")
    make = [compiler] + words + ["-x", "c++-header", os.path.join(db, "qt.h"), "-o", part]
    with open(os.path.join(db, "qt-pch"), "w") as out:
        out.write("cd " + shlex.quote(qt[0]["directory"]) + " && " + shlex.join(make) +
                  " && mv " + shlex.quote(part) + " " + shlex.quote(pch) + "\n")
    for entry in qt:
        open(os.path.join(db, "qt", os.path.relpath(entry["file"]).replace("/", "%")), "w").close()
EOF
fi

cache=${SAYAC_TIDY_CACHE-/var/cache/sayacomanya/tidy}
if [ -n "$cache" ] && ! { mkdir -p "$cache" 2>/dev/null && [ -w "$cache" ]; }; then cache=""; fi
if [ -n "$cache" ]; then
    # Entries not used for a month belong to files long since changed.
    find "$cache" -type f -mtime +30 -delete 2>/dev/null || true
fi
mkdir "$db/read"
# What every reading depends on besides its own file. The checkout's folder stays in the key
# where the header filter would see it.
common=$(
    {
        "$tidy" --version
        git ls-files -z '*.clang-tidy' | xargs -0 cat
        printf '%s\n' "${extra[@]}"
        if [[ "$PWD/" =~ /(app|countdown|toolkit)/ ]]; then echo "$PWD"; fi
    } | sha256sum | cut -c1-64
)
export db cache common tidy
# qt_pch: makes the precompiled header unless it is there: the first reading to need it makes it
# while the others wait. A failure is told once, and fails every reading that needs it.
qt_pch() {
    [ ! -e "$db/qt.pch" ] || return 0
    [ ! -e "$db/qt.failed" ] || return 1
    bash "$db/qt-pch" || { touch "$db/qt.failed"; return 1; }
}
export -f qt_pch
# tidy_one FILE: reads FILE unless the cache holds a clean reading of it as it is now.
tidy_one() {
    local file=$1 key preprocess
    preprocess="$db/preprocess/${file//\//%}"
    if [ -n "$cache" ]; then
        key=$(
            {
                echo "$common"
                sed "s#$PWD##g" "$preprocess"
                bash "$preprocess" 2>&1 | sed "s#$PWD##g"
            } | sha256sum | cut -c1-64
        )
        if [ -e "$cache/$key" ]; then
            touch "$cache/$key"
            return 0
        fi
    fi
    touch "$db/read/${file//\//%}"
    shift
    if [ -e "$db/qt/${file//\//%}" ]; then
        flock "$db/qt.lock" bash -c qt_pch || return 1
        set -- "$@" --extra-arg=-include-pch --extra-arg="$db/qt.pch"
    fi
    "$tidy" -p "$db" --quiet "$@" "$file" || return 1
    if [ -n "$cache" ]; then touch "$cache/$key"; fi
}
export -f tidy_one

echo "==> $tidy ($platform): ${#files[@]} files, $(nproc) at a time"
start=$SECONDS
status=0
# Clang's count of the warnings the configuration leaves off is noise.
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -I{} bash -c 'tidy_one "$@"' _ {} "${extra[@]}" 2>&1 |
    { grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' || true; } || status=$?
read_count=$(find "$db/read" -type f | wc -l)
echo "  clang-tidy ($platform) took $((SECONDS - start)) s: $read_count files read, $((${#files[@]} - read_count)) unchanged since a clean reading"
if [ "$status" -ne 0 ]; then
    echo "clang-tidy ($platform): findings above" >&2
    exit 1
fi
echo "  ok   clang-tidy ($platform): no findings"
