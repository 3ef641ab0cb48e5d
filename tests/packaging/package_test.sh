#!/usr/bin/env bash
# Builds the Debian package from this build tree, unpacks it beside it and
# checks what an `apt install` would give: the files and where they go, the
# control fields, the desktop entries and metainfo (with their validators),
# the manual pages (rendered with warnings on), the programs themselves, and
# lintian's verdict. Nothing is installed into the system.
#   package_test.sh CPACK BUILD_DIR VERSION "PROGRAMS" "WINDOW_PROGRAMS" SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/checks.sh"

cpack=$1 build=$2 version=$3
read -ra programs <<<"$4"
read -ra windows <<<"$5"
src=$6

work=$(mktemp -d "${TMPDIR:-/tmp}/pelikor-package.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
export HOME=$work  # lintian and man keep their caches out of the user's home

if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
  finish
fi
arch=$(dpkg --print-architecture)
deb=$work/out/pelikor_${version}_${arch}.deb
if [ ! -f "$deb" ]; then
  fail "no pelikor_${version}_${arch}.deb; cpack made: $(cd "$work/out" && ls ./*.deb 2>/dev/null)"
  finish
fi

# -- control fields
dpkg-deb -I "$deb" >"$work/info" || fail "dpkg-deb -I cannot read the package"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pelikor ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture), not $arch"
field Maintainer | grep -Eq '^[^<>]+ <[^@<> ]+@[^@<> ]+\.[^@<> ]+>$' || fail "Maintainer: $(field Maintainer)"
[ "$(field Section)" = sound ] || fail "Section: $(field Section)"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 3 ] || fail "Description has no extended text"
# Depends as dpkg-shlibdeps works it out from what the programs link: the C++
# runtime, RtMidi and, with the windows, Qt. Others (SQLite, libudev) may join.
depends=$(field Depends | tr -d ' ' | tr ',|' '\n\n' | sed 's/(.*//')
needed=(libc6 'libstdc\+\+6' 'librtmidi[0-9]+')
[ ${#windows[@]} -gt 0 ] && needed+=(libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins fonts-wine qt6-translations-l10n)
for dep in "${needed[@]}"; do
  grep -Eqx -- "$dep" <<<"$depends" || fail "Depends lacks $dep: $(field Depends)"
done
description=$(field Description)
for word in "${programs[@]}" MIDI; do
  grep -qw -- "$word" <<<"$description" || fail "Description does not mention $word"
done

# -- the files, and nothing else
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
expected=(usr/share/bash-completion/completions/pelikor-cli
          usr/share/doc/pelikor/copyright usr/share/doc/pelikor/changelog.gz
          usr/share/doc/pelikor/README.md.gz usr/share/doc/pelikor/README.Debian
          usr/share/mime/packages/pelikor.xml
          usr/share/icons/hicolor/scalable/apps/pelikor.svg)
icon_sizes=(16 22 24 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
  expected+=(usr/share/icons/hicolor/${size}x$size/apps/pelikor.png)
done
for program in "${programs[@]}"; do
  expected+=(usr/bin/$program usr/share/man/man1/$program.1.gz)
done
for window in "${windows[@]}"; do
  expected+=(usr/share/applications/$window.desktop)
done
(cd "$root" && find . -type f -printf '%P\n' | grep -v '^usr/share/metainfo/' | sort) >"$work/files"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
diff -u "$work/expected" "$work/files" >&2 || fail "the package does not hold exactly the expected files (- missing, + extra)"
for program in "${programs[@]}"; do
  [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
done
for size in "${icon_sizes[@]}"; do
  png_is "$root/usr/share/icons/hicolor/${size}x$size/apps/pelikor.png" "$size"
done
bash -n "$root/usr/share/bash-completion/completions/pelikor-cli" || fail "the bash completion does not parse"

# -- desktop entries and metainfo
for window in "${windows[@]}"; do
  desktop=$root/usr/share/applications/$window.desktop
  [ -f "$desktop" ] || continue
  validates_silently "desktop entry" desktop-file-validate "$desktop"
  [ "$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")" = "$window" ] || fail "$window.desktop does not start $window"
done
metainfos=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfos[0]}" ] || metainfos=()
[ ${#metainfos[@]} -eq ${#windows[@]} ] || fail "${#metainfos[@]} metainfo files for ${#windows[@]} window programs"
for metainfo in "${metainfos[@]}"; do
  validates "metainfo" appstreamcli validate --no-net "$metainfo"
  [ "$(metainfo_release "$metainfo")" = "$version" ] || fail "$metainfo: release $(metainfo_release "$metainfo"), not $version"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [ -f "$root/usr/share/applications/$launchable" ] || fail "$metainfo launches $launchable, which is not in the package"
  binary=$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo")
  [ -x "$root/usr/bin/$binary" ] || fail "$metainfo provides $binary, which is not in the package"
done

# -- manual pages
for program in "${programs[@]}"; do
  page=$root/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || continue
  man_page_renders "$page"
  man_page_names "$page" "$program"
done
for program in pelikor-cli pelikor-sim; do
  man_page_documents_help "$root/usr/share/man/man1/$program.1.gz" "$root/usr/bin/$program"
done

# -- the programs run from the package; their help is Czech, none of CLI11's English left
for program in pelikor-cli pelikor-sim; do
  out=$("$root/usr/bin/$program" --version 2>&1) || fail "$program --version failed: $out"
  [ "$out" = "$program $version" ] || fail "$program --version says \"$out\", not \"$program $version\""
  help=$("$root/usr/bin/$program" --help 2>&1) || fail "$program --help failed"
  grep -q "^Použití: $program " <<<"$help" || fail "$program --help has no Czech usage line"
  grep -q 'vypíše tuto nápovědu a skončí' <<<"$help" || fail "$program --help does not word --help in Czech"
  english=$(grep -E 'Usage:|Options:|Print this help|Display program version|\b(TEXT|INT|UINT)\b|[a-z]+ in \[' <<<"$help")
  [ -z "$english" ] || fail "$program --help says in English: $english"
done

# -- the documentation: the user's part of the README, and README.Debian on
# the serial port's group and ModemManager
readme=$(zcat "$root/usr/share/doc/pelikor/README.md.gz" 2>/dev/null)
for heading in '# Pelikor' '## The slot library' '## Using a real device' '## The companion: `pelikor-cli`' '## The simulator'; do
  grep -qxF -- "$heading" <<<"$readme" || fail "README.md.gz lacks \"$heading\""
done
for heading in '## Set-up on a fresh Debian machine' '### Builds, presets and checks' '## Layout'; do
  grep -qxF -- "$heading" <<<"$readme" && fail "README.md.gz holds the developers' \"$heading\""
done
grep -q '<!--' <<<"$readme" && fail "README.md.gz keeps the part markers"
for words in 'adduser $USER dialout' 'ENV{ID_MM_DEVICE_IGNORE}="1"'; do
  grep -qF -- "$words" "$root/usr/share/doc/pelikor/README.Debian" || fail "README.Debian lacks $words"
done

# -- the licence: the copyright file in Debian's machine-readable format, the
# MIT text of LICENSE over every file (the icon's too), and the libraries
# compiled into the programs (CLI11, BSD-3-clause; nlohmann-json, MIT)
copyright=$root/usr/share/doc/pelikor/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format: $(head -n 1 "$copyright")"
grep -qx 'Files: \*' "$copyright" || fail "copyright has no Files: * paragraph"
grep -x 'License: .*' "$copyright" | sort -u | grep -Evqx 'License: (Expat|BSD-3-clause)' &&
  fail "copyright names a licence other than Expat and BSD-3-clause"
for files in 'Files: usr/include/CLI/\*' 'Files: usr/include/nlohmann/\*'; do
  grep -qx "$files" "$copyright" || fail "copyright has no paragraph $files"
done
grep -q 'Redistributions in binary form must reproduce' "$copyright" || fail "copyright lacks the BSD-3-clause text"
grep -qx 'Copyright (c) 2026 Pelikor developers' "$src/LICENSE" || fail "LICENSE lacks the copyright line"
sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //; s/^\.$//' >"$work/licence-text"
sed -n '/^Permission/,$p' "$src/LICENSE" | diff -u - "$work/licence-text" >&2 ||
  fail "copyright's Expat text is not LICENSE's"

# -- hardening, as Debian builds programs: position-independent, full RELRO,
# BIND_NOW, the stack protector, fortified functions, no compiler notes
for program in "${programs[@]}"; do
  exe=$root/usr/bin/$program
  [ -f "$exe" ] || continue
  readelf -hW "$exe" | grep -Eq 'Type: +DYN' || fail "$program is not position-independent"
  readelf -lW "$exe" | grep -q GNU_RELRO || fail "$program has no RELRO segment"
  readelf -dW "$exe" | grep -Eq '\(FLAGS(_1)?\).*\bNOW\b|\(BIND_NOW\)' || fail "$program is not linked with BIND_NOW"
  symbols=$(readelf -sW --dyn-syms "$exe")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
  grep -Eq ' __[a-z_]+_chk(@|$)' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" || fail "$program calls no fortified function"
  readelf -SW "$exe" | grep -q ' \.comment ' && fail "$program keeps its .comment section"
done

# -- .syx files open in pelikor-knihovna: the package's MIME type, in a
# database of its own beside Debian's, names them, and the desktop entry
# takes that type and a file
mkdir -p "$work/xdg/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$root/usr/share/mime/packages/pelikor.xml" "$work/xdg/mime/packages/"
update-mime-database "$work/xdg/mime" >/dev/null 2>&1 || fail "update-mime-database refuses usr/share/mime/packages/pelikor.xml"
printf '\xf0\x43\x10\x4c\x00\x00\x7e\x00\xf7' >"$work/Smyčce.syx"
syx_type=$(XDG_DATA_HOME=$work/xdg XDG_DATA_DIRS=$work/xdg gio info -a standard::content-type "$work/Smyčce.syx" 2>&1 |
           sed -n 's/^ *standard::content-type: //p')
[ "$syx_type" = audio/x-sysex ] || fail "a .syx file is \"$syx_type\", not audio/x-sysex"
for window in "${windows[@]}"; do
  [ "$window" = pelikor-knihovna ] || continue
  desktop=$root/usr/share/applications/$window.desktop
  grep -q '^Exec=pelikor-knihovna %f$' "$desktop" || fail "$window.desktop does not pass the file: $(grep ^Exec= "$desktop")"
  for type in audio/x-sysex application/json; do
    grep '^MimeType=' "$desktop" | tr '=;' '\n\n' | grep -qx "$type" || fail "$window.desktop does not open $type"
  done
done

# -- cpack refuses to pack when dpkg-shlibdeps is missing, rather than
# making a package with the libraries left out of Depends: every program of
# the PATH but that one
mkdir "$work/path"
for dir in /usr/local/bin /usr/bin /bin; do
  for tool in "$dir"/*; do
    name=${tool##*/}
    [ "$name" = dpkg-shlibdeps ] || [ -e "$work/path/$name" ] || ln -s "$tool" "$work/path/$name"
  done
done
if PATH=$work/path "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out-no-shlibdeps" >"$work/cpack-no-shlibdeps.log" 2>&1; then
  fail "cpack made a package without dpkg-shlibdeps"
elif ! grep -q 'dpkg-shlibdeps is missing' "$work/cpack-no-shlibdeps.log"; then
  cat "$work/cpack-no-shlibdeps.log" >&2
  fail "cpack without dpkg-shlibdeps failed without naming it"
fi

# -- lintian, the way Debian judges a package
if ! lintian -I --pedantic --fail-on error,warning,info,pedantic "$deb" >"$work/lintian" 2>&1; then
  cat "$work/lintian" >&2
  fail "lintian -I --pedantic finds something to say"
fi

finish
