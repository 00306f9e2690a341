#!/usr/bin/env bash
# Installs a build into a temporary prefix and builds two consumers against
# it, as their users would: a C program through pkg-config, and a CMake
# project through find_package(Tolvanex 1.4). Both must print what
# tolvanex-batch prints; a CMake project asking for a later minor or major
# version must be refused, one asking for an earlier minor one served.
#   tests/library/check-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
pc=$(find "$prefix" -name tolvanex.pc)
libdir=$(dirname "$(dirname "$pc")")
compare() { "$here/compare-with-batch.sh" "$build/tolvanex-batch" "$here/lines.txt" "$@"; }

echo "pkg-config: $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs tolvanex)"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -pedantic -Werror "$here/consumer.c" -o "$work/pc-consumer" \
  $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs tolvanex)
LD_LIBRARY_PATH=$libdir compare "$work/pc-consumer"

cmake -S "$here/cmake-consumer" -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null
compare "$work/cmake-consumer/consumer"  # found through its RUNPATH

# The Python module finds the library of its own prefix by its RUNPATH.
module=$(dirname "$(dirname "$(find "$prefix" -name '_tolvanex*.so')")")
if [ -d "$module" ]; then
  (cd / && PYTHONPATH=$module /usr/bin/python3 -c '
import sys, tolvanex
assert tolvanex.__file__.startswith(sys.argv[1]), tolvanex.__file__
loaded = {line.split()[-1] for line in open("/proc/self/maps") if "libtolvanex" in line}
assert loaded and all(path.startswith(sys.argv[2]) for path in loaded), loaded
assert tolvanex.eval_many(["2(1+2)^2", "res/4"]) == [18.0, 4.5]' "$module" "$libdir")
fi

version=$(sed -n 's/^Version: //p' "$pc")
major=${version%%.*} minor=$(cut -d. -f2 <<<"$version")
cmake -S "$here/cmake-consumer" -B "$work/earlier" -DCMAKE_PREFIX_PATH="$prefix" -DTVX_WANT=$major.0 >/dev/null
for refused in $major.$((minor + 1)) $((major + 1)).0; do
  if cmake -S "$here/cmake-consumer" -B "$work/refused-$refused" -DCMAKE_PREFIX_PATH="$prefix" \
       -DTVX_WANT=$refused >/dev/null 2>&1; then
    echo "find_package(Tolvanex $refused) accepted version $version" >&2
    exit 1
  fi
done
echo "installed in a temporary prefix: the pkg-config and the CMake consumers check out"
