#!/usr/bin/env bash
# The module as pip users get it: a wheel built with python3 -m build from a
# clean copy of the tree, installed into a fresh venv, must import from there
# with no libtolvanex of the system's or the build's, and pass the module's
# tests; TOLVANEX_BUILD_JOBS cores compile it (6 unless set).
#   tests/python/check-wheel.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/copy"
git -C "$source" ls-files -z --cached --others --exclude-standard | (cd "$source" && xargs -0 cp --parents -t "$work/copy")
TOLVANEX_BUILD_JOBS=${TOLVANEX_BUILD_JOBS:-6} $python -m build --no-isolation --wheel --outdir "$work/dist" \
  "$work/copy" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
wheel=$(echo "$work"/dist/tolvanex-*.whl)
echo "wheel: $(basename "$wheel"), $(stat -c %s "$wheel") bytes"

# A venv of its own has nothing but the wheel; one that sees the system's
# packages brings pytest, numpy, pandas and Dask for the tests.
$python -m venv "$work/alone"
$python -m venv --system-site-packages "$work/tests"
for venv in alone tests; do
  "$work/$venv/bin/pip" install --quiet --no-index --no-deps "$wheel"
  (cd / && "$work/$venv/bin/python" - "$work/$venv" <<'CHECK'
import sys
import tolvanex
venv = sys.argv[1]
assert tolvanex.__file__.startswith(venv + "/lib/"), tolvanex.__file__
with open("/proc/self/maps") as maps:
    loaded = {line.split()[-1] for line in maps if "libtolvanex" in line}
assert not loaded, loaded
assert tolvanex.eval_many(["2(1+2)^2", "res/4"]) == [18.0, 4.5]
CHECK
  )
done
if readelf -d "$work"/alone/lib/python3*/site-packages/tolvanex/_tolvanex*.so | grep -E "libtolvanex|RPATH|RUNPATH"; then
  echo "the wheel's extension looks for a library of its own" >&2
  exit 1
fi
if nm -D --defined-only "$work"/alone/lib/python3*/site-packages/tolvanex/_tolvanex*.so | grep -v " PyInit__tolvanex$"; then
  echo "the wheel's extension exports more than its entry" >&2
  exit 1
fi

# The tests of the copy, against the installed wheel: nothing of the build's python/ on the path.
(cd "$work" && env -u PYTHONPATH PYTHONDONTWRITEBYTECODE=1 TVX_BATCH="$build/tolvanex-batch" \
  TVX_CONSOLE_PT="$build/tolvanex-pt" TVX_FUZZ_DIR="$work/copy/tests/fuzz" \
  "$work/tests/bin/python" -m pytest -q -p no:cacheprovider "$work/copy/tests/python")
echo "the wheel installs into a fresh venv, imports without libtolvanex and passes the module's tests"
