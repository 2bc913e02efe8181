# shellcheck shell=bash
# Sourced by the scripts: ensure_packages PKG... installs what is missing from Debian's
# packages, saying what it installs, with sudo when not root. Call ensure_i386 first when a
# package is of Debian's i386 architecture (wine32): it enables that architecture. Without
# root and without sudo they say in one line what to do instead, and end the script.

# sayac_as_root WHAT COMMAND...: runs COMMAND as root; WHAT is what a user without sudo would
# have to do by hand.
sayac_as_root() {
    local what=$1
    shift
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "$(basename "$0"): needs root to $what; run it as root, or install sudo, or do that yourself as root first." >&2
        exit 1
    fi
}

sayac_apt_updated=""
sayac_apt_update() {
    if [ -z "$sayac_apt_updated" ]; then
        sayac_as_root "$1" apt-get update -qq
        sayac_apt_updated=1
    fi
}

ensure_i386() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        local what="enable the i386 architecture (dpkg --add-architecture i386)"
        sayac_as_root "$what" true
        echo "==> enabling Debian's i386 architecture (for wine32)"
        sayac_as_root "$what" dpkg --add-architecture i386
        sayac_apt_updated=""
    fi
}

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        local what="install ${missing[*]} (apt-get install ${missing[*]})"
        sayac_as_root "$what" true
        echo "==> installing: ${missing[*]}"
        sayac_apt_update "$what"
        sayac_as_root "$what" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# What every build needs; Google Benchmark for bench/core_bench.
# shellcheck disable=SC2034  # used by the scripts that source this
SAYAC_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev)
# What the Linux program builds with, and what it loads at run time.
# shellcheck disable=SC2034
SAYAC_QT_PACKAGES=(qt6-base-dev qt6-base-dev-tools libgl-dev libvulkan-dev libpulse-dev libsndfile1-dev libxcb1-dev
    libxcb-keysyms1-dev libxcb-xinput-dev sound-theme-freedesktop fonts-comic-neue)
# The cross compiler of the Windows program.
# shellcheck disable=SC2034
SAYAC_MINGW_PACKAGES=(g++-mingw-w64-i686 binutils-mingw-w64-i686)
