#!/usr/bin/env bash
# The layering check against small trees made here, with the project's own
# table: a clean tree passes, and each planted fault fails and is named with
# its file and line.
#   check_layers_test.sh CHECKER TABLE WORK_DIR
set -euo pipefail
checker=$1
table=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$3
failures=0

# check NAME EXPECTED_STATUS FILE=CONTENT... -- LINE_THE_OUTPUT_MUST_HOLD...
# CONTENT takes \n for new lines. A failing case names its count of faults
# too, so that no include is flagged that should not be.
check() {
  local name=$1 expected=$2
  shift 2
  local tree=$work/$name
  rm -rf "$tree"
  while [ "$1" != -- ]; do
    mkdir -p "$(dirname "$tree/${1%%=*}")"
    printf '%b' "${1#*=}" > "$tree/${1%%=*}"
    shift
  done
  shift
  local output status=0
  output=$("$checker" "$tree" "$table" 2>&1) || status=$?
  local fault=
  [ "$status" -eq "$expected" ] || fault="exit status $status, expected $expected"
  local wanted
  for wanted in "$@"; do
    grep -qxF -- "$wanted" <<<"$output" || fault+="${fault:+; }no line \"$wanted\""
  done
  if [ -n "$fault" ]; then
    printf '%s: %s. The checker said:\n%s\n' "$name" "$fault" "$output"
    failures=$((failures + 1))
  fi
}

# Every layer on its allowed includes, the shapes an include takes, and what
# the check must leave alone: a build tree, a folder without sources, system
# headers, a commented-out include.
check clean 0 \
  'core/text.h=#pragma once\n#include <string>\n#include "core/result.h"\n' \
  'core/version.h.in=#include <string_view>\n' \
  'device/port.cpp=#include "device/port.h"\n#  include  "core/text.h"\n' \
  'slots/slot.cpp=#include "device/port.h"\n#include "../device/port.h"\n#include "./slot.h"\n' \
  'midi/backend/rt.cpp=#include "midi/midi.h"\n#include <rtmidi/RtMidi.h>\n' \
  'backup/file.cpp=#include "midi/sysex.h"\n#include "slots/slot.h"\n' \
  'wording/texts.cpp=#include "backup/file.h"\n' \
  'flows/connect.cpp=#include "wording/texts.h"\n#include "slots/slot.h"\n' \
  'start/font.cpp=#include "wording/texts.h"\n#include <QtWidgets/QApplication>\n' \
  'sim/model.cpp=#include "slots/slot.h"\n' \
  'cli/main.cpp=#include "backup/file.h"\n#include "wording/texts.h"\n' \
  'knihovna/window.cpp=#include "start/font.h"\n#include "midi/midi.h"\n' \
  'app/tform1.cpp=#include "flows/connect.h"\n#include "start/font.h"\n// #include "knihovna/window.h"\n' \
  'tests/window_test.cpp=#include "app/tform1.h"\n#include "knihovna/window.h"\n#include "cli/main.h"\n' \
  'bench/bench.cpp=#include "sim/model.h"\n#include "cli/main.h"\n' \
  'build-x/CMakeCache.txt=' \
  'build-x/app/moc_tform1.cpp=#include "knihovna/window.h"\n' \
  'packaging/notes.txt=#include "app/tform1.h"\n' \
  -- 'layering: 14 source folders, every include allowed'

# A layer that includes one above it, in either include shape, at any depth,
# and through a path relative to the including file.
check upward 1 \
  'core/text.h=#pragma once\n\n#include "core/result.h"\n#include "device/port.h"\n' \
  'device/port.cpp=#include "device/port.h"\n#include <slots/slot.h>\n' \
  'midi/backend/rt.cpp=// MIDI\n  #  include "backup/file.h"\n#include "../../slots/slot.h"\n' \
  'slots/slot.cpp=#include "../cli/main.h"\n#include "./slot.h"\n#include "../device/port.h"\n' \
  -- 'core/text.h:4: core may not include device' \
     'device/port.cpp:2: device may not include slots' \
     'midi/backend/rt.cpp:2: midi may not include backup' \
     'midi/backend/rt.cpp:3: midi may not include slots' \
     'slots/slot.cpp:1: slots may not include cli' \
     "5 layering fault(s); the allowed includes are in $table"

# Sibling programs, and layers that stand beside one another.
check siblings 1 \
  'app/tform1.cpp=#include "knihovna/window.h"\n#include "cli/main.h"\n' \
  'cli/main.cpp=#include "knihovna/window.h"\n#include "app/tform1.h"\n#include "sim/model.h"\n' \
  'sim/model.cpp=#include "cli/main.h"\n' \
  'flows/connect.cpp=#include "midi/midi.h"\n#include "start/font.h"\n' \
  'start/font.cpp=#include "flows/connect.h"\n' \
  'midi/midi.cpp=#include "device/port.h"\n' \
  -- 'app/tform1.cpp:1: app may not include knihovna' \
     'app/tform1.cpp:2: app may not include cli' \
     'cli/main.cpp:1: cli may not include knihovna' \
     'cli/main.cpp:2: cli may not include app' \
     'cli/main.cpp:3: cli may not include sim' \
     'sim/model.cpp:1: sim may not include cli' \
     'flows/connect.cpp:1: flows may not include midi' \
     'flows/connect.cpp:2: flows may not include start' \
     'start/font.cpp:1: start may not include flows' \
     'midi/midi.cpp:1: midi may not include device' \
     "10 layering fault(s); the allowed includes are in $table"

# A folder the table does not know fails, and so does an include of it.
check unknown_folder 1 \
  'core/text.h=#pragma once\n' \
  'plugins/plugin.cpp=#include "core/text.h"\n' \
  'slots/slot.cpp=#include "core/text.h"\n#include "plugins/plugin.h"\n' \
  -- "plugins/: a source folder the layering table does not list; add it to $table with the folders it may include" \
     'slots/slot.cpp:2: slots may not include plugins' \
     "2 layering fault(s); the allowed includes are in $table"

if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) of the layering check failed" >&2
  exit 1
fi
echo "the layering check passes a clean tree and names every planted fault"
