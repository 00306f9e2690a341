#!/usr/bin/env bash
# run-fuzz.sh counts every execution once: its targets here stand in for
# libFuzzer with -jobs, whose main log repeats each worker's log whole.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/tests"
for target in fuzz_lines fuzz_differential; do
  cat >"$build/tests/$target" <<'TARGET'
#!/bin/sh
# Two workers, as -jobs=2 has them: 300 and 400 runs.
for job in 0 1; do
  runs=$((300 + 100 * job))
  printf '#%s\tDONE   cov: 4%s ft: 9 corp: 5/50b exec/s: 100 rss: 30Mb\nstat::number_of_executed_units: %s\n' \
    "$runs" "$job" "$runs" >"fuzz-$job.log"
  echo "================== Job $job exited with exit code 0 ============"
  cat "fuzz-$job.log"
done
TARGET
  chmod +x "$build/tests/$target"
done
out=$(WORK="$build/work" "$here/run-fuzz.sh" "$build" 1 2)
expected="fuzz_lines: 700 executions, cov: 41, 0 findings"
if ! grep -qxF "$expected" <<<"$out"; then
  printf 'expected "%s" in:\n%s\n' "$expected" "$out" >&2
  exit 1
fi
