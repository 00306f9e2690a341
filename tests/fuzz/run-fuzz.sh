#!/usr/bin/env bash
# Runs both fuzz targets of a TVX_FUZZ build side by side for a bounded time.
#   tests/fuzz/run-fuzz.sh BUILD_DIR [SECONDS] [JOBS]
# Each target works in its own folder under WORK (default: a temporary one),
# starting from the committed corpus and findings. A crash, a sanitizer report
# or a line slower than a second is written there and makes the script fail;
# once fixed, copy the input into tests/fuzz/findings/.
set -euo pipefail
build=$(cd "${1:?usage: run-fuzz.sh BUILD_DIR [SECONDS] [JOBS]}" && pwd)
seconds=${2:-90}
jobs=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
work=${WORK:-$(mktemp -d)}

fuzz() {  # target max_len
  local dir="$work/$1"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  (cd "$dir" && "$build/tests/$1" -max_total_time="$seconds" -timeout=1 -max_len="$2" \
      -rss_limit_mb=2048 -jobs="$jobs" -workers="$jobs" -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/" corpus "$here/corpus" "$here/findings" >"$dir/main.log" 2>&1)
}

fuzz fuzz_lines 4096 & lines=$!
fuzz fuzz_differential 400 & differential=$!
status=0
wait $lines || status=1
wait $differential || status=1

for target in fuzz_lines fuzz_differential; do
  dir="$work/$target"
  # With -jobs, each worker writes fuzz-N.log and the main log repeats each
  # worker's log when it ends: count the workers' logs alone, once each.
  logs=("$dir"/fuzz-*.log)
  [ -e "${logs[0]}" ] || logs=("$dir/main.log")
  runs=$(cat "${logs[@]}" | awk '/stat::number_of_executed_units/ {n += $2} END {print n + 0}')
  cov=$(cat "${logs[@]}" | grep -o 'cov: [0-9]*' | sort -k2 -n | tail -n 1)
  echo "$target: $runs executions, $cov, $(ls "$dir/artifacts" | wc -l) findings"
  if [ -n "$(ls -A "$dir/artifacts")" ]; then status=1; ls -l "$dir/artifacts"; fi
done
[ "$status" -eq 0 ] || { echo "fuzzing found something; see $work" >&2; exit 1; }
echo "no findings (work in $work)"
