#!/usr/bin/env bash
# Looks at the slot table's banks and the device beside it under a virtual
# display, driven by keys and the mouse against pelikor-sim, in the default
# palette and a dark one: the bank headers after a read, a changed cell's
# device tooltip and column, a bank written (Ctrl+Shift+Return), a cell
# compared with a file (three values), put back by Vrátit podle zařízení
# (Ctrl+R), a bank collapsed, and a bank read (Ctrl+F5) in each reply
# style. Not part of the tests; needs xvfb, openbox, xdotool, imagemagick
# and GTK 3.
#   tests/knihovna/bank_screenshots.sh BUILD_DIR OUT_DIR [light|dark ...]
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
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# The file a slot is compared with: slot 0's message F0 02 F7, slot 1's as the simulator holds it.
printf '\xf0\x02\xf7\xf0\x7e\x7f\x09\x01\xf7' >"$work/jiny.syx"

palette=light
shot() { sleep "${2:-0.3}"; import -window root "$out/banks-$1-$palette.png"; echo "$out/banks-$1-$palette.png"; }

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
  xdotool windowmove "$win" 0 0
  sleep 0.5
}
stop() {
  kill "$app" "$sim" 2>/dev/null || true
  wait "$app" "$sim" 2>/dev/null || true
  rm -f "$work/port"
  rm -rf "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
}
key() { xdotool key --window "$win" --delay 60 "$@"; }
# The table's row of a slot: a header row above each bank's 8.
view_row() { echo $(($1 + $1 / 8 + 1)); }
# Row 0 (bank 0's header) is 149 pixels down the screen, rows 20 apart.
row_y() { echo $((149 + 20 * $1)); }
# Makes the slot's cell current (column 1 Popis, 2 Data) from the top.
go() {
  key ctrl+Home
  for _ in $(seq "$(view_row "$1")"); do key Down; done
  for _ in $(seq "$2"); do key Right; done
}
edit() {
  go "$1" "$2"
  key F2 ctrl+a
  xdotool type --window "$win" --delay 80 "$3"
  key Return
}
# Rests the mouse on the slot's cell at x, arriving by a short move, as a
# tooltip needs motion over the cell itself.
hover() {
  local y
  y=$(row_y "$(view_row "$1")")
  xdotool mousemove $(($2 - 5)) $((y - 1))
  sleep 0.3
  xdotool mousemove "$2" "$y"
}

for palette in "${palettes[@]}"; do
  start
  key ctrl+p
  sleep 1
  key F5
  sleep 16
  shot read 0.5
  edit 26 1 "Nový popis"
  edit 26 2 "F0 43 10 4C F7"
  edit 1 2 "F0 01 F7"
  edit 0 2 "F0 01 F7"
  # The table is at its top again: the data of slot 0 and its tooltip.
  hover 0 280
  shot device-tip 1.5
  go 26 1
  key ctrl+shift+Return
  sleep 6
  shot bank-written 0.5
  go 0 2
  # Soubor → Porovnat se souborem…, the file's name typed over what is there.
  key alt+s
  key p
  sleep 1
  # The dialog came up while p was down: its release went elsewhere.
  xdotool keyup p
  xdotool key ctrl+a BackSpace
  xdotool type --delay 80 "$work/jiny.syx"
  xdotool key Return
  sleep 1
  # Active again after the dialog, and the mouse away and back, so that the tooltip comes anew.
  xdotool windowactivate --sync "$win"
  xdotool mousemove 900 700
  sleep 0.5
  hover 0 280
  shot three-way 1.5
  go 1 2
  key ctrl+r
  xdotool mousemove 900 700
  shot reverted 0.5
  # Bank 1's header, collapsed.
  xdotool mousemove 200 "$(row_y 9)" click 1
  key Left
  shot collapsed 0.5
  stop

  for style in plain echo packed; do
    start --replies "$style"
    key ctrl+p
    sleep 1
    go 20 1
    key ctrl+F5
    sleep 3
    shot "$style-bank-read" 0.3
    stop
  done
done
