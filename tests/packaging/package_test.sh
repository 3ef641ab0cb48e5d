#!/usr/bin/env bash
# Builds the Debian package from this build tree, unpacks it beside it and
# checks what an `apt install` would give: the files and where they go, the
# control fields, the desktop entries and metainfo (with their validators),
# the manual pages (rendered with warnings on), the programs themselves, and
# lintian's verdict. Nothing is installed into the system.
#   package_test.sh CPACK BUILD_DIR VERSION "PROGRAMS" "WINDOW_PROGRAMS"
set -uo pipefail
source "$(dirname "$0")/checks.sh"

cpack=$1 build=$2 version=$3
read -ra programs <<<"$4"
read -ra windows <<<"$5"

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
depends=$(field Depends | tr -d ' ' | tr ',' '\n' | sed 's/(.*//')
needed=(libc6 libstdc++6)
[ ${#windows[@]} -gt 0 ] && needed+=(libqt6widgets6 qt6-qpa-plugins fonts-wine qt6-translations-l10n)
for dep in "${needed[@]}"; do
  grep -qx -- "$dep" <<<"$depends" || fail "Depends lacks $dep: $(field Depends)"
done

# -- the files, and nothing else
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
expected=(usr/share/bash-completion/completions/pelikor-cli
          usr/share/doc/pelikor/copyright usr/share/doc/pelikor/changelog.gz
          usr/share/icons/hicolor/scalable/apps/pelikor.svg)
for size in 48 64 128 256; do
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
for size in 48 64 128 256; do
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

# -- the programs run from the package
for program in pelikor-cli pelikor-sim; do
  out=$("$root/usr/bin/$program" --version 2>&1) || fail "$program --version failed: $out"
  [ "$out" = "$program $version" ] || fail "$program --version says \"$out\", not \"$program $version\""
done

# -- lintian, the way Debian judges a package
if ! lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1; then
  cat "$work/lintian" >&2
  fail "lintian finds errors or warnings"
fi

finish
