#!/usr/bin/env bash
# The bash completion of pelikor-cli, loaded the way bash-completion loads it
# and asked as bash asks it: each case is a command line typed so far and the
# candidates offered at its end.
#   completion_test.sh COMPLETION_FILE
set -uo pipefail
source "$(dirname "$0")/checks.sh"

completion=$1
bash_completion=/usr/share/bash-completion/bash_completion
if [ ! -r "$bash_completion" ]; then
  echo "FAIL: $bash_completion is missing (package bash-completion)" >&2
  exit 1
fi
# shellcheck source=/dev/null
source "$bash_completion"
# shellcheck source=/dev/null
source "$completion"

# Splits the line as bash does for completion (blanks, and "=" as a word of
# its own), calls the completion function, prints the candidates sorted.
candidates() {
  local line=$1
  COMP_LINE=$line
  COMP_POINT=${#line}
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line == *[\ =] ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _pelikor_cli pelikor-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
  local line=$1 want=$2 got
  got=$(candidates "$line")
  [ "$got" = "$want" ] || fail "\"$line\" offers \"$got\", not \"$want\""
}

work=$(mktemp -d "${TMPDIR:-/tmp}/pelikor-completion.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# Subcommands and options, each where it belongs.
expect "pelikor-cli " "backup capture collection compare midi-ports ports probe read restore send undo write"
expect "pelikor-cli --" "--help --port --trace --version"
expect "pelikor-cli --port COM1 re" "read restore"
expect "pelikor-cli --trace --port=COM1 wr" "write"
expect "pelikor-cli --port COM1 write 5 --" "--data --description --full --help --no-undo --no-verify --verify"
expect "pelikor-cli --port COM1 write 5 --description Hall --d" "--data --description"
expect "pelikor-cli --port COM1 backup --" "--help --slots"
expect "pelikor-cli --port COM1 restore a.json --" "--full --help --no-undo --no-verify --slots --verify"
expect "pelikor-cli --port COM1 compare a.json --" "--help --slots"
expect "pelikor-cli --port COM1 co" "collection compare"
expect "pelikor-cli --port COM1 undo --" "--help --no-undo"
expect "pelikor-cli --port COM1 send 5 --" "--help --interval --midi --midi-system"
expect "pelikor-cli --port COM1 capture 5 --" "--help --midi --midi-system --no-undo --request --timeout --to"
expect "pelikor-cli midi-ports --" "--help --midi-system"
expect "pelikor-cli ports --" "--help --json --probe"
expect "pelikor-cli midi-ports --midi-system " "alsa jack"
expect "pelikor-cli --port COM1 capture 5 --midi-system=j" "jack"
# The collection's own commands and theirs options, with or without --collection.
expect "pelikor-cli collection " "add apply-set export find import put save-set sets show"
expect "pelikor-cli collection --" "--collection --help"
expect "pelikor-cli collection --collection x.sqlite s" "save-set sets show"
expect "pelikor-cli collection find --" "--help --tag"
expect "pelikor-cli --port COM1 collection put 3 5 --" "--help --no-undo"
expect "pelikor-cli --port COM1 collection add --" "--help --slots"
expect "pelikor-cli collection --collection x.sqlite export a.syx --" "--help --set --tag"
expect "pelikor-cli collection export a.json --tag " ""
# Values with nothing to offer get nothing, not file names.
expect "pelikor-cli --port COM1 read " ""
expect "pelikor-cli --port COM1 write 5 --data " ""
expect "pelikor-cli --port COM1 send 5 --midi " ""
expect "pelikor-cli --port COM1 capture 5 --midi 0 --timeout " ""
expect "pelikor-cli --port COM1 capture 5 --midi 0 --request F0F7 --to " ""
expect "pelikor-cli --port COM1 send 0-7 --midi 0 --interval " ""
expect "pelikor-cli --port COM1 backup x.json --slots " ""

# Backup files: .json, .syx and folders to look into.
mkdir "$work/files" "$work/files/sub"
touch "$work/files/a.json" "$work/files/b.syx" "$work/files/c.txt"
(
  failures=0
  cd "$work/files" || exit 1
  expect "pelikor-cli --port COM1 backup " "a.json b.syx sub"
  expect "pelikor-cli --port COM1 restore " "a.json b.syx sub"
  expect "pelikor-cli --port COM1 compare " "a.json b.syx sub"
  expect "pelikor-cli --port COM1 undo " "a.json sub"
  expect "pelikor-cli --port=COM1 restore --slots 0-7 a" "a.json"
  touch d.mid e.midi
  expect "pelikor-cli collection import " "a.json b.syx d.mid e.midi sub"
  expect "pelikor-cli collection export " "a.json b.syx sub"
  exit "$failures"
) || failures=$((failures + $?))

# Port names: device paths of the serial ports present, ttySn also as COM(n+1).
mkdir "$work/dev"
touch "$work/dev/"{ttyS0,ttyS1,ttyS10,ttyS01,ttySx,ttyUSB0,ttyACM3,tty0}
mkdir -p "$work/dev/serial/by-id"
touch "$work/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"
got=$(_pelikor_cli_ports "$work/dev" | sed "s|^$work/dev|DEV|" | sort | tr '\n' ' ')
want="COM1 COM11 COM2 DEV/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 DEV/ttyACM3 DEV/ttyS0 DEV/ttyS01 DEV/ttyS1 DEV/ttyS10 DEV/ttySx DEV/ttyUSB0 "
[ "$got" = "$want" ] || fail "ports of a /dev with ttyS0 ttyS1 ttyS10 ttyS01 ttySx ttyUSB0 ttyACM3 tty0 and a by-id name: \"$got\""
[ -z "$(_pelikor_cli_ports "$work/files")" ] || fail "ports offered where there are none"
# --port offers exactly the ports of /dev that match what is typed.
want=$(_pelikor_cli_ports | sort | tr '\n' ' ' | sed 's/ $//')
expect "pelikor-cli --port " "$want"
expect "pelikor-cli --port=" "$want"
want=$(_pelikor_cli_ports | grep '^COM' | sort | tr '\n' ' ' | sed 's/ $//')
expect "pelikor-cli --port CO" "$want"
expect "pelikor-cli --port=CO" "$want"
# So does ports --probe, which takes ports to probe alone.
expect "pelikor-cli ports --probe CO" "$want"

finish
