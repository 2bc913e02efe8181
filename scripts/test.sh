#!/usr/bin/env bash
# Builds everything and runs every test: that the icon generator reproduces the committed icon,
# the core (plain and sanitized), the Linux program and the Windows program under Wine, the
# release packages (the Debian package installed into a fresh Debian root, the Windows zip),
# and that both programs build byte for byte the same from two checkouts.
# Installs what is missing from Debian's packages.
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

scripts/check-icon.sh
scripts/test-core.sh
scripts/test-linux.sh
scripts/test-windows.sh
scripts/package.sh
tests/package/windows_zip.sh build/windows/SaYaCoMaNYa_*-win32.zip build/windows
tests/package/fresh_root.sh build/linux/sayacomanya_*.deb
scripts/check-reproducible.sh
echo "==> all tests passed"
