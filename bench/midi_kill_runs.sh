#!/bin/bash
# Runs `pelikor-cli send` against a JACK server (dummy driver) that is killed
# (SIGKILL) at a random moment within 0.8 s of the start, and counts the runs
# that said "odeslána" although the receiving JACK client never got the
# message. Not part of the tests; prints the figures.
#
#   bench/midi_kill_runs.sh BUILD_DIR [RUNS] [SERVER_NAME]
#
# One server name for every run: a killed server leaves its entry in JACK's
# registry of at most 8 servers, and only a server of the same name reclaims it.
set -u
build=${1:?build folder}
runs=${2:-50}
name=${3:-pelikor-bench-kill}
work=$(mktemp -d)
trap 'kill $sim 2>/dev/null; rm -rf "$work"' EXIT
"$build/bin/pelikor-sim" --link "$work/link" >/dev/null 2>&1 & sim=$!
for _ in $(seq 100); do [ -e "$work/link" ] && break; sleep 0.05; done
export JACK_DEFAULT_SERVER=$name JACK_NO_START_SERVER=1
said=0 received=0 false_sent=0 failed=0 other=0
for i in $(seq "$runs"); do
  jackd --no-realtime --name "$name" -d dummy >"$work/jackd.log" 2>&1 & jackd=$!
  up=0
  for _ in $(seq 200); do jack_lsp >/dev/null 2>&1 && { up=1; break; }; sleep 0.02; done
  [ $up = 1 ] || { echo "run $i: jackd did not come up"; kill -9 $jackd; wait $jackd 2>/dev/null; continue; }
  stdbuf -oL jack_midi_dump >"$work/dump" 2>/dev/null & dump=$!
  for _ in $(seq 200); do jack_lsp 2>/dev/null | grep -q "midi-monitor:input" && break; sleep 0.02; done
  port=$(jack_lsp 2>/dev/null | grep "midi-monitor:input" | head -1)
  delay=$(awk -v s="$RANDOM$i" 'BEGIN { srand(s); printf "%.3f", rand() * 0.8 }')
  ( sleep "$delay"; kill -9 $jackd 2>/dev/null ) & killer=$!
  out=$(timeout 30 "$build/bin/pelikor-cli" --port "$work/link" send 2 --midi "$port" --midi-system jack 2>"$work/err")
  rc=$?
  wait $killer; wait $jackd 2>/dev/null
  sleep 0.1; kill $dump 2>/dev/null; wait $dump 2>/dev/null
  got=0; grep -qi "f0" "$work/dump" && got=1
  if [[ $out == *odeslána* ]]; then
    said=$((said + 1))
    [ $got = 1 ] && received=$((received + 1)) || false_sent=$((false_sent + 1))
  elif [ $rc = 1 ]; then failed=$((failed + 1))
  else other=$((other + 1)); echo "run $i: exit $rc: $(tail -1 "$work/err")"
  fi
  echo "run $i (kill after ${delay}s): exit $rc: $(grep -v "^$" "$work/err" | tail -1)"
done
echo "runs: $runs; said sent: $said (received: $received, not received: $false_sent); exit 1 with a reason: $failed; other: $other"
