#!/usr/bin/env bash
# Fails when a source folder includes a folder its line of the table does not
# list (one above it, or a sibling program), and when a top-level folder with
# C++ sources is missing from the table. Every target has the source root on
# its include path, so nothing else stops such an include.
#   check_layers.sh SOURCE_ROOT TABLE
# Prints each fault as "file:line: X may not include Y".
set -euo pipefail
root=$1
table=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
cd "$root"

declare -A allowed=()
while IFS= read -r line || [ -n "$line" ]; do
  line=${line%%#*}
  if [[ $line =~ ^[[:space:]]*([A-Za-z0-9_.-]+)[[:space:]]*:(.*)$ ]]; then
    names=${BASH_REMATCH[2]}
    allowed[${BASH_REMATCH[1]}]+=" ${names//$'\t'/ } "
  fi
done < "$table"

sources=(--include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.cxx' --include='*.h.in')
faults=0
folders=()
for dir in */; do
  folder=${dir%/}
  # A build tree (build/, build-sanitize/, ...) holds generated sources.
  [ -e "$folder/CMakeCache.txt" ] || [ "$folder" = CMakeFiles ] && continue
  # Folders without C++ sources (cmake/, doc/, packaging/, ...) are no layer.
  grep -rlq "${sources[@]}" -e '' "$folder" 2>/dev/null || continue
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "$folder/: a source folder the layering table does not list; add it to $table with the folders it may include"
    faults=$((faults + 1))
    continue
  fi
  folders+=("$folder")
done

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([A-Za-z0-9_][A-Za-z0-9_.-]*)/'
# "../cli/x.h" names a folder too, once taken from the including file's place.
relative_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*"(\.\.?/[^"]*)"'
for folder in "${folders[@]}"; do
  [[ ${allowed[$folder]} == *" * "* ]] && continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    number=${rest%%:*}
    text=${rest#*:}
    if [[ $text =~ $relative_re ]]; then
      target=$(realpath -m --relative-to=. "$(dirname "$file")/${BASH_REMATCH[1]}")
      target=${target%%/*}
    elif [[ $text =~ $include_re ]]; then
      target=${BASH_REMATCH[1]}
    else
      continue
    fi
    # Only our own folders are layers: <gtest/...>, <QtCore/...> are not.
    [ -n "${allowed[$target]+set}" ] || [ -d "$target" ] || continue
    [[ ${allowed[$folder]} == *" $target "* ]] && continue
    echo "$file:$number: $folder may not include $target"
    faults=$((faults + 1))
  done < <(grep -rnE "${sources[@]}" -e "$include_re" -e "$relative_re" "$folder" || true)
done

if [ "$faults" -gt 0 ]; then
  echo "$faults layering fault(s); the allowed includes are in $table" >&2
  exit 1
fi
echo "layering: ${#folders[@]} source folders, every include allowed"
