#!/usr/bin/env bash
# The example program of tolvanex(3) compiles as C99 against the library and
# prints what the page says it prints.
#   tests/library/check-man-example.sh PAGE INCLUDE_DIR LIBRARY
set -euo pipefail
page=$1 include=$2 library=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each example block into a file of its own, with the roff escapes undone.
awk '/^\.EX$/ { inside = 1; k++; next } /^\.EE$/ { inside = 0; next } inside { print > (dir "/" k ".txt") }' \
  dir="$work" "$page"
for f in "$work"/*.txt; do sed -i -e 's/\\e/\\/g' -e 's/\\-/-/g' "$f"; done
cp "$work/1.txt" "$work/example.c"
cc -std=c99 -Wall -Wextra -pedantic -Werror -I"$include" "$work/example.c" -o "$work/example" \
  -L"$(dirname "$library")" -ltolvanex
LD_LIBRARY_PATH=$(dirname "$library") "$work/example" > "$work/printed"
diff -u "$work/2.txt" "$work/printed"
echo "tolvanex(3): the example prints what the page shows"
