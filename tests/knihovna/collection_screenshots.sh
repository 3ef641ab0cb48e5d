#!/usr/bin/env bash
# Looks at the Sbírka panel of pelikor-knihovna under a virtual display, in
# the default palette and in a dark one (GTK's Adwaita dark through Qt's gtk3
# theme): Sbírka → Importovat… (Ctrl+I) with a folder of .syx files typed
# into its chooser, the import under way and its summary, the list after
# the companion imported more into the same file, and a search found in the
# meaning text. Not part of the tests; needs xvfb, openbox, xdotool,
# imagemagick, sqlite3, python3 and GTK 3.
#   tests/knihovna/collection_screenshots.sh BUILD_DIR OUT_DIR [light|dark ...]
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

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# A folder of files as a musician keeps them: makers' folders, a bank of
# many small files, a broken one, a note.
syx() { mkdir -p "$(dirname "$1")"; printf "$2" >"$1"; }
banks="$work/Banky"
syx "$banks/Roland/JV/pady.syx" '\xF0\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7\xF0\x41\x10\x01\xF7'
syx "$banks/Roland/gm.syx" '\xF0\x7E\x7F\x09\x01\xF7'
syx "$banks/Yamaha/reverb.syx" '\xF0\x43\x10\x4C\x00\x00\x7E\x00\xF7'
syx "$banks/vadny.syx" '\xF0\x43\x10'
echo "poznámky" >"$banks/poznamky.txt"
# An archive large enough to watch its import go.
python3 - "$banks/Archiv" <<'PY'
import os, sys
for i in range(40000):
    folder = os.path.join(sys.argv[1], str(i % 20))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "z%05d.syx" % i), "wb") as f:
        f.write(bytes([0xF0, 0x7D, (i >> 14) & 0x7F, (i >> 7) & 0x7F, i & 0x7F, 0xF7]))
PY
more="$work/Dalsi"
syx "$more/korg.syx" '\xF0\x42\x30\x00\xF7'
syx "$more/volume.syx" '\xF0\x7F\x7F\x04\x01\x00\x50\xF7'

for palette in "${palettes[@]}"; do
  export XDG_CONFIG_HOME="$work/$palette/config" XDG_DATA_HOME="$work/$palette/data" XDG_STATE_HOME="$work/$palette/state"
  shot() { sleep "${2:-0.5}"; import -window root "$out/sbirka-$1-$palette.png"; echo "$out/sbirka-$1-$palette.png"; }
  "$build/bin/pelikor-sim" --link "$work/port" >/dev/null &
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
  xdotool windowsize "$win" 1380 860
  sleep 1
  xdotool key alt+b
  shot menu
  xdotool key Escape
  xdotool key ctrl+i
  chooser=$(xdotool search --sync --onlyvisible --name "Importovat do sbírky" | head -n1)
  xdotool windowactivate --sync "$chooser"
  xdotool type --delay 5 "$banks"
  shot chooser
  xdotool key Return
  shot importing 0.4
  sleep 1.5
  shot importing-later 0
  # Until the panel's progress row is gone: the summary stays.
  for _ in $(seq 600); do
    [ "$(sqlite3 "$XDG_DATA_HOME/pelikor/sbirka.sqlite" 'SELECT count(*) FROM message' 2>/dev/null)" -ge 40004 ] 2>/dev/null && break
    sleep 0.1
  done
  shot summary 2
  # Another program imports into the same file: the list follows.
  "$build/bin/pelikor-cli" collection --collection "$XDG_DATA_HOME/pelikor/sbirka.sqlite" import "$more" >/dev/null
  shot companion 1.5
  # Searched in the meaning text: no name, tag or byte says Master Volume.
  xdotool key ctrl+shift+f
  xdotool type --delay 20 "MASTER"
  shot meaning 1
  kill "$app" "$sim" 2>/dev/null || true
  wait "$app" "$sim" 2>/dev/null || true
  rm -f "$work/port"
done
