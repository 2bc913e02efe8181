#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows program's budget, read back from the release executable: one file of at most
# 150 KB that imports no DLL but those every Windows has, so it runs wherever it is copied. The
# link keeps it there only with app/win32/runtime_trim.cpp and the options in
# cmake/SayacSize.cmake, which a compiler upgrade can undo silently.
#   tests/windows/size_budget.sh EXECUTABLE OBJDUMP
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/lib/checks.sh
. "$here/../../scripts/lib/checks.sh"
exe=${1:?the executable}
objdump=${2:?the cross objdump}

budget=$((150 * 1024))
size=$(stat -c %s "$exe")
if [ "$size" -le "$budget" ]; then
    echo "  $(basename "$exe"): $size bytes, $((budget - size)) under the budget of $budget"
else
    echo "  $(basename "$exe"): $size bytes, $((size - budget)) over the budget of $budget"
fi
check "at most 150 KB ($size bytes)" between "$size" 1 "$budget"

system_dlls=" advapi32.dll gdi32.dll kernel32.dll msvcrt.dll shell32.dll user32.dll "
imports=$("$objdump" -p "$exe" | awk '/DLL Name:/ {print tolower($3)}' | sort -u | tr '\n' ' ' | sed 's/ $//')
only_system() {
    local dll
    for dll in $imports; do
        [[ "$system_dlls" == *" $dll "* ]] || { echo "       imports $dll" >&2; return 1; }
    done
}
check "imports only system DLLs ($imports)" only_system
finish_checks "budget of $(basename "$exe")"
