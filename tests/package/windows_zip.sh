#!/usr/bin/env bash
# The Windows zip holds one folder with the executable, the very one the build made, and its
# read-me, which Notepad shows right (UTF-8 with CRLF) in Turkish and English and which names
# that executable.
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
check "it holds $folder/ with $exe_name and BENIOKU.txt" \
    equals "$listing" "$(printf './%s/BENIOKU.txt\n./%s/%s' "$folder" "$folder" "$exe_name")"
check "its executable is the one the build made" cmp "$build/app/win32/$exe_name" "$work/$folder/$exe_name"

readme="$work/$folder/BENIOKU.txt"
crlf_only() { ! grep -q -v $'\r$' "$readme"; }
check "the read-me ends every line with CRLF" crlf_only
check "the read-me is UTF-8" iconv -f UTF-8 -t UTF-8 -o /dev/null "$readme"
text=$(tr -d '\r' <"$readme")
for part in "TÜRKÇE" "ENGLISH" "$exe_name"; do
    check "the read-me says '$part'" contains "$text" "$part"
done
finish_checks "windows zip"
