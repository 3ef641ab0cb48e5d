#!/usr/bin/env bash
# Looks at pelikor-knihovna under a virtual display, driven by keys against
# pelikor-sim, in the default palette and in a dark one (GTK's Adwaita dark
# through Qt's gtk3 theme): at start, during a read, after edits, after a
# write that the device hangs up on; a read, an edit and its write in each
# reply style the simulator has; and a read that loses the device, hung up
# or gone silent. Not part of the tests; needs xvfb, openbox, xdotool,
# imagemagick and GTK 3.
#   tests/knihovna/screenshots.sh BUILD_DIR OUT_DIR [light|dark ...]
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
out=$(mkdir -p "${2:?folder for the pictures}" && cd "$2" && pwd)
shift 2
palettes=("$@")
[ ${#palettes[@]} -gt 0 ] || palettes=(light dark)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Settings, collection and recovery file of the run's own: never the user's,
# and no window restores what the one before it left at its kill.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"

# A display of our own: Xvfb picks a free number and tells it.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

palette=light
shot() { sleep "${2:-0.3}"; import -window root "$out/knihovna-$1-$palette.png"; echo "$out/knihovna-$1-$palette.png"; }

# Starts the simulator (with any of its options) and the library on its port.
start() {
  "$build/bin/pelikor-sim" --link "$work/port" "$@" >/dev/null &
  sim=$!
  pids+=($sim)
  for _ in $(seq 50); do [ -e "$work/port" ] && break; sleep 0.1; done
  if [ "$palette" = dark ]; then
    QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark "$build/bin/pelikor-knihovna" "$work/port" >"$work/app.log" 2>&1 &
  else
    "$build/bin/pelikor-knihovna" "$work/port" >"$work/app.log" 2>&1 &
  fi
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
  rm -rf "$XDG_STATE_HOME"
}
key() { xdotool key --window "$win" --delay 60 "$@"; }
# The table's row of a slot: a header row above each bank's 8.
view_row() { echo $(($1 + $1 / 8 + 1)); }
# Edits the cell at row (0-63) and column (1 Popis, 2 Data) from the top.
edit() {
  key ctrl+Home
  for _ in $(seq "$(view_row "$1")"); do key Down; done
  for _ in $(seq "$2"); do key Right; done
  key F2 ctrl+a
  # Slower than a person types: under load a faster xdotool drops letters.
  xdotool type --window "$win" --delay 80 "$3"
  key Return
}
# Bank 0's header row's middle is 146 pixels down the window (below the
# filter box), and rows are 20 pixels apart; row is a slot (0-63).
row_y() { echo $((146 + 20 * $(view_row "$1"))); }
# Points at the state of row, whose tooltip is the reason of a failure.
hover_state() {
  local width
  width=$(xdotool getwindowgeometry --shell "$win" | sed -n 's/^WIDTH=//p')
  xdotool mousemove --window "$win" $((width - 45)) "$(row_y "$1")"
}

for palette in "${palettes[@]}"; do
  start
  shot start 1
  key ctrl+p
  sleep 1
  key F5
  shot reading 2.5
  sleep 12
  # Drags slot 2 onto position 6 with the mouse (3-5 move up by one).
  xdotool mousemove --window "$win" 300 "$(row_y 2)" mousedown 1
  for y in $(seq $(($(row_y 2) + 5)) 10 "$(row_y 6)"); do xdotool mousemove --window "$win" 300 "$y"; sleep 0.05; done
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
  # takes 1310 commands after the probe; a blank slot's write of 6 cells 47.
  start --hangup-after $((1 + 1310 + 47 + 22))
  key ctrl+p
  sleep 1
  key F5
  sleep 14
  edit 20 1 "Nahoru"
  edit 21 1 "Dolů"
  edit 22 1 "Vlevo"
  key ctrl+Return
  sleep 6
  hover_state 21
  shot failed 1.5
  stop

  # Each reply style: read all, edit a description, write it.
  for style in plain echo packed; do
    start --replies "$style"
    key ctrl+p
    sleep 1
    key F5
    sleep 14
    edit 5 1 "Styl $style"
    shot "$style-edited" 0.5
    key ctrl+Return
    sleep 3
    shot "$style-written" 0.5
    stop
  done

  # The device lost during a read (in slot 1), by a hang-up or by silence.
  for way in hangup silent; do
    start "--$way-after" 40
    key ctrl+p
    sleep 1
    key F5
    sleep 4
    hover_state 1
    shot "lost-$way" 1.5
    stop
  done
done
