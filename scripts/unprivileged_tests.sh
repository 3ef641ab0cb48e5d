#!/usr/bin/env bash
# Runs the integration and companion tests of a build (the companion's MIDI
# tests too, where jackd is there) once more as the unprivileged user nobody, so that a fault root's rights hide (a port or
# file root may open and others may not) fails too. Run it as root:
#   scripts/unprivileged_tests.sh BUILD_DIR [JOBS]
# The build tree may lie where nobody cannot read it (a clone under /root):
# the test programs and the programs they start are copied into a fresh
# folder that nobody can read, and the tests find the copies through
# PELIKOR_SIM, PELIKOR_CLI and PELIKOR_CLI_UNPACED. A build made with PELIKOR_WINDOWS_BUILD runs
# its Wine test this way too, with the Windows programs copied
# (PELIKOR_WINDOWS_BIN). Exits non-zero if any test fails.
set -euo pipefail
build=$1
jobs=${2:-$(nproc)}
user=nobody
group=$(id -gn "$user")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/bin"
suites=(integration_tests cli_tests companion_tests collection_tests)
# Built only where jackd was found; they start JACK servers of nobody's own.
[ -x "$build/bin/cli_midi_tests" ] && suites+=(cli_midi_tests)
for program in "${suites[@]}" pelikor-sim pelikor-cli pelikor-cli-unpaced; do
  cp "$build/bin/$program" "$work/bin/"
done
wine=
if [ -x "$build/bin/wine_tests" ]; then
  windows_bin=$(sed -n 's/^PELIKOR_WINDOWS_BUILD:[A-Z]*=//p' "$build/CMakeCache.txt")/bin
  cp "$build/bin/wine_tests" "$work/bin/"
  mkdir "$work/windows"
  cp "$windows_bin"/*.exe "$work/windows/"
  wine=wine_tests
fi
# nobody's home, temporary folder and ctest's own records.
install -d -o "$user" -g "$group" "$work/home" "$work/tmp" "$work/tests"

# One ctest entry per test, as the build tree's test list has them.
testfile="$work/tests/CTestTestfile.cmake"
for program in "${suites[@]}"; do
  # JACK servers take turns, as in the build tree's test list, and begin
  # first, as the longest chain.
  lock=
  [ "$program" = cli_midi_tests ] && lock=" RESOURCE_LOCK jackd COST 100"
  suite=
  while IFS= read -r line; do
    line=${line%%#*}
    if [[ $line != " "* ]]; then
      suite=${line//[[:space:]]/}
    else
      name=$suite${line//[[:space:]]/}
      printf 'add_test([=[%s]=] [=[%s]=] [=[--gtest_filter=%s]=])\n' "$name" "$work/bin/$program" "$name"
      printf 'set_tests_properties([=[%s]=] PROPERTIES TIMEOUT 120%s)\n' "$name" "$lock"
    fi
  done < <("$work/bin/$program" --gtest_list_tests | grep -v '^Running main()')
done > "$testfile"
# The Wine test is one entry: its prefix is made once for all its tests. The
# longest entry, begun first.
if [ -n "$wine" ]; then
  printf 'add_test([=[wine_tests]=] [=[%s]=])\n' "$work/bin/wine_tests"
  printf 'set_tests_properties([=[wine_tests]=] PROPERTIES TIMEOUT 900 COST 200)\n'
fi >> "$testfile"
chown "$user:$group" "$testfile"

echo "$(grep -c '^add_test' "$testfile") tests as $user in $work"
cd "$work"
setpriv --reuid="$user" --regid="$group" --clear-groups \
  env HOME="$work/home" TMPDIR="$work/tmp" \
      PELIKOR_SIM="$work/bin/pelikor-sim" PELIKOR_CLI="$work/bin/pelikor-cli" \
      PELIKOR_CLI_UNPACED="$work/bin/pelikor-cli-unpaced" PELIKOR_WINDOWS_BIN="$work/windows" \
  ctest --test-dir "$work/tests" -j "$jobs" --output-on-failure
