#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2154  # design_* are set by scripts/lib/design.sh
# Installs the Debian package into a fresh Debian 12 root that holds none of the build's
# packages, so that apt must bring every run-time dependency from Debian; starts the installed
# program there on a private X display and reads its window; then purges the package and
# checks that none of its files is left.
#   tests/package/fresh_root.sh DEB
# Needs root (debootstrap, chroot, mount): a user runs it through sudo, all of it. Installs what
# it needs. The minimal root is made once and kept in /var/cache/sayacomanya/ under a key of this
# machine's id, the mirror, the suite and the variant: a copy made on another machine has another
# key and is never used.
# With SAYAC_SCREENSHOTS=DIR it keeps the window as fresh-root.png there.
# shellcheck disable=SC2016  # apt's and dpkg's formats are in single quotes on purpose
set -euo pipefail
cd "$(dirname "$0")/../.."
deb=$(realpath "${1:?usage: tests/package/fresh_root.sh DEB}")

. scripts/lib/packages.sh
. scripts/lib/xsession.sh
. scripts/lib/checks.sh

suite=bookworm
variant=minbase
cache_dir=/var/cache/sayacomanya

work=""
root=""
mounts=()
app_pid=""

# ---- the cached root

# The first Debian mirror this machine's apt uses for the suite.
debian_mirror() {
    apt-get indextargets --format '$(ORIGIN) $(RELEASE) $(REPO_URI)' 2>/dev/null |
        awk -v suite="$suite" '$1 == "Debian" && $2 == suite { print $3; exit }'
}

# What tells this machine from others: systemd's or D-Bus's machine id; where neither exists (a
# minimal root), the host name and an id made once and kept beside the cache.
machine_id() {
    local file
    for file in /etc/machine-id /var/lib/dbus/machine-id; do
        if [ -s "$file" ]; then
            cat "$file"
            return
        fi
    done
    file="$cache_dir/machine-id"
    if [ ! -s "$file" ]; then
        mkdir -p "$cache_dir"
        od -An -tx1 -N16 /dev/urandom | tr -d ' \n' >"$file"
    fi
    echo "$(cat /proc/sys/kernel/hostname) $(cat "$file")"
}

# Where the cache for this machine, mirror, suite and variant lies.
cache_file() {
    local key
    key=$(printf '%s\n' "$(machine_id)" "$1" "$suite" "$variant" "$(dpkg --print-architecture)" |
        sha256sum | cut -c1-16)
    echo "$cache_dir/$suite-$variant-$key.tar.zst"
}

# make_cache MIRROR FILE: a minimal root with its package lists, packed into FILE.
make_cache() {
    local mirror=$1 file=$2 fresh started
    fresh=$(mktemp -d "$work/debootstrap.XXXXXX")
    chmod 755 "$fresh"
    started=$(date +%s)
    debootstrap --variant="$variant" "$suite" "$fresh" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -20 "$work/debootstrap.log" >&2; return 1; }
    chroot "$fresh" apt-get update -qq
    chroot "$fresh" apt-get clean
    tar -C "$fresh" --zstd -cf "$file.partial" .
    mv "$file.partial" "$file"
    rm -rf --one-file-system "$fresh"
    echo "  made the $suite $variant root from $mirror in $(($(date +%s) - started)) s: $file"
}

# unpack_root MIRROR: a fresh root in $root, from the cache (made first when missing).
unpack_root() {
    local mirror=$1 file started
    file=$(cache_file "$mirror")
    mkdir -p "$cache_dir"
    (
        flock 9
        if [ ! -s "$file" ]; then
            # Caches of another key were made for another machine, mirror or variant.
            rm -f "$cache_dir/$suite-$variant-"*.tar.zst
            make_cache "$mirror" "$file"
        fi
    ) 9>"$cache_dir/.lock"
    started=$(date +%s)
    root=$(mktemp -d "$work/root.XXXXXX")
    tar -C "$root" --zstd -xf "$file"
    chmod 755 "$root"  # apt downloads as its own user
    echo "  unpacked the cached root in $(($(date +%s) - started)) s"
}

# ---- mounts, all undone by teardown

mount_into() {  # mount_into PATH-IN-ROOT MOUNT-ARGS...
    local target="$root$1"
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounts+=("$target")
}

unmount_all() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
    done
    mounts=()
}

teardown() {
    end_processes "$app_pid"
    stop_xsession
    unmount_all
    if [ -n "$work" ]; then
        # Never delete through a mount that is still there.
        if grep -qF " $work/" /proc/self/mounts; then
            echo "tests/package/fresh_root.sh: mounts are left under $work; not removing it" >&2
        else
            rm -rf --one-file-system "$work"
        fi
    fi
}

installed() { in_root dpkg-query -W "$1" >/dev/null 2>&1; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

# ---- the checks

install_package() {
    cp "$deb" "$root/tmp/"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # No service of a dependency starts inside the root.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod +x "$root/usr/sbin/policy-rc.d"
    check "the root has none of the program's libraries before" \
        test -z "$(in_root dpkg-query -W -f='${Package}\n' libqt6widgets6 2>/dev/null)"
    in_root apt-get update -qq
    # Without recommends: the dependencies alone must be enough to start.
    in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$work/install.log" 2>&1 ||
        { tail -20 "$work/install.log" >&2; fail "apt-get installs $(basename "$deb")"; return 1; }
    pass "apt-get installs $(basename "$deb") with its dependencies from Debian"
    local missing
    missing=$(in_root ldd /usr/bin/sayacomanya | grep 'not found' || true)
    check "every library of the installed program is there" equals "$missing" ""
    local wanted
    for wanted in fonts-comic-neue sound-theme-freedesktop; do
        check "$wanted came with it" installed "$wanted"
    done
}

# The titles, read by OCR from the window: light cyan on light blue, which the green channel
# parts; read as dark on white, as one line.
read_titles() {
    convert "$work/window.png" -channel G -separate +channel -resize 300% -threshold 75% -negate \
        -bordercolor white -border 20 "$work/ocr.png"
    tesseract "$work/ocr.png" - --psm 7 2>/dev/null | tr '\n' ' '
}

run_program() {
    local wid x y w h titles
    start_xsession 1280x800x24
    mount_into /tmp/.X11-unix --bind /tmp/.X11-unix
    chroot "$root" env -i DISPLAY="$DISPLAY" HOME=/root PATH=/usr/bin:/bin /usr/bin/sayacomanya \
        >"$work/program.log" 2>&1 &
    app_pid=$!
    if ! wid=$(program_window 20 "$app_pid"); then
        cat "$work/program.log" >&2
        fail "the installed program shows its window '$design_caption'"
        return 1
    fi
    pass "the installed program shows its window '$design_caption'"
    sleep 0.5  # let the window manager settle it and the program paint
    read -r x y w h < <(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^  Width/ {w=$2} /^  Height/ {h=$2} END {print x, y, w, h}')
    import -window root "$work/root.png"
    convert "$work/root.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/window.png"
    keep_screenshot "$work/window.png" fresh-root.png
    # Run through sudo, the picture goes to its caller.
    if [ -n "${SAYAC_SCREENSHOTS:-}" ] && [ -n "${SUDO_UID:-}" ]; then
        # shellcheck disable=SC2153  # sudo sets SUDO_GID beside SUDO_UID
        chown "$SUDO_UID:$SUDO_GID" "$SAYAC_SCREENSHOTS/fresh-root.png"
    fi
    titles=$(read_titles)
    check "its window shows the titles KAOS, DEPREM and DİRENÇ (read '$titles')" \
        matches "$titles" 'KAOS.*DEPREM.*D.REN'
    check "the program still runs" kill -0 "$app_pid"
    end_processes "$app_pid"
    app_pid=""
}

purge_package() {
    local listed leftovers="" path
    listed=$(in_root dpkg -L sayacomanya)
    in_root apt-get purge -y -qq sayacomanya >"$work/purge.log" 2>&1 ||
        { cat "$work/purge.log" >&2; fail "apt-get purges sayacomanya"; return 1; }
    check "dpkg knows sayacomanya no more" test -z "$(in_root dpkg-query -W -f='${Status}' sayacomanya 2>/dev/null)"
    # What is still there must belong to another package (the shared folders).
    while read -r path; do
        if [ -e "$root$path" ] && ! in_root dpkg -S "$path" >/dev/null 2>&1; then
            leftovers+=" $path"
        fi
    done <<<"$listed"
    check "the purge leaves none of the package's $(wc -l <<<"$listed") paths behind" equals "$leftovers" ""
}

main() {
    local mirror started
    started=$(date +%s)
    case $(sayac_root_way) in
    sudo)
        echo "==> fresh root: through sudo (debootstrap, chroot and mount need root)"
        exec sudo env TMPDIR="${TMPDIR:-/tmp}" ${SAYAC_SCREENSHOTS:+SAYAC_SCREENSHOTS="$SAYAC_SCREENSHOTS"} \
            "$PWD/tests/package/fresh_root.sh" "$deb"
        ;;
    none)
        echo "tests/package/fresh_root.sh: needs root for debootstrap, chroot and mount, and sudo is missing;" \
            "run it as root: tests/package/fresh_root.sh $deb" >&2
        exit 1
        ;;
    esac
    ensure_packages "${SAYAC_FRESH_ROOT_PACKAGES[@]}"
    # The design's figures are built only once this is root: a user's run goes through sudo above.
    # shellcheck source=scripts/lib/design.sh
    . scripts/lib/design.sh
    mirror=$(debian_mirror)
    mirror=${mirror:-http://deb.debian.org/debian/}
    work=$(mktemp -d -t sayac-fresh-root.XXXXXX)
    trap teardown EXIT
    trap "exit 130" INT TERM HUP
    # The X session and its window manager keep to $work.
    export HOME="$work/home" TMPDIR="$work/tmp"
    mkdir -p "$HOME" "$TMPDIR"
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME

    echo "==> fresh root: $suite $variant from $mirror"
    unpack_root "$mirror"
    mount_into /proc -t proc proc
    mount_into /dev --bind /dev
    install_package
    run_program
    purge_package
    echo "  the whole test took $(($(date +%s) - started)) s"
    finish_checks "fresh root"
}

main
