#!/usr/bin/env bash
# Looks at the library window's port box under a virtual display, with a
# scripted port source (PELIKOR_PORT_SCRIPT, a named pipe) standing for
# udev: the list of ports, the adapter in use unplugged during a read, the
# same adapter back under another number and the offer to connect again,
# and the window connected again; in the default palette and in a dark one.
# Not part of the tests; needs xvfb, openbox, xdotool, imagemagick and GTK 3.
#   tests/knihovna/port_screenshots.sh BUILD_DIR OUT_DIR [DISPLAY_NUMBER]
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
out=$(mkdir -p "${2:?folder for the pictures}" && cd "$2" && pwd)
number=${3:-}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -n "$number" ]; then
  Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=":$number"
  sleep 1
else
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
fi
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

shot() { sleep "${2:-0.3}"; import -window root "$out/porty-$1-$palette.png"; echo "$out/porty-$1-$palette.png"; }
by_id=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0
adapter() { echo "plug $1;by-id=$by_id;vendor=FTDI;product=FT232R USB UART;serial=A50285BI;driver=ftdi_sio"; }
sim_on() {
  "$build/bin/pelikor-sim" --link "$1" >/dev/null &
  sim=$!
  pids+=($sim)
  for _ in $(seq 50); do [ -e "$1" ] && break; sleep 0.1; done
}

for palette in light dark; do
  rm -rf "$work/config" "$work/events"
  mkfifo "$work/events"
  exec 4<>"$work/events"
  sim_on "$work/ttyUSB0"
  {
    echo "plug /dev/ttyS0;driver=serial"
    adapter "$work/ttyUSB0"
    echo "plug /dev/ttyUSB1;by-id=/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0;vendor=QinHeng Electronics;product=CH340 serial converter;driver=ch341"
    echo "plug /dev/ttyACM0;vendor=Arduino (www.arduino.cc);product=Arduino Uno;serial=75735353038351F0B1E1;driver=cdc_acm"
  } >&4
  theme=()
  [ "$palette" = dark ] && theme=(env QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark)
  "${theme[@]}" env XDG_CONFIG_HOME="$work/config" PELIKOR_PORT_SCRIPT="$work/events" \
    "$build/bin/pelikor-knihovna" "$work/ttyUSB0" >"$work/app.log" 2>&1 &
  app=$!
  pids+=($app)
  win=$(xdotool search --sync --onlyvisible --name "knihovna slotů" | head -n1)
  xdotool windowactivate --sync "$win"
  sleep 0.5
  # The list, opened from the keyboard.
  shot start 0.3
  xdotool key --window "$win" alt+p F4
  shot seznam 0.8
  xdotool key --window "$win" Escape
  xdotool key --window "$win" ctrl+p
  sleep 1
  xdotool key --window "$win" F5
  sleep 1.5
  # Pulled out during the read: the line hangs up, then udev says so.
  kill "$sim"
  wait "$sim" 2>/dev/null || true
  echo "unplug $work/ttyUSB0" >&4
  shot odpojeno 0.3
  sleep 1
  shot odpojeno-konec 0.3
  # Back in another socket.
  sim_on "$work/ttyUSB2"
  adapter "$work/ttyUSB2" >&4
  shot zpet 0.8
  xdotool key --window "$win" alt+p Tab Tab space
  shot znovu-pripojeno 1.5
  kill "$app" "$sim" 2>/dev/null || true
  wait "$app" "$sim" 2>/dev/null || true
  exec 4>&-
done
