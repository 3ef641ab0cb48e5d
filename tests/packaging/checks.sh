# Shared by the packaging tests: failures are collected, so that one run names
# every fault; finish() turns them into the exit status.

failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs a validator; a non-zero status is a failure, and its report is shown.
validates() {
  local what=$1 out
  shift
  out=$("$@" 2>&1) && return 0
  fail "$what: $*"
  printf '%s\n' "$out" >&2
}

# Runs a validator that says nothing about a good file: any word from it,
# even a hint, is a failure.
validates_silently() {
  local what=$1 out
  shift
  if ! out=$("$@" 2>&1) || [ -n "$out" ]; then
    fail "$what: $*"
    printf '%s\n' "$out" >&2
  fi
  return 0
}

# A manual page renders with groff's warnings on, as lintian renders it, and
# says nothing on stderr; its NAME line starts with the page's name.
man_page_renders() {
  local page=$1 err
  err=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
    fail "man -l $page failed"
  [ -z "$err" ] && return 0
  fail "$page renders with warnings:"
  printf '%s\n' "$err" >&2
}

man_page_names() {
  local page=$1 name=$2 text
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | col -b)
  grep -Eq "^ +$name - " <<<"$text" || fail "$page: its NAME section does not start with \"$name - \""
}

# The options (--x) a program's --help lists all appear in its page, and its
# subcommands each head an entry of the page.
man_page_documents_help() {
  local page=$1
  shift
  local help text word
  help=$("$@" --help 2>&1) || true
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null | col -b)
  for word in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qE -- "(^|[^a-z-])$word([^a-z-]|\$)" <<<"$text" || fail "$page does not document $word, which $* --help lists"
  done
  for word in $(sed -n '/^Subcommands:/,/^$/p' <<<"$help" | awk 'NR > 1 && NF { print $1 }'); do
    grep -qE -- "^ +$word( |\$)" <<<"$text" || fail "$page has no entry for $word, which $* --help lists"
  done
}

# A PNG has the given width and height.
png_is() {
  local file=$1 size=$2
  file -b "$file" | grep -q "^PNG image data, $size x $size," || fail "$file is not a $size x $size PNG: $(file -b "$file")"
}

# The version of the release entry of a metainfo file.
metainfo_release() {
  sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$1" | head -n 1
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
