#!/usr/bin/env bash
# The shared library exports its C interface and nothing else: every function
# the header declares, each under the version node TOLVANEX_1, and no other
# symbol (no C++ name of the evaluator, of the runtime or of a template).
#   tests/library/check-symbols.sh LIBRARY HEADER
set -euo pipefail
library=$1 header=$2
declared=$(grep -oE '^TVX_API [^(]*\btvx_[a-z_]+\(' "$header" | grep -oE 'tvx_[a-z_]+' | sort)
exported=$(nm -D --defined-only "$library" | awk '$2 != "A" { print $3 }' | sort)
expected=$(sed 's/$/@@TOLVANEX_1/' <<<"$declared")
if [ "$exported" != "$expected" ]; then
  echo "the library's dynamic symbols differ from the header's functions:" >&2
  diff <(echo "$expected") <(echo "$exported") >&2 || true
  exit 1
fi
soname=$(readelf -d "$library" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = libtolvanex.so.1 ] || { echo "SONAME is '$soname', not libtolvanex.so.1" >&2; exit 1; }
echo "$(wc -l <<<"$exported") symbols, all tvx_ and all in the header; SONAME $soname"
