#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every tracked C++ source, resource script, CMake file and script names its licence in one line
# at its top: `// SPDX-License-Identifier: MIT` or `# SPDX-License-Identifier: MIT`, just under
# the shebang, or a sourced script's `# shellcheck shell=` line, where there is one.
#   scripts/spdx.sh          adds the line to each such file that lacks it
#   scripts/spdx.sh --check  lists the files that lack it and fails if there are any
set -euo pipefail
cd "$(dirname "$0")/.."

identifier="SPDX-License-Identifier: MIT"

shebang() { [ "$(head -c 2 "$1" | tr -d '\0')" = "#!" ]; }
# header FILE: its first line must stay first (a shebang or a shell directive).
header() { shebang "$1" || [ "$(head -c 18 "$1" | tr -d '\0')" = "# shellcheck shell" ]; }

# comment_of FILE: the file's comment mark, or nothing when it is not one of ours to mark.
comment_of() {
    case "$1" in
        *.cpp | *.h | *.rc) echo "//" ;;
        CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py) echo "#" ;;
        *) if shebang "$1"; then echo "#"; fi ;;
    esac
}

# marked FILE MARK: the line is the file's first, or its second under a header line.
marked() {
    local first second
    { IFS= read -r first || true; IFS= read -r second || true; } <"$1"
    if header "$1"; then [ "$second" = "$2 $identifier" ]; else [ "$first" = "$2 $identifier" ]; fi
}

mark() {
    local file=$1 line="$2 $identifier"
    if header "$file"; then
        sed -i "1a $line" "$file"
    else
        sed -i "1i $line" "$file"
    fi
}

main() {
    local check="" file mark missing=()
    case "${1:-}" in
        --check) check=1 ;;
        "") ;;
        *) echo "usage: scripts/spdx.sh [--check]" >&2; exit 2 ;;
    esac
    while IFS= read -r -d '' file; do
        [ -f "$file" ] && [ ! -L "$file" ] || continue
        mark=$(comment_of "$file")
        [ -n "$mark" ] && ! marked "$file" "$mark" || continue
        if [ -n "$check" ]; then missing+=("$file"); else mark "$file" "$mark"; fi
    done < <(git ls-files -z)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "scripts/spdx.sh: these files lack the line '<comment> $identifier' at their top" \
            "(scripts/spdx.sh adds it):" >&2
        printf '  %s\n' "${missing[@]}" >&2
        exit 1
    fi
}

main "$@"
