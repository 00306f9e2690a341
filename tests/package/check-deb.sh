#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks what it holds: the
# three programs run from it, the manual pages render, and lintian finds
# nothing to object to.
#   tests/package/check-deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tolvanex_*.deb)
root=$(mktemp -d)
dpkg-deb -x "$deb" "$root"
dpkg-deb --field "$deb" Package Version Depends
version=$(dpkg-deb --field "$deb" Version)

bin=$root/usr/bin
[ "$("$bin/tolvanex-batch" --version)" = "tolvanex-batch (Tolvanex) $version" ]
[ "$(printf '2x3\n' | "$bin/tolvanex-batch")" = "6" ]
grep -qx '=18' <<<"$(printf '2(1+2)^2\n\n' | "$bin/tolvanex")"
grep -qx 'Introduza dados aritmeticos:' <<<"$(printf 'res\n\n' | "$bin/tolvanex-pt")"
for page in tolvanex tolvanex-batch; do
  grep -q EXAMPLES <<<"$(MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null)"
done
[ "$(zcat "$root/usr/share/man/man1/tolvanex-pt.1.gz")" = ".so man1/tolvanex.1" ]
# As a well-made Debian package: no lintian error and no warning.
lintian --fail-on error,warning "$deb"
echo "package $(basename "$deb"): programs and manual pages check out"
