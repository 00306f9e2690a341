#!/usr/bin/env bash
# A program built against this library meets an older one (1.3's exports,
# OLDER_DIR/libtolvanex.so.1): one that calls only what 1.3 has runs; one
# that calls a function of 1.4 (CONSUMER, through tvx_version_number) does not
# start, and the loader names the version it lacks.
#   tests/library/check-older.sh INCLUDE_DIR LIBRARY_DIR OLDER_DIR CONSUMER
set -euo pipefail
include=$1 library=$2 older=$3 consumer=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/old.c" <<'PROGRAM'
#include <stdio.h>
#include <tolvanex/tolvanex.h>
int main(void) {
    printf("%g %s\n", tvx_eval("2x3", 3, 0), tvx_version());
    return 0;
}
PROGRAM
cc -std=c99 -I"$include" "$work/old.c" -o "$work/old" -L"$library" -ltolvanex
[ "$(LD_LIBRARY_PATH=$older "$work/old")" = "6 1.3" ]
if LD_LIBRARY_PATH=$older "$consumer" --version >"$work/out" 2>"$work/err"; then
  echo "$consumer started against the 1.3 library: $(cat "$work/out")" >&2
  exit 1
fi
grep -q "version \`TOLVANEX_1.4' not found" "$work/err" || { cat "$work/err" >&2; exit 1; }
echo "against 1.3: a program of 1.3's functions runs; one calling tvx_version_number does not start:"
cat "$work/err"
