#!/usr/bin/env bash
# Makes the Debian packages with dpkg-buildpackage from a copy of the source
# tree, as from a clean checkout: debian/ holds how. The .debs are left in
# OUT_DIR. Run through the build's target: cmake --build build --target deb
#   [TVX_DEB_JOBS=N] packaging/make-debs.sh SOURCE_DIR OUT_DIR
# dpkg-buildpackage runs N jobs, by default as many as there are processors.
set -euo pipefail
source=$(cd "$1" && pwd)
out=$2
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
tree=$out/tolvanex-$version
rm -rf "$out"
mkdir -p "$tree"
tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
# The four packages and their -dbgsym ones, as Debian builds them.
(cd "$tree" && dpkg-buildpackage -b -us -uc -j"${TVX_DEB_JOBS:-$(nproc)}" >"$out/build.log" 2>&1) || {
  tail -40 "$out/build.log" >&2
  exit 1
}
rm -rf "$tree"
ls "$out"/*.deb
