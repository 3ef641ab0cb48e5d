#!/bin/sh
# The user's part of README.md: what stands between <!-- user --> and
# <!-- /user --> lines, the parts a blank line apart, gzip -9n as Debian wants
# documentation over 4 kB.
#   user_readme.sh README.md OUTPUT.gz
set -e
sed -n '/^<!-- user -->$/,/^<!-- \/user -->$/p' "$1" |
  sed '/^<!-- user -->$/d; s/^<!-- \/user -->$//' | cat -s | gzip -9 -n >"$2.new"
mv "$2.new" "$2"
