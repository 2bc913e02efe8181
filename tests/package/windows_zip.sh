#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows zip holds one folder with the executable, the very one the build made, its
# read-me, which Notepad shows right (UTF-8 with CRLF) in Turkish and English and which names
# that executable and the licence, and the licence, the tree's LICENSE with CRLF.
#   tests/package/windows_zip.sh ZIP BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
zip=$(realpath "${1:?usage: tests/package/windows_zip.sh ZIP BUILD_DIR}")
build=$(realpath "${2:?build directory}")
. scripts/lib/packages.sh
. scripts/lib/checks.sh
ensure_packages "${SAYAC_ZIP_TEST_PACKAGES[@]}"

exe_name=$(basename "$build"/app/win32/*.exe)
folder=$(basename "$zip" .zip)
work=$(mktemp -d -t sayac-zip.XXXXXX)
trap 'rm -rf "$work"' EXIT

echo "==> windows zip: $(basename "$zip")"
unzip -q "$zip" -d "$work"
listing=$(cd "$work" && find . -type f | sort)
check "it holds $folder/ with $exe_name, BENIOKU.txt and LICENSE.txt" \
    equals "$listing" "$(printf './%s/BENIOKU.txt\n./%s/LICENSE.txt\n./%s/%s' "$folder" "$folder" "$folder" "$exe_name")"
check "its executable is the one the build made" cmp "$build/app/win32/$exe_name" "$work/$folder/$exe_name"

readme="$work/$folder/BENIOKU.txt"
licence="$work/$folder/LICENSE.txt"
crlf_only() { ! grep -q -v $'\r$' "$1"; }
check "the read-me ends every line with CRLF" crlf_only "$readme"
check "the read-me is UTF-8" iconv -f UTF-8 -t UTF-8 -o /dev/null "$readme"
text=$(tr -d '\r' <"$readme")
for part in "TÜRKÇE" "ENGLISH" "$exe_name" "Lisans: MIT" "Licence: MIT" "LICENSE.txt"; do
    check "the read-me says '$part'" contains "$text" "$part"
done
check "the licence ends every line with CRLF" crlf_only "$licence"
check "the licence is LICENSE word for word" equals "$(tr -d '\r' <"$licence")" "$(cat LICENSE)"
finish_checks "windows zip"
