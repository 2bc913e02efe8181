# shellcheck shell=bash
# Sourced by the scripts: ensure_packages PKG... installs what is missing from Debian's
# packages, saying what it installs, with sudo when not root. Call ensure_i386 first when a
# package is of Debian's i386 architecture (wine32): it enables that architecture.

sayac_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

sayac_apt_updated=""
sayac_apt_update() {
    if [ -z "$sayac_apt_updated" ]; then
        sayac_as_root apt-get update -qq
        sayac_apt_updated=1
    fi
}

ensure_i386() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "==> enabling Debian's i386 architecture (for wine32)"
        sayac_as_root dpkg --add-architecture i386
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
        echo "==> installing: ${missing[*]}"
        sayac_apt_update
        sayac_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# What every build needs.
# shellcheck disable=SC2034  # used by the scripts that source this
SAYAC_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev)
