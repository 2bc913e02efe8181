#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test: that the icon generator reproduces the committed icon,
# the sources' format, the core and the Linux program (plain and sanitized, in the Linux
# program's two builds), the Windows program under Wine, the release packages (the Debian
# package, made by scripts/test-linux.sh, installed into a fresh Debian root; the Windows zip),
# and that both programs build byte for byte the same from two checkouts.
# Installs what every stage needs from Debian's packages first, in one go (see
# scripts/lib/packages.sh). Writes nothing outside the checkout but what it installs and the
# fresh root's cache: it checks at the end that its temporary folder is empty, and lists what is
# new in the HOME and the temporary directory it was started with.
#   SAYAC_STRICT_LEFTOVERS=1   fails on anything new there too (for a machine that runs nothing
#                              else meanwhile, as CI's)
#   SAYAC_SCREENSHOTS=DIR  the end-to-end suites keep the screenshots of the main states in DIR
#                          (relative to the top of the tree), under the names docs/screenshots/
#                          uses: linux-start.png, linux-running.png, linux-stopped.png (the client
#                          area), linux-over-fullscreen.png (the client area over a fullscreen
#                          stand-in game), windows-start.png, windows-running.png and
#                          windows-stopped.png (the window with its frame), and fresh-root.png
#                          (the installed program in a fresh Debian root). SAYAC_SCREENSHOTS=docs/screenshots
#                          refreshes the README's pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
. scripts/lib/beside.sh
. scripts/lib/together.sh
started=$SECONDS

# What the run leaves behind is looked for in these two, among the paths that were not there
# before (other programs may write there too while it runs: what they make and remove again
# within a few seconds is not counted, nor, unless strict, other checkouts' test folders, sayac-*).
home=$HOME
outer_tmp=${TMPDIR:-/tmp}
others=(-name 'sayac-*' -o)
if [ -n "${SAYAC_STRICT_LEFTOVERS:-}" ]; then others=(); fi
listing() {
    {
        find "$home" -xdev -maxdepth 4 \( -path "$PWD" -o -path "$PWD/*" \) -prune -o -print 2>/dev/null || true
        # The X servers' socket folder, which every X server makes where it is missing, is no leftover.
        find "$outer_tmp" -xdev -mindepth 1 -maxdepth 2 \( "${others[@]}" -path "$run_tmp" -o -path "$PWD" \) \
            -prune -o ! -path /tmp/.X11-unix -print 2>/dev/null || true
    } | sort
}
run_tmp=$(mktemp -d -t sayac-test.XXXXXX)
before=$(mktemp -t sayac-test-before.XXXXXX)
listing >"$before"
trap 'stop_together; stop_beside; rm -rf "$run_tmp" "$before"' EXIT
# Every stage's temporary files, Wine's and lintian's included, go to the run's own folder.
export TMPDIR="$run_tmp"

ensure_packages "${SAYAC_ICON_TEST_PACKAGES[@]}" "${SAYAC_BUILD_PACKAGES[@]}" "${SAYAC_CORE_TEST_PACKAGES[@]}" \
    "${SAYAC_TIDY_PACKAGES[@]}" "${SAYAC_LINUX_TEST_PACKAGES[@]}" "${SAYAC_WINDOWS_TEST_PACKAGES[@]}" \
    "${SAYAC_ZIP_TEST_PACKAGES[@]}" "${SAYAC_FRESH_ROOT_PACKAGES[@]}"
# The fresh-root stage needs root: sudo asks for its password now rather than halfway through.
root_way=$(sayac_root_way)
if [ "$root_way" = sudo ] && ! sudo -v 2>/dev/null; then root_way=none; fi

tests/scripts/install_plan_test.sh
scripts/check-format.sh
# The stages that need only the processor run beside the rest (scripts/lib/beside.sh), taking
# only the processor time it leaves: the sanitized build from the start, in a folder of its own,
# beside the builds, whose tests and packaging leave some; then clang-tidy, the reproducibility
# check's builds in another checkout and the icon's generator, which read what the two builds
# made, one after the other beside the end-to-end suites, which mostly wait. The Linux suites and
# the Windows ones share nothing and run at the same time (scripts/lib/together.sh).
start_beside sanitized scripts/test-linux.sh asan-build
scripts/test-linux.sh build
scripts/test-windows.sh build
start_beside processor-only bash -c 'set -e
    scripts/check-tidy.sh linux
    scripts/check-tidy.sh windows
    scripts/check-reproducible.sh
    scripts/check-icon.sh'
queue_together "linux: end to end" scripts/test-linux.sh e2e
queue_together "windows: under Wine" scripts/test-windows.sh run
run_together 2
echo "==> the sanitized build, clang-tidy, the reproducibility check and the icon, beside the rest"
finish_beside sanitized
finish_beside processor-only
scripts/test-linux.sh asan-tests
scripts/package.sh windows
tests/package/windows_zip.sh build/windows/SaYaCoMaNYa_*-win32.zip build/windows
skipped=""
if [ "$root_way" = none ]; then
    skipped="the fresh-root stage (tests/package/fresh_root.sh), which needs root or sudo, and neither was there"
    echo "==> skipped: $skipped"
else
    tests/package/fresh_root.sh build/linux/sayacomanya_*.deb
fi

echo "==> nothing left outside the checkout"
leftovers=0
left=$(find "$run_tmp" -mindepth 1 -maxdepth 3)
if [ -n "$left" ]; then
    echo "  FAIL the tests left these in their temporary folder:" >&2
    echo "$left" >&2
    leftovers=1
else
    echo "  ok   the tests' temporary folder is empty"
fi
# Twice, a few seconds apart: what another program makes and removes meanwhile is not ours.
new_paths() { comm -13 "$before" <(listing); }
left=$(new_paths)
if [ -n "$left" ]; then
    sleep 3
    left=$(comm -12 <(echo "$left") <(new_paths))
fi
if [ -z "$left" ]; then
    echo "  ok   nothing new in $home or $outer_tmp"
elif [ -n "${SAYAC_STRICT_LEFTOVERS:-}" ]; then
    echo "  FAIL these appeared in $home or $outer_tmp during the run:" >&2
    echo "$left" >&2
    leftovers=1
else
    echo "  note: these appeared in $home or $outer_tmp during the run, made by the tests or by other" \
        "programs (SAYAC_STRICT_LEFTOVERS=1, on a machine that runs nothing else, fails on them):"
    while read -r path; do echo "    $path"; done <<<"$left"
fi
[ "$leftovers" -eq 0 ] || exit 1
if [ -n "$skipped" ]; then
    echo "==> all tests passed but $skipped, in $((SECONDS - started)) s"
else
    echo "==> all tests passed in $((SECONDS - started)) s"
fi
