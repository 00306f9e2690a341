#!/usr/bin/env bash
# Runs the Windows tolvanex-batch.exe under wine on a table of lines and
# compares its output, line by line, with the Linux build's; then builds the
# C consumer of the library against tolvanex.dll's import library and runs
# it under wine against the DLL, to print what the Linux tolvanex-batch prints. The sign of a
# not-a-number is left out: it depends on the order in which each compiler
# takes the operands, and one C library prints it where the other does not.
#   tests/windows/compare-with-wine.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
linux=$(cd "$1" && pwd)/tolvanex-batch
windows=$(cd "$2" && pwd)/tolvanex-batch.exe
here=$(cd "$(dirname "$0")" && pwd)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX=${WINEPREFIX:-$(mktemp -d)} WINEDEBUG=-all

table=$(mktemp)
cat "$here"/../fuzz/corpus/seed-* "$here/lines.txt" > "$table"
for flags in "-t" "--flat -t"; do
  # shellcheck disable=SC2086
  "$linux" $flags < "$table" | sed 's/-NAN/NAN/' > "$table.linux" || true
  # shellcheck disable=SC2086
  "$wine" "$windows" $flags < "$table" 2>/dev/null | tr -d '\r' | sed 's/-NAN/NAN/' > "$table.windows" || true
  if ! diff -u "$table.linux" "$table.windows"; then
    echo "Windows and Linux differ ($flags)" >&2
    exit 1
  fi
  echo "wine: $(wc -l < "$table.linux") lines agree ($flags)"
done

# The library: a C program linked with the import library, run beside the DLL.
consumer=$(mktemp -d)
x86_64-w64-mingw32-gcc-posix -std=c99 -Wall -Wextra -pedantic -Werror -I"$here/../../include" \
  "$here/../library/consumer.c" "$(dirname "$windows")/library/libtolvanex.dll.a" -o "$consumer/consumer.exe"
cp "$(dirname "$windows")/library/tolvanex.dll" "$consumer/"
echo "wine, tolvanex.dll: $("$here/../library/compare-with-batch.sh" --loose "$linux" "$here/../library/lines.txt" \
  "$wine" "$consumer/consumer.exe")"
rm -rf "$consumer"
