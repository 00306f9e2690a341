#!/usr/bin/env bash
# Runs a program built on the C interface (tests/library/consumer.c) and
# tolvanex-batch -t -w on the same lines, and fails unless both print the same
# results, rewritten lines and notes. With --loose, CRs and the sign of a
# not-a-number are left out (a Windows build under wine).
#   tests/library/compare-with-batch.sh [--loose] BATCH LINES CONSUMER [RUNNER]...
set -euo pipefail
loose=false
[ "$1" = --loose ] && { loose=true; shift; }
batch=$1 lines=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tidy() { if $loose; then tr -d '\r' | sed 's/-NAN/NAN/g'; else cat; fi; }
"$batch" -t -w < "$lines" > "$work/batch.out" 2> "$work/batch.err" || true
if ! "$@" < "$lines" > "$work/consumer.raw" 2> "$work/consumer.err"; then
  echo "$* failed:" >&2
  cat "$work/consumer.err" >&2
  exit 1
fi
tidy < "$work/consumer.raw" > "$work/consumer.out"
tidy < "$work/consumer.err" > "$work/consumer.err.tidy"
if $loose; then tidy < "$work/batch.out" > "$work/b" && mv "$work/b" "$work/batch.out"; fi
diff -u "$work/batch.out" "$work/consumer.out"
diff -u "$work/batch.err" "$work/consumer.err.tidy"
echo "$(wc -l < "$work/batch.out") lines and $(wc -l < "$work/batch.err") notes as tolvanex-batch prints them"
