#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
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
    # Control-flow protection, on x86: each object says in its GNU property note that its
    # indirect-branch targets are marked (IBT) and that it keeps to a shadow stack (SHSTK). The
    # linker gives the program the note only when every object linked in has it, the C library's
    # start files among them, which on some systems (Debian 12) lack it. The precompiled headers
    # (.gch) are compiled with the same flags but are no objects.
    case $(readelf -hW "$binary" | grep 'Machine:') in
    *X86-64* | *80386*)
        check "every optimised source is compiled with -fcf-protection" \
            equals "$(with ' -fcf-protection')" "$count"
        build=$(grep -m1 '"directory"' "$commands" | sed 's/.*"directory": *"\(.*\)".*/\1/')
        unmarked=()
        while read -r object; do
            readelf -nW "$build/$object" | grep -q 'feature: IBT, SHSTK' || unmarked+=("$object")
        done < <(grep '"command"' "$commands" | grep -o ' -o [^ ]*' | cut -c5- | grep '\.o$')
        check "and every object built carries the IBT and SHSTK note" equals "${unmarked[*]}" ""
        compiler=$(grep -m1 '"command"' "$commands" | sed 's/.*"command": *"\([^ ]*\).*/\1/')
        if readelf -nW "$("$compiler" -print-file-name=Scrt1.o)" | grep -q 'feature: IBT, SHSTK'; then
            check "and so does the program" grep -q 'feature: IBT, SHSTK' <(readelf -nW "$binary")
        fi
        ;;
    esac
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
