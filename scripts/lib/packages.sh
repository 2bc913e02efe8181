# shellcheck shell=bash
# Sourced by the scripts: what each of them needs from Debian's packages, and the one install
# step that brings what is missing.
#   ensure_packages PKG...  works out what is missing, then in one go: enables the i386
#                           architecture when a package of it is wanted (wine32) and it is off,
#                           updates apt's lists, installs the rest without recommends; one line
#                           on the terminal, apt's and dpkg's output in build/packages.log.
#                           Root runs it directly, a user through sudo; without either (or when
#                           sudo refuses) it prints the whole command list to run as root and
#                           ends the script with status 1, before anything is built.
#   sayac_root_way          how this script becomes root: "" as root, "sudo", or "none"
#   ensure_i386             kept for the callers that name the architecture themselves: the next
#                           ensure_packages enables it
# Returns 1 (without ending the script) when apt itself fails.

# What every build needs; Google Benchmark for bench/core_bench.
# shellcheck disable=SC2034  # the arrays are used by the scripts that source this
SAYAC_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev)
# What the Linux program builds with, and what it loads at run time. libxkbcommon-dev: Qt's
# cmake package looks for XKB at every configure and notes its absence otherwise.
# shellcheck disable=SC2034
SAYAC_QT_PACKAGES=(qt6-base-dev qt6-base-dev-tools libgl-dev libvulkan-dev libxkbcommon-dev libpulse-dev
    libsndfile1-dev libxcb1-dev libxcb-keysyms1-dev libxcb-xinput-dev sound-theme-freedesktop fonts-comic-neue)
# The cross compiler of the Windows program.
# shellcheck disable=SC2034
SAYAC_MINGW_PACKAGES=(g++-mingw-w64-i686 binutils-mingw-w64-i686)
# The Windows program under Wine; fonts-comic-neue is the face it draws there, as Wine has none
# of the design's.
# shellcheck disable=SC2034
SAYAC_WINE_PACKAGES=(wine wine32 fonts-comic-neue)
# What making the packages needs besides the builds: dpkg-shlibdeps and file find the .deb's
# library dependencies.
# shellcheck disable=SC2034
SAYAC_PACKAGING_PACKAGES=(dpkg-dev file)

# What each test stage needs (the build's packages aside), for scripts/test.sh to install all of
# it before the first stage.
# shellcheck disable=SC2034
SAYAC_ICON_TEST_PACKAGES=(python3)
# shellcheck disable=SC2034
SAYAC_CORE_TEST_PACKAGES=(clang-format)
# shellcheck disable=SC2034
SAYAC_TIDY_PACKAGES=(clang-tidy python3)
# shellcheck disable=SC2034
SAYAC_LINUX_TEST_PACKAGES=("${SAYAC_QT_PACKAGES[@]}" "${SAYAC_PACKAGING_PACKAGES[@]}" desktop-file-utils lintian
    xvfb openbox fluxbox icewm x11-utils xdotool imagemagick tesseract-ocr pulseaudio pulseaudio-utils sox python3
    fontconfig wmctrl
    # the odd sessions: a screen xrandr can resize, strace for the processes started, a session bus
    tigervnc-standalone-server x11-xserver-utils strace dbus-daemon dbus-bin)
# shellcheck disable=SC2034
SAYAC_WINDOWS_TEST_PACKAGES=("${SAYAC_MINGW_PACKAGES[@]}" "${SAYAC_WINE_PACKAGES[@]}"
    xvfb openbox xdotool wmctrl imagemagick x11-utils python3 file
    # a screen xrandr can resize, which Wine learns of only through libxrandr2:i386
    tigervnc-standalone-server libxrandr2:i386
    # the X watchers that count bells and repaints
    libx11-dev libxcb-damage0-dev)
# shellcheck disable=SC2034
SAYAC_ZIP_TEST_PACKAGES=(unzip)
# shellcheck disable=SC2034
SAYAC_FRESH_ROOT_PACKAGES=(debootstrap debian-archive-keyring zstd dpkg-dev
    xvfb openbox x11-utils xdotool imagemagick tesseract-ocr)

# The packages of Debian's i386 architecture, which must be enabled before they can be had.
SAYAC_I386_PACKAGES=(wine32 libxrandr2:i386)

sayac_want_i386=""
ensure_i386() { sayac_want_i386=1; }

sayac_script_name() { echo "${0#"$PWD"/}"; }

# sayac_no_root_message COMMAND...: the commands (one per argument) a user must run as root.
sayac_no_root_message() {
    {
        echo "$(sayac_script_name): needs packages from Debian and cannot install them (it is not root, and"
        echo "sudo is missing or refused). Run these as root, in this order, then run it again:"
        printf '    %s\n' "$@"
    } >&2
}

# How this script becomes root: "" as root, "sudo" with sudo, "none" without either.
sayac_root_way() {
    if [ "$(id -u)" -eq 0 ]; then
        echo ""
    elif command -v sudo >/dev/null 2>&1; then
        echo sudo
    else
        echo none
    fi
}

# The wanted packages, each once, that dpkg does not have installed.
sayac_missing_packages() {
    local -A seen=()
    local wanted=() pkg
    for pkg in "$@"; do
        if [ -n "${seen[$pkg]:-}" ]; then continue; fi
        seen[$pkg]=1
        wanted+=("$pkg")
    done
    # dpkg-query names a package without its architecture ("libxrandr2" for libxrandr2:i386), so
    # each is known by name:architecture, and by its bare name where that is what a bare name
    # means: the machine's own architecture, "all", or a package of Debian's i386 alone (wine32).
    local -A installed=()
    local status name arch native
    native=$(dpkg --print-architecture)
    while read -r pkg status; do
        [ "$status" = "install ok installed" ] || continue
        name=${pkg%:*} arch=${pkg##*:}
        installed[$pkg]=1
        if [ "$arch" = "$native" ] || [ "$arch" = all ] || [[ " ${SAYAC_I386_PACKAGES[*]} " == *" $name "* ]]; then
            installed[$name]=1
        fi
    done < <(dpkg-query -W -f='${Package}:${Architecture} ${Status}\n' "${wanted[@]}" 2>/dev/null || true)
    for pkg in "${wanted[@]}"; do
        if [ -z "${installed[$pkg]:-}" ]; then echo "$pkg"; fi
    done
}

ensure_packages() {
    local missing pkg i386=""
    mapfile -t missing < <(sayac_missing_packages "$@")
    [ "${#missing[@]}" -gt 0 ] || return 0
    for pkg in "${missing[@]}"; do
        if [[ " ${SAYAC_I386_PACKAGES[*]} " == *" $pkg "* ]]; then sayac_want_i386=1; fi
    done
    if [ -n "$sayac_want_i386" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        i386=1
    fi

    # The plan, as a user would type it as root.
    local plan=()
    if [ -n "$i386" ]; then plan+=("dpkg --add-architecture i386"); fi
    plan+=("apt-get update" "apt-get install --no-install-recommends ${missing[*]}")
    local way
    way=$(sayac_root_way)
    # sudo asks for its password here, before the log takes the terminal (on the terminal itself;
    # its "may not run sudo" would only come before the message below, which says it all).
    if [ "$way" = none ] || { [ "$way" = sudo ] && ! sudo -v 2>/dev/null; }; then
        sayac_no_root_message "${plan[@]}"
        exit 1
    fi

    local log=build/packages.log
    mkdir -p build
    echo "==> installing ${#missing[@]} packages from Debian with what they need${i386:+ (and enabling its i386 architecture)}${way:+ through sudo}; apt's output goes to $log"
    local status=0
    {
        echo "==> $(date -u '+%F %T') $(sayac_script_name)"
        echo "sayacomanya installs: ${missing[*]}"
        # sudo keeps none of the caller's environment: env inside it sets the frontend.
        if [ -n "$i386" ]; then $way dpkg --add-architecture i386; fi &&
            $way apt-get update -q &&
            $way env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    } >>"$log" 2>&1 </dev/null || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 20 "$log" >&2
        echo "$(sayac_script_name): apt-get could not install ${missing[*]} (the whole log: $log)" >&2
        return 1
    fi
    sayac_want_i386=""
}
