#!/usr/bin/env bash
# The Windows zip as a Windows user unpacks it: pelikor-cli.exe, README.txt
# and LICENSE.txt, the texts with CR LF line ends, the README saying that
# MIDI is not there; and the .exe the same, byte for byte, when the same
# sources are built again in another folder (no timestamp, no build path).
#   windows_zip_test.sh SOURCE_DIR WINDOWS_BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/checks.sh"

src=$1 build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/pelikor-zip.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack of the Windows build failed"
  finish
fi
zip=$(ls "$work"/out/pelikor-cli-*-windows-x64.zip 2>/dev/null | head -n 1)
if [ -z "$zip" ]; then
  fail "no pelikor-cli-VERSION-windows-x64.zip"
  finish
fi
(cd "$work" && unzip -q "$zip") || fail "unzip $zip failed"
top=$work/$(basename "$zip" .zip)
(cd "$top" && find . -type f -printf '%P\n' | sort) >"$work/files"
printf '%s\n' LICENSE.txt README.txt pelikor-cli.exe | diff -u - "$work/files" >&2 ||
  fail "the zip does not hold exactly pelikor-cli.exe, README.txt and LICENSE.txt (- missing, + extra)"

for text in README.txt LICENSE.txt; do
  [ -f "$top/$text" ] || continue
  lines=$(wc -l <"$top/$text")
  crlf=$(grep -c $'\r$' "$top/$text")
  [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "$text: $crlf of $lines lines end with CR LF"
done
tr -d '\r' <"$top/LICENSE.txt" | cmp -s - "$src/LICENSE" || fail "LICENSE.txt is not LICENSE"
grep -q 'MIDI není ve verzi pro Windows' "$top/README.txt" || fail "README.txt does not say that MIDI is not there"
grep -q 'MIT' "$top/README.txt" || fail "README.txt does not name the licence"

# The same sources built again in another folder: the same .exe.
if ! (cd "$src" && cmake --preset windows -B "$work/again" >"$work/again.log" 2>&1 &&
      cmake --build "$work/again" --target pelikor-cli -j "$(nproc)" >>"$work/again.log" 2>&1); then
  tail -n 30 "$work/again.log" >&2
  fail "the second Windows build failed"
  finish
fi
cmp "$build/bin/pelikor-cli.exe" "$work/again/bin/pelikor-cli.exe" >&2 ||
  fail "two builds of the same sources give different pelikor-cli.exe"

finish
