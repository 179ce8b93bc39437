#!/usr/bin/env bash
# Makes a package of the demo.
# `deb`: the Debian package dist/kovaro_<version>_<arch>.deb: builds the programs (Release, with
# Debian's hardening flags) into build/package, installs them under /usr in a staging folder,
# adds the copyright file and changelog, and computes the dependencies with dpkg-shlibdeps.
# `windows`: dist/kovaro-windows.zip, made by scripts/make-windows-zip.sh (its options pass on).
# `web`: dist/kovaro-web/ and dist/kovaro-web.zip, made by scripts/make-web-folder.sh.
# Usage: scripts/package.sh deb [--build DIR] [--out DIR]
#   --build DIR  package this configured build instead (the tests package their own build)
#   --out DIR    where the package goes (default dist)
# Usage: scripts/package.sh windows [--exe KOVARO_EXE] [--output ZIP]
# Usage: scripts/package.sh web [--out DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() { echo "usage: $0 deb [--build DIR] [--out DIR] | windows [--exe KOVARO_EXE] [--output ZIP] | web [--out DIR]" >&2; exit 2; }
case "${1:-}" in
  deb) ;;
  windows) shift; exec "$root/scripts/make-windows-zip.sh" "$@" ;;
  web) shift; exec "$root/scripts/make-web-folder.sh" "$@" ;;
  *) usage ;;
esac
shift
build=""
out="$root/dist"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) [ $# -ge 2 ] || usage; build=$(cd "$2" && pwd); shift 2 ;;
    --out) [ $# -ge 2 ] || usage; mkdir -p "$2"; out=$(cd "$2" && pwd); shift 2 ;;
    *) usage ;;
  esac
done

"$root/scripts/install-deps.sh" --package

if [ -z "$build" ]; then
  build="$root/build/package"
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOVARO_TESTS=OFF \
    -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS) -Wl,--as-needed" >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target kovaro kovaro-capture kovaro-assets
fi

version=$(sed -n 's/^project(kovaro VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
arch=$(dpkg --print-architecture)
[ -n "$version" ] || { echo "$0: no version in CMakeLists.txt" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/debian/kovaro"  # where dpkg-shlibdeps expects a package
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

# What dh_strip, dh_compress and dh_fixperms would do.
for program in "$stage"/usr/bin/*; do
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$program"
done
find "$stage"/usr/share/man -type f -exec gzip -9n {} +
doc="$stage/usr/share/doc/kovaro"
mkdir -p "$doc"
cp "$root/packaging/deb/copyright" "$doc/copyright"
gzip -9nc "$root/packaging/deb/changelog" >"$doc/changelog.gz"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage"/usr/bin/*

# dpkg-shlibdeps reads the package's name from a source tree's control file and finds the
# package's root by its DEBIAN folder.
mkdir -m 0755 "$stage/DEBIAN"
printf 'Source: kovaro\n\nPackage: kovaro\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && programs=(debian/kovaro/usr/bin/*) &&
  dpkg-shlibdeps -O "${programs[@]/#/-e}" | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "$0: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# SDL opens the system's OpenGL library at run time, where dpkg-shlibdeps cannot see it.
depends="$depends, libgl1"

(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
  "$root/packaging/deb/control.in" >"$stage/DEBIAN/control"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

mkdir -p "$out"
package="$out/kovaro_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$package" >/dev/null
echo "$package"
