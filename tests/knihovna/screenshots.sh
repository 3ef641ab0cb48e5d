#!/usr/bin/env bash
# Looks at pelikor-knihovna under a virtual display, driven by keys against
# pelikor-sim: at start, during a read, after an edit, and after a write that
# the device hangs up on. Not part of the tests; needs xvfb, openbox, xdotool
# and imagemagick.
#   tests/knihovna/screenshots.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
out=$(mkdir -p "${2:?folder for the pictures}" && cd "$2" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and tells it.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

shot() { sleep "${2:-0.3}"; import -window root "$out/knihovna-$1.png"; echo "$out/knihovna-$1.png"; }

# Starts the simulator (with any fault options) and the library on its port.
start() {
  "$build/bin/pelikor-sim" --link "$work/port" "$@" >/dev/null &
  sim=$!
  pids+=($sim)
  for _ in $(seq 50); do [ -e "$work/port" ] && break; sleep 0.1; done
  "$build/bin/pelikor-knihovna" "$work/port" >"$work/app.log" 2>&1 &
  app=$!
  pids+=($app)
  win=$(xdotool search --sync --onlyvisible --name "knihovna slotů" | head -n1)
  xdotool windowactivate --sync "$win"
  sleep 0.5
}
stop() {
  kill "$app" "$sim" 2>/dev/null || true
  wait "$app" "$sim" 2>/dev/null || true
  rm -f "$work/port"
}
key() { xdotool key --window "$win" --delay 60 "$@"; }
# Edits the cell at row (0-63) and column (1 Popis, 2 Data) from the top.
edit() {
  key ctrl+Home
  for _ in $(seq "$1"); do key Down; done
  for _ in $(seq "$2"); do key Right; done
  key F2 ctrl+a
  xdotool type --window "$win" --delay 40 "$3"
  key Return
}

start
shot start 1
key ctrl+p
sleep 1
key F5
shot reading 2.5
sleep 11
# Drags slot 2 onto position 6 with the mouse (3-5 move up by one).
xdotool mousemove --window "$win" 300 $((118 + 20 * 2)) mousedown 1
for y in $(seq $((118 + 20 * 2 + 5)) 10 $((118 + 20 * 6))); do xdotool mousemove --window "$win" 300 "$y"; sleep 0.05; done
xdotool mouseup 1
sleep 0.5
edit 5 1 "Smyčka ř"
edit 9 2 "F0 7E 7F 09 02 F7"
edit 4 2 "F0 4"   # refused: an unpaired digit, Enter keeps it open
shot edited 0.5
key Escape
key ctrl+Return
sleep 8
shot written 0.5
# Qt's own file dialog, in Czech.
key ctrl+o
shot dialog 1
xdotool key Escape
stop

# The device hangs up in the second slot's write. The read of all slots
# takes 1246 commands after the probe; a blank slot's write of 6 cells 45.
start --hangup-after $((1 + 1246 + 45 + 22))
key ctrl+p
sleep 1
key F5
sleep 13
edit 20 1 "Nahoru"
edit 21 1 "Dolů"
edit 22 1 "Vlevo"
key ctrl+Return
sleep 6
# The reason is the tooltip of the failed row's state.
# Row 0's middle is 118 pixels down the window, and rows are 20 pixels apart.
width=$(xdotool getwindowgeometry --shell "$win" | sed -n 's/^WIDTH=//p')
xdotool mousemove --window "$win" $((width - 45)) $((118 + 20 * 21))
shot failed 1.5
stop
