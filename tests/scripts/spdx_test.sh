#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/spdx.sh on a small tracked tree: where the licence line goes in each kind of file,
# which files it leaves alone, that a second run changes nothing, and that --check names what
# lacks the line and passes once nothing does.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/checks.sh

work=$(mktemp -d -t sayac-spdx.XXXXXX)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/lib" "$tree/docs"
cp scripts/spdx.sh "$tree/scripts/"

# Each case: path|content before|content after ("=" for unchanged). \n stands for a line end.
cases=(
    'lib/panel.cpp|int x;\n|// SPDX-License-Identifier: MIT\nint x;\n'
    'lib/panel.h|#pragma once\n|// SPDX-License-Identifier: MIT\n#pragma once\n'
    'lib/version.rc|#pragma code_page(65001)\n|// SPDX-License-Identifier: MIT\n#pragma code_page(65001)\n'
    'CMakeLists.txt|project(x)\n|# SPDX-License-Identifier: MIT\nproject(x)\n'
    'lib/CMakeLists.txt|add_library(x)\n|# SPDX-License-Identifier: MIT\nadd_library(x)\n'
    'lib/flags.cmake|set(x 1)\n|# SPDX-License-Identifier: MIT\nset(x 1)\n'
    'lib/run.sh|#!/bin/sh\necho hi\n|#!/bin/sh\n# SPDX-License-Identifier: MIT\necho hi\n'
    'lib/sourced.sh|# shellcheck shell=bash\nx=1\n|# shellcheck shell=bash\n# SPDX-License-Identifier: MIT\nx=1\n'
    'lib/draw.py|#!/usr/bin/env python3\n"""Doc."""\n|#!/usr/bin/env python3\n# SPDX-License-Identifier: MIT\n"""Doc."""\n'
    'lib/no-extension|#!/usr/bin/env bash\ntrue\n|#!/usr/bin/env bash\n# SPDX-License-Identifier: MIT\ntrue\n'
    'lib/marked.cpp|// SPDX-License-Identifier: MIT\nint y;\n|='
    'lib/marked.sh|#!/bin/sh\n# SPDX-License-Identifier: MIT\n|='
    'docs/notes.md|# A title\n|='
    'lib/data.json|{}\n|='
    'lib/plain-text|hello\n|='
)
for case in "${cases[@]}"; do
    IFS='|' read -r path before _ <<<"$case"
    printf "$before" >"$tree/$path"
done
printf 'untracked\n' >"$tree/lib/untracked.cpp"
mapfile -t tracked < <(printf '%s\n' "${cases[@]}" | cut -d'|' -f1)
(cd "$tree" && git init -q && git add "${tracked[@]}" scripts/spdx.sh)
chmod +x "$tree/lib/run.sh"

status=0
output=$("$tree/scripts/spdx.sh" --check 2>&1) || status=$?
check "--check fails while files lack the line" test "$status" -eq 1
lacking=$(sed -n 's/^  //p' <<<"$output" | sort)
wanted=$(for case in "${cases[@]}"; do
    IFS='|' read -r path _ after <<<"$case"
    [ "$after" = "=" ] || echo "$path"
done | sort)
check "and names exactly the files that lack it" equals "$lacking" "$wanted"

"$tree/scripts/spdx.sh"
for case in "${cases[@]}"; do
    IFS='|' read -r path before after <<<"$case"
    [ "$after" != "=" ] || after=$before
    check "$path gets $(printf "$after" | head -3 | tr '\n' '|')" equals "$(cat "$tree/$path")" "$(printf "$after")"
done
check "an untracked file is left alone" equals "$(cat "$tree/lib/untracked.cpp")" "untracked"
check "an executable script stays executable" test -x "$tree/lib/run.sh"

before=$(cd "$tree" && git ls-files | xargs cat | md5sum)
"$tree/scripts/spdx.sh"
check "a second run changes nothing" equals "$(cd "$tree" && git ls-files | xargs cat | md5sum)" "$before"
check "--check then passes" "$tree/scripts/spdx.sh" --check
finish_checks "spdx"
