#!/usr/bin/env bash
# Looks at pelikor-knihovna's MIDI menu under a virtual display, against
# pelikor-sim and a JACK server of its own (dummy driver) with a peer program
# on the other end of the ports: the menu with the ports, a send, a capture
# waiting and done, the monitor, and the menu without any MIDI system. Not part of the
# tests; needs xvfb, openbox, xdotool, imagemagick, jackd2, g++ and libjack-jackd2-dev.
#   tests/knihovna/midi_screenshots.sh BUILD_DIR OUT_DIR
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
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

# The peer: the tests' one, sending each hex line it reads, printing what it receives.
cat >"$work/peer.cpp" <<'EOF'
#include <iostream>
#include <sstream>
#include <thread>
#include "tests/midi/midi_peer.h"
int main() {
  pelikor::midi::testing::MidiPeer peer;
  std::thread([&] {
    for (;;)
      if (auto m = peer.Receive(std::chrono::hours(1))) {
        for (auto b : *m) std::cout << std::hex << int(b) << ' ';
        std::cout << std::endl;
      }
  }).detach();
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream in(line);
    std::vector<std::uint8_t> m;
    for (unsigned b; in >> std::hex >> b;) m.push_back(static_cast<std::uint8_t>(b));
    if (!m.empty()) peer.Send(m);
  }
}
EOF
# shellcheck disable=SC2046
g++ -std=c++20 -I"$source" "$work/peer.cpp" -o "$work/peer" $(pkg-config --cflags --libs jack) -pthread

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)

export JACK_DEFAULT_SERVER="pelikor-look-$$" JACK_NO_START_SERVER=1
jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy >"$work/jackd.log" 2>&1 &
jack=$!
pids+=($jack)
for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
mkfifo "$work/to-peer"
"$work/peer" <"$work/to-peer" >"$work/peer.log" 2>&1 &
pids+=($!)
exec 4>"$work/to-peer"
sleep 1

shot() { sleep "${2:-0.3}"; import -window root "$out/midi-$1.png"; echo "$out/midi-$1.png"; }

"$build/bin/pelikor-sim" --link "$work/port" >/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -e "$work/port" ] && break; sleep 0.1; done
"$build/bin/pelikor-knihovna" "$work/port" >"$work/app.log" 2>&1 &
pids+=($!)
win=$(xdotool search --sync --onlyvisible --name "knihovna slotů" | head -n1)
xdotool windowactivate --sync "$win"
sleep 0.5
key() { xdotool key --window "$win" --delay 80 "$@"; }

key ctrl+p
sleep 1
key F5
sleep 14
# The first output, then the first input: each list's first item.
key alt+m
shot menu 0.8
key Return
key alt+m Down Return
shot chosen 0.5
key ctrl+Home Down Down ctrl+m
shot sent 1
key Down Down Down ctrl+shift+m
shot waiting 0.5
echo "90 40 7f" >&4
echo "fe" >&4
echo "f0 43 10 4c 00 00 7e 00 f7" >&4
sleep 1
# Off the row, so that its changed cell shows.
key Down
shot captured 0.5
key alt+m
shot menu-captured 0.8
key Escape Escape
# The monitor: a SysEx cut short and one of 22 bytes noted as a capture would refuse them.
key alt+m m
sleep 1
echo "f0 43 10" >&4
echo "f0 $(printf '01 %.0s' $(seq 20))f7" >&4
echo "f0 7e 7f 06 01 f7" >&4
shot monitor 1
echo "peer received:"
cat "$work/peer.log"

# The JACK server goes away: the menu says there is no MIDI system.
kill "$jack"
wait "$jack" 2>/dev/null || true
sleep 1
key alt+m
shot none 0.8
key Escape Escape ctrl+m
shot none-send 0.5
