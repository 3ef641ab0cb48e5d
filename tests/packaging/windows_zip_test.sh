#!/usr/bin/env bash
# The Windows zip as a Windows user unpacks it: pelikor.exe, pelikor-cli.exe,
# README.txt, LICENSE.txt and THIRD-PARTY.txt, the texts with CR LF line
# ends, README.txt with UTF-8's byte order mark (so that `type` and every
# Notepad read its Czech right), the notices of what the programs contain;
# and the same zip, byte for byte and file for file, when the same sources
# are built and packed again in another folder.
#   windows_zip_test.sh SOURCE_DIR WINDOWS_BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/checks.sh"

src=$1 build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/pelikor-zip.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# pack BUILD_DIR OUT: the zip of that build tree, unpacked into OUT/unpacked.
pack() {
  if ! cpack --config "$1/CPackConfig.cmake" -B "$2" >"$2.log" 2>&1; then
    cat "$2.log" >&2
    return 1
  fi
  local zip
  zip=$(ls "$2"/pelikor-*-windows-x64.zip 2>/dev/null | head -n 1)
  [ -n "$zip" ] || { echo "no pelikor-VERSION-windows-x64.zip in $2" >&2; return 1; }
  mkdir -p "$2/unpacked" && (cd "$2/unpacked" && unzip -q "$zip")
}

pack "$build" "$work/first" || { fail "cpack of the Windows build failed"; finish; }
top=$(ls -d "$work"/first/unpacked/pelikor-*-windows-x64)
(cd "$top" && find . -type f -printf '%P\n' | sort) >"$work/files"
printf '%s\n' LICENSE.txt README.txt THIRD-PARTY.txt pelikor-cli.exe pelikor.exe | diff -u - "$work/files" >&2 ||
  fail "the zip does not hold exactly the two programs, README.txt, LICENSE.txt and THIRD-PARTY.txt (- missing, + extra)"

for text in README.txt LICENSE.txt THIRD-PARTY.txt; do
  [ -f "$top/$text" ] || continue
  lines=$(wc -l <"$top/$text")
  crlf=$(grep -c $'\r$' "$top/$text")
  [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "$text: $crlf of $lines lines end with CR LF"
done
[ "$(head -c 3 "$top/README.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
  fail "README.txt does not begin with UTF-8's byte order mark"
tail -c +4 "$top/README.txt" | iconv -f UTF-8 -t UTF-16 >/dev/null 2>&1 || fail "README.txt is not UTF-8 after its mark"
tr -d '\r' <"$top/LICENSE.txt" | cmp -s - "$src/LICENSE" || fail "LICENSE.txt is not LICENSE"
grep -q 'MIDI není ve verzi pro Windows' "$top/README.txt" || fail "README.txt does not say that MIDI is not there"
grep -q 'pelikor.exe' "$top/README.txt" || fail "README.txt does not name the window"
grep -q 'MIT' "$top/README.txt" || fail "README.txt does not name the licence"
grep -q 'THIRD-PARTY.txt' "$top/README.txt" || fail "README.txt does not point to the notices"
# What the programs contain, each with the notice its licence asks to go along.
for notice in 'CLI11' 'University of Cincinnati' 'Redistributions in binary form must reproduce' \
              'Niels Lohmann' 'Permission is hereby granted' 'winpthreads' 'Lockless Inc.' 'mingw-w64 project' \
              'ZPL-2.1' 'GCC Runtime Library Exception'; do
  grep -qF "$notice" "$top/THIRD-PARTY.txt" || fail "THIRD-PARTY.txt lacks \"$notice\""
done

# The same sources built and packed again in another folder: the same zip.
if ! (cd "$src" && cmake --preset windows -B "$work/again" >"$work/again.log" 2>&1 &&
      cmake --build "$work/again" --target pelikor pelikor-cli -j "$(nproc)" >>"$work/again.log" 2>&1); then
  tail -n 30 "$work/again.log" >&2
  fail "the second Windows build failed"
  finish
fi
pack "$work/again" "$work/second" || { fail "cpack of the second Windows build failed"; finish; }
second=$(ls -d "$work"/second/unpacked/pelikor-*-windows-x64)
diff -r "$top" "$second" >&2 || fail "two builds of the same sources give different files in the zip"
cmp "$(ls "$work"/first/pelikor-*.zip)" "$(ls "$work"/second/pelikor-*.zip)" >&2 ||
  fail "two builds of the same sources give different zips"

finish
