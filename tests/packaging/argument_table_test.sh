#!/usr/bin/env bash
# The lists kept beside the companion's argument table (cli/arguments.cpp)
# against that table, as the program itself prints it in --help: the bash
# completion offers each command and each of its options, and nothing to
# complete after an option's value where there is nothing to offer; the
# manual page has an entry for each command naming its options; the
# README's command table has a row for each command.
#   argument_table_test.sh PELIKOR_CLI COMPLETION_FILE MAN_PAGE_SCD README
set -uo pipefail
source "$(dirname "$0")/checks.sh"

cli=$1
completion=$2
man_page=$3
readme=$4
# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion
# shellcheck source=/dev/null
source "$completion"

# Options whose values the completion offers (ports, MIDI systems, files).
offered_values="--port --probe --midi-system --collection"
# Said once for every writing command in the page's description, not in each entry.
page_general="--verify"

# The first words of a section ("Příkazy:", "Volby:") of help, up to its blank line.
section() {
  sed -n "/^$2:\$/,/^\$/p" <<<"$1" | sed -n 's/^  \([^ ]\+\).*/\1/p'
}
# The long options of a help text, sorted ("-h,--help" as --help).
options_of() {
  section "$1" Volby | tr ',' '\n' | grep '^--' | sort
}
# The long options that take a value: a type name follows in the name column.
valued_options_of() {
  sed -n '/^Volby:$/,/^$/p' <<<"$1" | cut -c1-34 | sed -n 's/^  \(-h,\)\?\(--[^ ]\+\) \+[^ ].*/\2/p'
}

# As completion_test.sh asks: the candidates at the end of the line, sorted.
candidates() {
  local line=$1
  COMP_LINE=$line
  COMP_POINT=${#line}
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _pelikor_cli pelikor-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

# One command (its words as typed, "collection put"), its help and the
# line the completion is asked at.
check_command() {
  local words=$1 prefix=$2 help opt want got
  help=$("$cli" $words --help) || { fail "pelikor-cli $words --help failed"; return; }
  want=$(options_of "$help")
  got=$(candidates "$prefix$words --")
  [ "$got" = "$want" ] ||
    fail "the completion of \"$words\" offers $(echo $got), the program takes $(echo $want)"
  for opt in $(valued_options_of "$help"); do
    [[ " $offered_values " == *" $opt "* ]] && continue
    got=$(candidates "$prefix$words $opt ")
    [ -z "$got" ] || fail "the completion offers $(echo $got) as the value of $words $opt"
  done
  # The page's entry: the line of its commands' sections that begins with
  # the command in bold; collection's own options stand in its section.
  local entry
  if [ "$words" = collection ]; then
    entry=$(sed -n '/^# SBÍRKA$/,/^# /p' "$man_page")
  else
    entry=$(sed -n '/^# PŘÍKAZY$/,/^# MIDI$/p' "$man_page" | grep -m1 "^\*$words\*\( \|$\)")
  fi
  if [ -z "$entry" ]; then
    fail "$(basename "$man_page") has no entry for $words"
  else
    for opt in $want; do
      [ "$opt" = --help ] && continue
      [[ " $page_general " == *" $opt "* ]] && continue
      grep -qF -- "*$opt*" <<<"$entry" || fail "$(basename "$man_page"): the entry of $words does not name $opt"
    done
  fi
}

work=$(mktemp -d "${TMPDIR:-/tmp}/pelikor-argument-table.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
# Files to offer, so that a value completed as a file name shows.
cd "$work" || exit 1
touch a.json b.syx c.sqlite d.mid

top=$("$cli" --help) || fail "pelikor-cli --help failed"
commands=$(section "$top" Příkazy | sort)
[ -n "$commands" ] || fail "pelikor-cli --help lists no commands"
[ "$(candidates "pelikor-cli ")" = "$commands" ] ||
  fail "the completion offers the commands $(candidates "pelikor-cli " | tr '\n' ' '), the program has $(echo $commands)"
[ "$(candidates "pelikor-cli --")" = "$(options_of "$top")" ] ||
  fail "the completion offers the options $(candidates "pelikor-cli --" | tr '\n' ' '), the program takes $(options_of "$top" | tr '\n' ' ')"

for command in $commands; do
  check_command "$command" "pelikor-cli --port COM1 "
  grep -q "^| \`$command[\` ]" "$readme" || fail "README.md's command table has no row for $command"
done

coll_help=$("$cli" collection --help)
subs=$(section "$coll_help" Příkazy | sort)
[ -n "$subs" ] || fail "pelikor-cli collection --help lists no commands"
[ "$(candidates "pelikor-cli collection ")" = "$subs" ] ||
  fail "the completion offers the collection commands $(candidates "pelikor-cli collection " | tr '\n' ' '), the program has $(echo $subs)"
for sub in $subs; do
  check_command "collection $sub" "pelikor-cli --port COM1 "
done

finish
