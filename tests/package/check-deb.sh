#!/usr/bin/env bash
# Makes the Debian packages with the README's package command and checks
# them: what each holds, that the programs take the evaluator from
# libtolvanex1 and the shared C++ runtime, the -dbgsym packages, the manual
# pages render, lintian finds nothing even with --pedantic and info tags, and
# the autopkgtest (debian/tests) passes on this machine with the null runner:
# installed, a C program and a CMake project build against them and run, and
# Debian's python3 imports the module from outside the build.
#   tests/package/check-deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target deb >/dev/null
version=$(dpkg-parsechangelog -l "$here/../../debian/changelog" -S Version)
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
  /usr/share/man/man1/tolvanex.1.gz /usr/share/man/man1/tolvanex-pt.1.gz /usr/share/man/man1/tolvanex-batch.1.gz \
  /usr/share/man/pt/man1/tolvanex-pt.1.gz
expect "${debs[1]}" "$lib/libtolvanex.so.1" "$lib/libtolvanex.so.$version"
expect "${debs[2]}" /usr/include/tolvanex/tolvanex.h /usr/include/tolvanex/tolvanex.hpp "$lib/libtolvanex.so" \
  "$lib/pkgconfig/tolvanex.pc" "$lib/cmake/Tolvanex/TolvanexConfig.cmake" \
  "$lib/cmake/Tolvanex/TolvanexConfigVersion.cmake" "$lib/cmake/Tolvanex/TolvanexTargets.cmake" \
  "$lib/cmake/Tolvanex/TolvanexTargets-none.cmake" /usr/share/man/man3/tolvanex.3.gz
python=/usr/lib/python3/dist-packages/tolvanex
expect "${debs[3]}" $python/__init__.py $python/__main__.py $python/_tolvanex.cpython-311-x86_64-linux-gnu.so \
  $python/_tolvanex.pyi $python/py.typed
for deb in "${debs[@]}"; do dpkg-deb --field "$deb" Package Version Depends; done
# Debug symbols as Debian makes them, for everything with code in it.
for p in tolvanex libtolvanex1 python3-tolvanex; do
  dbgsym=$build/deb/${p}-dbgsym_${version}_$arch.deb
  grep -q '^/usr/lib/debug/.build-id/.*\.debug$' <<<"$(holds "$dbgsym")" || { echo "no debug symbols for $p" >&2; exit 1; }
  debs+=("$dbgsym")
done
# The programs carry no copy of the evaluator: they take it, and the C++
# runtime, from the shared libraries, and the package needs this very one.
grep -q 'libtolvanex1 (= '"$version"')' <<<"$(dpkg-deb --field "${debs[0]}" Depends)"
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
for program in tolvanex tolvanex-pt tolvanex-batch; do
  needed=$(readelf -d "$bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
  grep -q 'libtolvanex.so.1 ' <<<"$needed" && grep -q 'libstdc++.so.6 ' <<<"$needed" ||
    { echo "$program needs $needed" >&2; exit 1; }
  grep -q 'evalLine.*@TOLVANEX_PRIVATE' <<<"$(nm -DC --undefined-only "$bin/$program")" ||
    { echo "$program does not take the evaluator from libtolvanex1" >&2; exit 1; }
done
dpkg-deb -x "${debs[1]}" "$root"
export LD_LIBRARY_PATH=$root$lib
[ "$("$bin/tolvanex-batch" --version)" = "tolvanex-batch (Tolvanex) $version" ]
[ "$(printf '2x3\n' | "$bin/tolvanex-batch")" = "6" ]
grep -qx '=18' <<<"$(printf '2(1+2)^2\n\n' | "$bin/tolvanex")"
grep -qx 'Introduza dados aritmeticos:' <<<"$(printf 'res\n\n' | "$bin/tolvanex-pt")"
for page in man1/tolvanex.1 man1/tolvanex-pt.1 man1/tolvanex-batch.1; do
  grep -q EXAMPLES <<<"$(MANWIDTH=80 man -l "$root/usr/share/man/$page.gz" 2>/dev/null)"
done
grep -q EXEMPLOS <<<"$(MANWIDTH=80 man -l "$root/usr/share/man/pt/man1/tolvanex-pt.1.gz" 2>/dev/null)"
unset LD_LIBRARY_PATH
dpkg-deb -x "${debs[2]}" "$root"
grep -q EXAMPLE <<<"$(MANWIDTH=80 man -l "$root/usr/share/man/man3/tolvanex.3.gz" 2>/dev/null)"

# As well-made Debian packages: lintian finds nothing, pedantic and info tags included.
tags=$(lintian --pedantic -I --fail-on error,warning,info,pedantic "${debs[@]}" 2>&1 | grep -v '^running with root' || true)
# But machine code may read as a misspelt word (libtolvanex's .text once
# held the bytes of "\twTH", "with" misspelt): a spelling tag on a binary
# stands where the word is in one of the file's data sections, where its
# strings are, and is reported and passed over where it is not.
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
inData() {  # WORD FILE
  local section data=$root/section
  for section in .rodata .data .data.rel.ro .dynstr .comment; do
    objcopy -O binary --only-section="$section" "$2" "$data" 2>/dev/null || continue
    grep -aqF -- "$1" "$data" && return 0
  done
  return 1
}
# The check itself: the library's own message is in its data, made-up words are not.
inData 'out of memory' "$root$lib/libtolvanex.so.$version"
if inData 'no such words here' "$root$lib/libtolvanex.so.$version"; then exit 1; fi
kept=""
while IFS= read -r tag; do
  [ -n "$tag" ] || continue
  if [[ $tag =~ ^I:\ [^:]+:\ spelling-error-in-binary\ ([^ ]+)\ .*\[([^]]+)\]$ ]] &&
    ! inData "${BASH_REMATCH[1]}" "$root/${BASH_REMATCH[2]}"; then
    echo "lintian, passed over: machine code that reads as ${BASH_REMATCH[1]} in /${BASH_REMATCH[2]}"
    continue
  fi
  kept+="$tag"$'\n'
done <<<"$tags"
[ -z "$kept" ] || { printf '%s' "$kept" >&2; exit 1; }
echo "packages ${packages[*]} $version and their -dbgsym: contents, programs, manual pages and lintian check out"

# Installed for real, as a user of the library has them: the autopkgtest,
# run here on the built packages (null runner), then the packages go again.
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null | grep '^ii' || true)
if [ -n "$installed" ]; then
  echo "not installing the packages: this machine has them already ($installed)" >&2
  exit 1
fi
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo  # the null runner installs the packages on this machine
trap '$sudo dpkg --purge "${packages[@]}" >/dev/null 2>&1 || true; rm -rf "$root"' EXIT
# The test runs in a copy of the source without the build folders.
tree=$root/source
mkdir -p "$tree"
tar -C "$here/../.." --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
$sudo autopkgtest --no-built-binaries "${debs[@]:0:4}" "$tree" -- null >"$root/autopkgtest.log" 2>&1 || {
  cat "$root/autopkgtest.log" >&2
  exit 1
}
grep -E '^installed +PASS' "$root/autopkgtest.log"
