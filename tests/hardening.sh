#!/usr/bin/env bash
# Reads a built program's hardening back from the binary itself.
#   tests/hardening.sh elf PROGRAM COMPILE_COMMANDS   the Linux program, and the compile commands
#                                                     of its build for what leaves no trace in it
#   tests/hardening.sh pe EXECUTABLE                  the Windows program
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR/.. source=scripts/lib/checks.sh
. "$here/../scripts/lib/checks.sh"
kind=${1:?elf or pe}
binary=${2:?the program}

case "$kind" in
elf)
    commands=${3:?compile_commands.json}
    check "a position-independent executable" grep -q "DYN (Position-Independent Executable file)" \
        <(readelf -hW "$binary")
    check "its relocations are made read-only (GNU_RELRO)" grep -q "GNU_RELRO" <(readelf -lW "$binary")
    check "and bound at start-up (BIND_NOW)" grep -qE "\(FLAGS\) +BIND_NOW" <(readelf -dW "$binary")
    check "the stack protector is in (it calls __stack_chk_fail)" grep -qE "UND __stack_chk_fail@" \
        <(readelf --dyn-syms -W "$binary")
    # What the C library and the compiler make of _FORTIFY_SOURCE shows in the binary only as
    # *_chk calls where an object's size is known; the code has none, so the build says it.
    # Every source of the program, the core's too, is compiled with it.
    optimised=$(grep '"command"' "$commands" | grep -- ' -O2 ' || true)
    with() { grep -c -- "$1" <<<"$optimised" || true; }
    count=$(with ' -O2 ')
    check "every optimised source is compiled with _FORTIFY_SOURCE=2 ($count of them)" \
        equals "$(with ' -D_FORTIFY_SOURCE=2')" "$count"
    check "and checks the standard library's preconditions (_GLIBCXX_ASSERTIONS)" \
        equals "$(with ' -D_GLIBCXX_ASSERTIONS')" "$count"
    ;;
pe)
    check "address space layout randomisation (DYNAMIC_BASE)" grep -qw DYNAMIC_BASE \
        <(i686-w64-mingw32-objdump -p "$binary")
    check "data execution prevention (NX_COMPAT)" grep -qw NX_COMPAT <(i686-w64-mingw32-objdump -p "$binary")
    # The stack protector's support library is linked in statically, so its report is too.
    check "the stack protector is in (its report is linked in)" \
        grep -qa "stack smashing detected" "$binary"
    ;;
*)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
finish_checks "hardening of $(basename "$binary")"
