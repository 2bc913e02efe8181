#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The install step of scripts/lib/packages.sh on a table of machines (root, a user with sudo, one
# whose sudo refuses, one without sudo; i386 on or off; packages there or not), with stand-ins
# for id, sudo, dpkg, dpkg-query, apt-get and cmake on PATH that record what they are asked and
# change nothing: the commands must be the expected ones, in order. Then every script that
# installs, run by a user without sudo on a machine that has none of the packages, must stop at
# once with the whole list to run as root (scripts/test.sh's holding every stage's), and
# the scripts that need a display must end with status 10 without one.
# shellcheck disable=SC2016  # the stand-ins are scripts of their own, in single quotes
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/checks.sh

work=$(mktemp -d -t sayac-install-plan.XXXXXX)
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir -p "$bin"
# The real tools the scripts use before their install step; sudo is not among them.
for tool in bash env dirname realpath mkdir mktemp find sort grep cat rm date tail comm tr od sleep; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done
stand_in() {  # stand_in NAME BODY: a script on PATH; $FAKE holds the machine's state and log
    printf '#!/bin/bash\n%s\n' "$2" >"$bin/$1"
    chmod +x "$bin/$1"
}
stand_in id '[ "$1" = -u ] && cat "$FAKE/uid"'
stand_in sudo 'echo "sudo $*" >>"$FAKE/log"; [ ! -e "$FAKE/sudo-refuses" ]'
stand_in dpkg 'case $1 in
--print-foreign-architectures) cat "$FAKE/arches" ;;
--print-architecture) echo amd64 ;;
*) echo "dpkg $*" >>"$FAKE/log" ;;
esac'
# As dpkg does, a name asked without an architecture matches the package of any; the answer is
# "NAME:ARCH STATUS", NAME always bare. An installed package of the table without one is amd64.
stand_in dpkg-query 'for pkg; do
    case $pkg in -*) continue ;; esac
    found=""
    while read -r entry; do
        [ -n "$entry" ] || continue
        case $entry in *:*) ;; *) entry=$entry:amd64 ;; esac
        case $pkg in *:*) [ "$entry" = "$pkg" ] ;; *) [ "${entry%:*}" = "$pkg" ] ;; esac && found=$entry
    done <"$FAKE/installed"
    if [ -n "$found" ]; then echo "$found install ok installed"; else echo "no packages found matching $pkg" >&2; fi
done'
stand_in apt-get 'echo "${DEBIAN_FRONTEND:+DEBIAN_FRONTEND=$DEBIAN_FRONTEND }apt-get $*" >>"$FAKE/log"; [ ! -e "$FAKE/apt-fails" ]'
stand_in cmake 'echo "cmake $*" >>"$FAKE/log"; exit 1'

# machine NAME UID SUDO I386 INSTALLED...: a fresh machine state in $FAKE; SUDO is yes, no or
# refuses, I386 on or off.
machine() {
    FAKE="$work/machines/$1"
    rm -rf "$FAKE"
    mkdir -p "$FAKE/checkout"
    echo "$2" >"$FAKE/uid"
    rm -f "$bin/sudo.off"
    case $3 in
    no) mv "$bin/sudo" "$bin/sudo.off" ;;
    refuses) touch "$FAKE/sudo-refuses" ;;
    esac
    if [ "$4" = on ]; then echo i386 >"$FAKE/arches"; else : >"$FAKE/arches"; fi
    shift 4
    printf '%s\n' "$@" >"$FAKE/installed"
    : >"$FAKE/log"
}
restore_sudo() { if [ -e "$bin/sudo.off" ]; then mv "$bin/sudo.off" "$bin/sudo"; fi; }

# in_machine COMMAND...: runs it with nothing of this machine's environment but the stand-ins.
in_machine() {
    env -i PATH="$bin" FAKE="$FAKE" HOME="$FAKE/home" TMPDIR="$FAKE" "$@" \
        >"$FAKE/out" 2>"$FAKE/err" && status=0 || status=$?
}

apt_install="apt-get install -y -q --no-install-recommends"
frontend="DEBIAN_FRONTEND=noninteractive"
# name | uid | sudo (yes, no, refuses, or apt-fails: yes and apt-get fails) | i386 | installed |
# wanted | status | the commands run, ';' between them | the commands it says to run as root
cases=(
    "root, i386 off|0|no|off|cmake|cmake wine32 fonts-comic-neue|0|dpkg --add-architecture i386;apt-get update -q;$frontend $apt_install wine32 fonts-comic-neue|"
    "root, i386 on, a package named twice|0|no|on|cmake|cmake g++ g++ wine32|0|apt-get update -q;$frontend $apt_install g++ wine32|"
    "root, no i386 package wanted|0|yes|off||cmake|0|apt-get update -q;$frontend $apt_install cmake|"
    "root, all there|0|yes|off|cmake wine32|cmake wine32|0||"
    "root, apt-get fails|0|apt-fails|on||cmake|1|apt-get update -q|"
    "user with sudo, i386 off|1000|yes|off||wine32 cmake|0|sudo -v;sudo dpkg --add-architecture i386;sudo apt-get update -q;sudo env $frontend $apt_install wine32 cmake|"
    "user with sudo, i386 on|1000|yes|on||wine32|0|sudo -v;sudo apt-get update -q;sudo env $frontend $apt_install wine32|"
    "user with sudo, all there|1000|yes|off|cmake|cmake|0||"
    "user whose sudo refuses|1000|refuses|off||cmake|1|sudo -v|apt-get update;apt-get install --no-install-recommends cmake"
    "user without sudo, i386 off|1000|no|off|cmake|cmake wine32 unzip|1||dpkg --add-architecture i386;apt-get update;apt-get install --no-install-recommends wine32 unzip"
    "user without sudo, i386 on|1000|no|on||wine32|1||apt-get update;apt-get install --no-install-recommends wine32"
    "user without sudo, all there|1000|no|off|cmake|cmake|0||"
    "root, i386 packages there by either name|0|no|on|cmake wine32:i386 libxrandr2:i386|cmake wine32 libxrandr2:i386|0||"
    "root, the amd64 library there but not its i386 one|0|no|on|libxrandr2|libxrandr2:i386|0|apt-get update -q;$frontend $apt_install libxrandr2:i386|"
    "root, the i386 library there but not its amd64 one|0|no|on|libxrandr2:i386|libxrandr2|0|apt-get update -q;$frontend $apt_install libxrandr2|"
)
echo "==> the install step on a table of machines"
for row in "${cases[@]}"; do
    IFS='|' read -r name uid sudo i386 installed wanted want_status want_log want_message <<<"$row"
    read -r -a installed <<<"$installed"
    machine plan "$uid" "${sudo/apt-fails/yes}" "$i386" "${installed[@]}"
    if [ "$sudo" = apt-fails ]; then touch "$FAKE/apt-fails"; fi
    in_machine bash -c 'cd "$1" && . "$2" && ensure_packages $3' _ "$FAKE/checkout" "$PWD/scripts/lib/packages.sh" "$wanted"
    restore_sudo
    check "$name: status $want_status (got $status)" equals "$status" "$want_status"
    check "$name: runs ${want_log:-nothing}" equals "$(paste -sd';' "$FAKE/log")" "$want_log"
    check "$name: says to run as root: ${want_message:-nothing}" \
        equals "$(sed -n 's/^    //p' "$FAKE/err" | paste -sd';')" "$want_message"
    if [ "$sudo" = apt-fails ]; then
        check "$name: and says so, with apt's output" contains "$(cat "$FAKE/err")" "apt-get could not install cmake"
    fi
done

echo "==> every script that installs, run by a user without sudo on a bare machine"
# script and arguments | some of what it must list
scripts=(
    "scripts/check-icon.sh|python3"
    "scripts/check-format.sh|clang-format"
    "scripts/test-core.sh|cmake clang-format"
    "scripts/check-tidy.sh linux|clang-tidy-22"
    "scripts/test-linux.sh|cmake qt6-base-dev lintian clang-tidy-22"
    "scripts/test-windows.sh|cmake wine32 fonts-comic-neue clang-tidy-22"
    "scripts/package.sh|cmake dpkg-dev g++-mingw-w64-i686"
    "scripts/run.sh|cmake qt6-base-dev"
    "scripts/run-windows.sh|cmake wine32 fonts-comic-neue"
    "tests/package/windows_zip.sh $work/none.zip $work|unzip"
    "scripts/test.sh|cmake wine32 debootstrap"
)
union=""
for row in "${scripts[@]}"; do
    IFS='|' read -r command needs <<<"$row"
    read -r -a command <<<"$command"
    machine bare 1000 no off
    in_machine DISPLAY=:0 "$PWD/${command[0]}" "${command[@]:1}"
    restore_sudo
    script=${command[0]}
    check "$script: stops with status 1 (got $status)" equals "$status" 1
    check "$script: runs nothing" equals "$(paste -sd';' "$FAKE/log")" ""
    said=$(sed -n 's/^    //p' "$FAKE/err")
    install_line=$(grep '^apt-get install --no-install-recommends ' <<<"$said" || true)
    read -r -a listed <<<"${install_line#apt-get install --no-install-recommends }"
    order="apt-get update;apt-get install"
    if [[ " ${listed[*]} " == *" wine32 "* ]]; then order="dpkg --add-architecture i386;$order"; fi
    check "$script: says, in this order: $order" equals "$(sed 's/ --no-install-recommends.*//' <<<"$said" | paste -sd';')" "$order"
    for pkg in $needs; do
        check "$script: lists $pkg" contains " ${listed[*]} " " $pkg "
    done
    if [ "$script" = scripts/test.sh ]; then
        stray=$(comm -23 <(tr ' ' '\n' <<<"$union" | sort -u | sed '/^$/d') <(printf '%s\n' "${listed[@]}" | sort -u))
        check "scripts/test.sh lists everything the stages list" equals "$stray" ""
    else
        union+=" ${listed[*]}"
    fi
done

echo "==> the fresh-root stage needs root: sudo for all of it"
for sudo in yes no; do
    machine fresh-root 1000 "$sudo" on
    in_machine "$PWD/tests/package/fresh_root.sh" "$work/x.deb"
    restore_sudo
    if [ "$sudo" = yes ]; then
        check "with sudo: runs itself again through sudo" \
            matches "$(cat "$FAKE/log")" "^sudo env TMPDIR=.* $PWD/tests/package/fresh_root.sh $work/x.deb\$"
    else
        check "without sudo: stops with status 1 (got $status)" equals "$status" 1
        check "without sudo: runs nothing" equals "$(cat "$FAKE/log")" ""
        check "without sudo: says how to run it as root" contains "$(cat "$FAKE/err")" "run it as root: tests/package/fresh_root.sh"
    fi
done

echo "==> without a display"
for script in scripts/run.sh scripts/run-windows.sh; do
    machine no-display 0 yes on
    in_machine "$PWD/$script"
    check "$script: status 10 (got $status), before it installs anything" equals "$status:$(cat "$FAKE/log")" "10:"
done
finish_checks "install plan"
