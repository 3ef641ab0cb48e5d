#!/usr/bin/env bash
# The packaging data as the source and the build hold it, for every program
# including the ones not built yet: desktop entries and metainfo pass their
# validators and agree with each other and with the version, every manual page
# renders without warnings, the icons are the PNGs of the current SVG.
#   metadata_test.sh SOURCE_DIR BUILD_DIR VERSION RELEASE_DATE
set -uo pipefail
source "$(dirname "$0")/checks.sh"

src=$1 build=$2 version=$3 release_date=$4
packaging=$src/packaging

for desktop in "$packaging"/*.desktop; do
  validates_silently "desktop entry" desktop-file-validate "$desktop"
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ "$(basename "$desktop" .desktop)" = "$program" ] || fail "$desktop starts $program, not the program it is named after"
  [ -f "$src/doc/man/$program.1.scd" ] || fail "$desktop: $program has no manual page"
  [ "$(sed -n 's/^Icon=//p' "$desktop")" = pelikor ] || fail "$desktop does not show the pelikor icon"
  # English by default, as the metainfo, and Czech for a Czech desktop.
  for key in Name Comment GenericName; do
    grep -q "^$key=" "$desktop" && grep -q "^$key\[cs\]=" "$desktop" || fail "$desktop lacks $key or $key[cs]"
  done
  grep -q '^Comment=.*[ěščřžýáíéůú]' "$desktop" && fail "$desktop: the default Comment is not English"
done

metainfos=("$build"/packaging/*.metainfo.xml)
[ ${#metainfos[@]} -eq "$(ls "$packaging"/*.desktop | wc -l)" ] || fail "not one metainfo file for each desktop entry"
for metainfo in "${metainfos[@]}"; do
  validates "metainfo" appstreamcli validate --no-net "$metainfo"
  id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
  [ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "$metainfo is not named after its id $id"
  [ "$(metainfo_release "$metainfo")" = "$version" ] || fail "$metainfo: release $(metainfo_release "$metainfo"), not $version"
  grep -q "<release version=\"$version\" date=\"$release_date\"" "$metainfo" || fail "$metainfo: release not dated $release_date"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [ -f "$packaging/$launchable" ] || fail "$metainfo launches $launchable, which is not in packaging/"
  for licence in project_license metadata_license; do
    grep -q "<$licence>MIT</$licence>" "$metainfo" || fail "$metainfo: $licence is not MIT"
  done
done

for scd in "$src"/doc/man/*.1.scd; do
  name=$(basename "$scd" .1.scd)
  page=$build/doc/man/$name.1
  if [ ! -f "$page" ] || [ ! -f "$page.gz" ]; then
    fail "$name.1 was not built"
    continue
  fi
  man_page_renders "$page"
  man_page_names "$page.gz" "$name"
  grep -q "Pelikor $version" "$page" || fail "$page does not carry version $version"
  # The pages are Czech: groff's English hyphenation splits their words wrongly.
  LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | grep -q '‐$' && fail "$page hyphenates words"
done
# What a script writer looks up: the accepted --verify, the size limit of a
# backup file, and the exit code of a stop by signal.
cli_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$build/doc/man/pelikor-cli.1" 2>/dev/null | col -b)
for words in '--verify' '1 MiB' 'SIGTERM, SIGHUP'; do
  grep -qF -- "$words" <<<"$cli_page" || fail "pelikor-cli.1 does not mention $words"
done

for size in 16 22 24 32 48 64 128 256; do
  png_is "$packaging/icons/pelikor-$size.png" "$size"
done
(cd "$packaging/icons" && sha256sum --quiet -c pngs-from.sha256) ||
  fail "the PNG icons were made from another pelikor.svg: cmake --build BUILD --target icons"

changelog=$packaging/changelog
[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$version" ] || fail "$changelog: the newest entry is not $version"
[ "$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)" = "$release_date" ] ||
  fail "$changelog: the newest entry is not dated $release_date"

finish
