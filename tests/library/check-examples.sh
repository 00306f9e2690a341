#!/usr/bin/env bash
# The example programs of tolvanex(3) and of the README's "Use it from C"
# compile as C99 against the library and print what the texts show.
#   tests/library/check-examples.sh PAGE README INCLUDE_DIR LIBRARY
set -euo pipefail
page=$1 readme=$2 include=$3 library=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Builds $1.c, runs it and compares what it prints with $1.out.
check() {
  cc -std=c99 -Wall -Wextra -pedantic -Werror -I"$include" "$work/$1.c" -o "$work/$1" \
    -L"$(dirname "$library")" -ltolvanex
  LD_LIBRARY_PATH=$(dirname "$library") "$work/$1" > "$work/$1.printed"
  diff -u "$work/$1.out" "$work/$1.printed"
}

# The page: its first example block is the program, its second what it prints.
awk '/^\.EX$/ { inside = 1; k++; next } /^\.EE$/ { inside = 0; next } inside { print > (dir "/man" k) }' \
  dir="$work" "$page"
sed -e 's/\\e/\\/g' -e 's/\\-/-/g' "$work/man1" > "$work/man.c"
sed -e 's/\\e/\\/g' -e 's/\\-/-/g' "$work/man2" > "$work/man.out"
check man

# The README: the indented program of "Use it from C", then after "$ cc" what it prints.
awk '/^## / { f = ($0 == "## Use it from C") } f && /^    / { print substr($0, 5) }' "$readme" > "$work/readme.all"
sed -n '/^#include <stdio.h>/,/^\$ cc/p' "$work/readme.all" | sed '$d' > "$work/readme.c"
sed -n '/^\$ cc/,$p' "$work/readme.all" | sed '1d' | sed -n '1,/^$/p' | sed '/^$/d' > "$work/readme.out"
check readme
echo "tolvanex(3) and the README: the examples print what they show"
