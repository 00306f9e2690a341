#!/usr/bin/env bash
# Makes the Debian packages with the README's package command and checks
# them: what each holds, the programs run from the package, the manual pages
# render, lintian finds no error and no warning in any of them, and, installed
# on this machine, a C program builds against them with pkg-config and runs,
# and Debian's python3 imports the module from outside the build.
#   tests/package/check-deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target deb >/dev/null
version=$(dpkg-parsechangelog -l "$build/packaging/changelog" -S Version)
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
packages=(tolvanex libtolvanex1 libtolvanex-dev python3-tolvanex)
debs=()
for p in "${packages[@]}"; do debs+=("$build/deb/${p}_${version}_$arch.deb"); done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# What each package holds, beside its changelog and copyright.
holds() {
  dpkg-deb -c "$1" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' | grep -v '^/usr/share/doc/' | sort
}
expect() {
  if ! diff -u <(printf '%s\n' "${@:2}" | sort) <(holds "$1"); then
    echo "$(basename "$1") holds other files than these" >&2
    exit 1
  fi
  grep -q "usr/share/doc/$(dpkg-deb --field "$1" Package)/copyright" <<<"$(dpkg-deb -c "$1")"
}
lib=/usr/lib/$multiarch
expect "${debs[0]}" /usr/bin/tolvanex /usr/bin/tolvanex-pt /usr/bin/tolvanex-batch \
  /usr/share/man/man1/tolvanex.1.gz /usr/share/man/man1/tolvanex-pt.1.gz /usr/share/man/man1/tolvanex-batch.1.gz
expect "${debs[1]}" "$lib/libtolvanex.so.1" "$lib/libtolvanex.so.$version"
expect "${debs[2]}" /usr/include/tolvanex/tolvanex.h /usr/include/tolvanex/tolvanex.hpp "$lib/libtolvanex.so" \
  "$lib/pkgconfig/tolvanex.pc" "$lib/cmake/Tolvanex/TolvanexConfig.cmake" \
  "$lib/cmake/Tolvanex/TolvanexConfigVersion.cmake" "$lib/cmake/Tolvanex/TolvanexTargets.cmake" \
  "$lib/cmake/Tolvanex/TolvanexTargets-none.cmake" /usr/share/man/man3/tolvanex.3.gz
python=/usr/lib/python3/dist-packages/tolvanex
expect "${debs[3]}" $python/__init__.py $python/__main__.py $python/_tolvanex.cpython-311-x86_64-linux-gnu.so \
  $python/_tolvanex.pyi $python/py.typed
for deb in "${debs[@]}"; do dpkg-deb --field "$deb" Package Version Depends; done
# The module needs the library's package, and the Python it was built for.
grep -q 'libtolvanex1 (>= '"$version"')' <<<"$(dpkg-deb --field "${debs[3]}" Depends)"
grep -q 'python3 (<< ' <<<"$(dpkg-deb --field "${debs[3]}" Depends)"
# The library's package as Debian has libraries: shlibs, a symbols file that
# names the -dev package, an ldconfig trigger and no maintainer script.
control=$root/control
dpkg-deb -e "${debs[1]}" "$control"
grep -qx 'activate-noawait ldconfig' "$control/triggers"
grep -qx '\* Build-Depends-Package: libtolvanex-dev' "$control/symbols"
grep -q "^libtolvanex 1 libtolvanex1" "$control/shlibs"
if ls "$control"/post* "$control"/pre* 2>/dev/null; then echo "libtolvanex1 has maintainer scripts" >&2; exit 1; fi

dpkg-deb -x "${debs[0]}" "$root"
bin=$root/usr/bin
[ "$("$bin/tolvanex-batch" --version)" = "tolvanex-batch (Tolvanex) $version" ]
[ "$(printf '2x3\n' | "$bin/tolvanex-batch")" = "6" ]
grep -qx '=18' <<<"$(printf '2(1+2)^2\n\n' | "$bin/tolvanex")"
grep -qx 'Introduza dados aritmeticos:' <<<"$(printf 'res\n\n' | "$bin/tolvanex-pt")"
for page in man1/tolvanex.1 man1/tolvanex-pt.1 man1/tolvanex-batch.1; do
  grep -q EXAMPLES <<<"$(MANWIDTH=80 man -l "$root/usr/share/man/$page.gz" 2>/dev/null)"
done
dpkg-deb -x "${debs[2]}" "$root"
grep -q EXAMPLE <<<"$(MANWIDTH=80 man -l "$root/usr/share/man/man3/tolvanex.3.gz" 2>/dev/null)"

# As well-made Debian packages: no lintian error and no warning.
lintian --fail-on error,warning "${debs[@]}"
echo "packages ${packages[*]} $version: contents, programs and manual pages check out"

# Installed for real, as a user of the library has them.
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null | grep '^ii' || true)
if [ -n "$installed" ]; then
  echo "not installing the packages: this machine has them already ($installed)" >&2
  exit 1
fi
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
trap '$sudo dpkg --purge "${packages[@]}" >/dev/null; rm -rf "$root"' EXIT
$sudo dpkg -i "${debs[@]}" >/dev/null
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -pedantic -Werror "$here/../library/consumer.c" -o "$root/consumer" \
  $(pkg-config --cflags --libs tolvanex)
"$here/../library/compare-with-batch.sh" /usr/bin/tolvanex-batch "$here/../library/lines.txt" "$root/consumer"
[ "$("$root/consumer" --version | cut -d' ' -f1)" = "$version" ]
(cd / && /usr/bin/python3 -I "$here/check-python.py" "$version" "$here/../library/lines.txt")
echo "installed: a C program built with pkg-config --cflags --libs tolvanex runs, Python imports tolvanex;" \
  "the packages go again"
