#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the release packages and says where they are: the Linux program's Debian package
# (preset linux, the workflow linux-package) and the Windows program's zip (preset windows,
# the workflow windows-package). Installs what is missing from Debian's packages, among them
# dpkg-dev and file, without which the package would lack its library dependencies.
#   scripts/package.sh [linux|windows|both]   both by default
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh

# package_with PLATFORM PATTERN: runs the platform's package workflow; prints the package made.
# shellcheck disable=SC2086  # PATTERN is a glob
package_with() {
    local platform=$1 pattern=$2
    echo "==> package: $platform" >&2
    local log
    rm -f build/"$platform"/$pattern
    log=$(cmake --workflow --preset "$platform-package" 2>&1) || { echo "$log" >&2; return 1; }
    ls build/"$platform"/$pattern
}

# A package without its libraries would install and then not start; cpack should already
# have refused to make one (cmake/SayacDebianChecks.cmake).
check_depends() {
    if ! dpkg-deb -f "$1" Depends | grep -q libqt6widgets6; then
        echo "scripts/package.sh: $1 names no Qt library among its dependencies" >&2
        exit 1
    fi
}

main() {
    local which=${1:-both} wanted made=()
    case "$which" in
        linux | windows | both) ;;
        *) echo "usage: scripts/package.sh [linux|windows|both]" >&2; exit 2 ;;
    esac
    wanted=("${SAYAC_BUILD_PACKAGES[@]}")
    if [ "$which" != windows ]; then wanted+=("${SAYAC_QT_PACKAGES[@]}" "${SAYAC_PACKAGING_PACKAGES[@]}"); fi
    if [ "$which" != linux ]; then wanted+=("${SAYAC_MINGW_PACKAGES[@]}"); fi
    ensure_packages "${wanted[@]}"

    if [ "$which" != windows ]; then
        made+=("$(package_with linux 'sayacomanya_*.deb')")
        check_depends "${made[-1]}"
    fi
    if [ "$which" != linux ]; then
        made+=("$(package_with windows 'SaYaCoMaNYa_*-win32.zip')")
    fi
    echo "==> packages made:"
    printf '  %s\n' "${made[@]}"
}

main "$@"
