#!/usr/bin/env bash
# Makes the Debian packages (tolvanex, libtolvanex1, libtolvanex-dev) with
# debhelper from a copy of the source tree: debian/ holds how, packaging/ the
# changelog and copyright that every package carries. The .debs are left in
# OUT_DIR. Run through the build's target: cmake --build build --target deb
#   packaging/make-debs.sh SOURCE_DIR OUT_DIR CHANGELOG
set -euo pipefail
source=$(cd "$1" && pwd)
out=$2
changelog=$3
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
tree=$out/tolvanex-$version
rm -rf "$out"
mkdir -p "$tree"
tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
cp "$changelog" "$tree/debian/changelog"
cp "$source/packaging/copyright" "$tree/debian/copyright"
# No -dbgsym packages: the three are all there is to install.
(cd "$tree" && DEB_BUILD_OPTIONS="noddebs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -b -us -uc -j"${TVX_DEB_JOBS:-6}" >"$out/build.log" 2>&1) || {
  tail -40 "$out/build.log" >&2
  exit 1
}
rm -rf "$tree"
ls "$out"/*.deb
