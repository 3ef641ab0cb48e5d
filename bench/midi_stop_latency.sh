#!/bin/bash
# How long pelikor-cli takes to end after SIGINT while its MIDI call waits on
# a JACK server that does not answer (stopped with SIGSTOP): midi-ports,
# send and capture, each stopped a moment after it started. Not part of the
# tests; prints the figures.
#
#   bench/midi_stop_latency.sh BUILD_DIR [RUNS] [SERVER_NAME]
set -u
build=${1:?build folder}
runs=${2:-10}
name=${3:-pelikor-bench-stop}
work=$(mktemp -d)
export JACK_DEFAULT_SERVER=$name JACK_NO_START_SERVER=1
"$build/bin/pelikor-sim" --link "$work/link" >/dev/null 2>&1 & sim=$!
jackd --no-realtime --name "$name" -d dummy >"$work/jackd.log" 2>&1 & jackd=$!
trap 'kill -CONT $jackd 2>/dev/null; kill $jackd $sim 2>/dev/null; wait $jackd 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 200); do jack_lsp >/dev/null 2>&1 && break; sleep 0.02; done
kill -STOP $jackd
ms() { date +%s%3N; }
for args in "midi-ports" "--port $work/link send 2 --midi 0" "--port $work/link capture 2 --midi 0 --timeout 2"; do
  worst=0 total=0
  for _ in $(seq "$runs"); do
    # shellcheck disable=SC2086
    "$build/bin/pelikor-cli" $args --midi-system jack >/dev/null 2>&1 & cli=$!
    sleep 0.5  # well inside the MIDI wait, which lasts 5 s unstopped
    start=$(ms); kill -INT $cli; wait $cli; end=$(ms)
    t=$((end - start)); total=$((total + t)); [ $t -gt $worst ] && worst=$t
  done
  echo "$args: SIGINT to exit with the server stopped, over $runs runs: mean $((total / runs)) ms, longest $worst ms"
done
