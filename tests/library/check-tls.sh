#!/usr/bin/env bash
# The library's thread-local storage, all of the evaluator's stages together,
# stays within LIMIT bytes: a library loaded late (by Python) finds that much
# in the static TLS that glibc keeps for such libraries, where a TLS
# descriptor reads an address in two instructions. Beyond it glibc 2.36
# allocates the storage on first use, on a path that does not save the
# vector registers, and a caller's double held there is lost.
#   tests/library/check-tls.sh LIBRARY LIMIT
set -euo pipefail
library=$1 limit=$2
hex=$(readelf -lW "$library" | awk '$1 == "TLS" { print $6 }')
if [ -z "$hex" ]; then
  echo "$library has no TLS segment" >&2
  exit 1
fi
size=$((hex))
if [ "$size" -gt "$limit" ]; then
  echo "$library keeps $size bytes of thread-local storage, more than $limit" >&2
  exit 1
fi
echo "$library: $size bytes of thread-local storage, at most $limit"
