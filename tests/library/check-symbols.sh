#!/usr/bin/env bash
# The shared library exports its C interface and nothing else: every function
# the header declares, each under the version node of the release that
# brought it as the Debian symbols file records it (tvx_eval@TOLVANEX_1.3,
# first in 1.3); beside them, in the node TOLVANEX_PRIVATE, the functions
# that EVALUATOR_HEADER marks for the programs, and no other symbol (no other
# C++ name of the evaluator, of the runtime or of a template).
#   tests/library/check-symbols.sh LIBRARY HEADER SYMBOLS_FILE EVALUATOR_HEADER
set -euo pipefail
library=$1 header=$2 symbols=$3 evaluator=$4
declared=$(grep -oE '^TVX_API [^(]*\btvx_[a-z_]+\(' "$header" | grep -oE 'tvx_[a-z_]+' | sort)
exported=$(nm -D --defined-only "$library" | awk '$2 != "A" { print $3 }' | sed 's/@@/@/' | grep -v '@TOLVANEX_PRIVATE$' | sort)
private=$(nm -DC --defined-only "$library" | grep '@@TOLVANEX_PRIVATE$' | grep -v ' A ' | sed -E 's/^[0-9a-f]+ T tvx::([A-Za-z]+)\(.*/\1/' | sort)
marked=$(grep -oE '^TVX_EVALUATOR_API [^(]*\b[A-Za-z]+\(' "$evaluator" | sed -E 's/.* ([A-Za-z]+)\($/\1/' | sort)
if [ "$private" != "$marked" ]; then
  echo "TOLVANEX_PRIVATE holds other functions than those $evaluator marks for the programs:" >&2
  diff <(echo "$marked") <(echo "$private") >&2 || true
  exit 1
fi
recorded=$(awk '$1 ~ /^tvx_/ { print $1 }' "$symbols" | sort)
if [ "$(sed 's/@.*//' <<<"$recorded")" != "$declared" ]; then
  echo "$symbols records other functions than the header declares:" >&2
  diff <(echo "$declared") <(sed 's/@.*//' <<<"$recorded") >&2 || true
  exit 1
fi
if [ "$exported" != "$recorded" ]; then
  echo "the library's dynamic symbols differ from those $symbols records:" >&2
  diff <(echo "$recorded") <(echo "$exported") >&2 || true
  exit 1
fi
# A function's node is the release that first has it: TOLVANEX_1.4 with 1.4.x.
awk '$1 ~ /@TOLVANEX_/ {
  node = $1; sub(/.*@TOLVANEX_/, "", node)
  if (index($2 ".", node ".") != 1) { print $1 " is recorded in " $2 ", not in " node > "/dev/stderr"; bad = 1 }
} END { exit bad }' "$symbols"
nodes=$(nm -D "$library" | awk '$2 == "A" { print $3 }' | sort | tr '\n' ' ')
soname=$(readelf -d "$library" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = libtolvanex.so.1 ] || { echo "SONAME is '$soname', not libtolvanex.so.1" >&2; exit 1; }
echo "$(wc -l <<<"$exported") symbols, all tvx_, all in the header, each in its release's node ($nodes);" \
  "$(wc -l <<<"$private") for the programs; SONAME $soname"
