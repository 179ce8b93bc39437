#!/usr/bin/env bash
# Installs the Debian packages that a build (and, with --test, the test suite; with --package,
# scripts/package.sh) needs.
# Does nothing when every package is present, so a second run costs a few dpkg queries.
set -euo pipefail

build_packages=(
  cmake g++ make pkg-config
  libsdl2-dev libfltk1.3-dev libmpg123-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libpng-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev
  ffmpeg
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
)
# ffmpeg is a build package: where no display exists, run.sh records the demo with it.
# mingw-w64 cross-builds kovaro.exe (scripts/build.sh windows); Wine runs it in the tests.
# scripts/package.sh: dpkg-shlibdeps and dpkg-buildflags.
package_packages=(dpkg-dev)
# The package's checkers run in the tests too.
test_packages=("${package_packages[@]}" xvfb xauth xdotool imagemagick x11-utils wine wine64
  lintian desktop-file-utils appstream)

wanted=("${build_packages[@]}")
case "${1:-}" in
  --test) wanted+=("${test_packages[@]}") ;;
  --package) wanted+=("${package_packages[@]}") ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing Debian packages: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
