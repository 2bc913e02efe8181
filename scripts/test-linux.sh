#!/usr/bin/env bash
# The Linux program: builds the `linux` preset (warnings as errors) and runs its tests, the
# core's and the widget tests; runs clang-tidy over the core and the Qt backend; runs the widget
# tests again under the sanitizers (`linux-asan`); checks the install and the Debian package;
# runs the end-to-end checks of the real program on a private X display with a private sound
# server. Installs what is missing from Debian's packages. SAYAC_SCREENSHOTS=DIR keeps the
# screenshots (see scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh

ensure_packages "${SAYAC_BUILD_PACKAGES[@]}" \
    qt6-base-dev qt6-base-dev-tools libgl-dev libvulkan-dev libpulse-dev libsndfile1-dev libxcb1-dev libxcb-keysyms1-dev \
    dpkg-dev file desktop-file-utils \
    sound-theme-freedesktop fonts-comic-neue \
    xvfb openbox x11-utils xdotool imagemagick tesseract-ocr pulseaudio pulseaudio-utils sox python3

echo "==> linux: build and unit tests"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
cmake --workflow --preset linux
echo "==> linux: clang-tidy over the core and the Qt backend"
scripts/check-tidy.sh linux
echo "==> linux: the widget tests again, with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --workflow --preset linux-asan

echo "==> linux: install and package"
stage=$(mktemp -d /tmp/sayac-install.XXXXXX)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install build/linux --prefix /usr >/dev/null
expected=(usr/bin/sayacomanya usr/share/applications/sayacomanya.desktop)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/sayacomanya.png")
done
for file in "${expected[@]}"; do
    [ -e "$stage/$file" ] || { echo "cmake --install left out $file"; exit 1; }
done
desktop-file-validate "$stage/usr/share/applications/sayacomanya.desktop"
(cd build/linux && rm -f sayacomanya_*.deb && cpack -G DEB >/dev/null)
deb=$(ls build/linux/sayacomanya_*.deb)
listing=$(dpkg-deb -c "$deb")
for file in "${expected[@]}"; do
    grep -q "\./$file\$" <<<"$listing" || { echo "$deb lacks $file"; exit 1; }
done
echo "  ok   $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"

echo "==> linux: end to end"
tests/qt/e2e.sh build/linux
