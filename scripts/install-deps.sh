#!/usr/bin/env bash
# Installs the Debian packages that a build needs: the Linux build by default, with --windows
# also the Windows cross-build, with --package what scripts/package.sh needs, with --web the
# browser build and its tests (Emscripten, Chromium, Firefox, and puppeteer-core from npm into
# tests/web/node_modules, as its lock file pins it), with --web-build the browser build, its
# folder and what serves it (run.sh --web; alone, nothing else), and with --test everything
# ./test.sh needs (all builds, the virtual display, Wine to run the Windows build's tests, the
# package's checkers).
# Does nothing when every package is present, so a second run costs a few dpkg queries.
set -euo pipefail

build_packages=(
  cmake g++ make pkg-config
  libsdl2-dev libfltk1.3-dev libmpg123-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libgles-dev libegl-mesa0
  libpng-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev
  ffmpeg
)
# libgles-dev and Mesa's EGL: the fixed-function layer's native build (scripts/build.sh layer) runs
# over Mesa's OpenGL ES.
# ffmpeg is a build package: where no display exists, run.sh records the demo with it.
# kovaro.exe (scripts/build.sh windows): the cross compiler (posix threads, for std::thread and
# std::mutex) with its binutils (windres for the dialog), zip for the package.
windows_build_packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 zip)
# scripts/package.sh: dpkg-shlibdeps and dpkg-buildflags.
package_packages=(dpkg-dev)
# The package's checkers run in the tests too; curl asks the served browser folder for its files;
# clang-format checks that the C++ files keep the one style.
# ImageMagick, netpbm and Pillow write the foreign pictures that the reader tests make at build
# time, as people who replace the demo's pictures make theirs.
test_packages=("${package_packages[@]}" xvfb xauth xdotool imagemagick netpbm python3-pil x11-utils
  lintian desktop-file-utils appstream curl clang-format-14)
# Running the Windows build: Wine itself; GoogleTest's sources to build it for Windows; the
# X libraries that Wine's X11 driver loads at run time (recommended, not required, by Wine);
# Wine's own fonts, whose metrics the dialog's layout rests on; unzip to test the package.
windows_test_packages=(
  wine wine64 googletest fonts-wine unzip
  libxrender1 libxrandr2 libxi6 libxcursor1 libxfixes3 libxcomposite1 libxinerama1 libxxf86vm1
)

# The browser build and its tests: Debian's Emscripten (its cache is frozen, so the program
# calls the browser directly), the browsers the page tests drive (Firefox on a virtual display,
# where it has WebGL 2), node with npm for puppeteer-core, python3 to serve the page.
web_packages=(emscripten chromium firefox-esr nodejs python3 xvfb xauth zip)
# Building the browser folder and serving it: Emscripten and CMake, zip for the folder's zip,
# python3 to serve it. Alone, --web-build asks for nothing of the Linux build.
web_build_packages=(emscripten cmake make python3 zip)

wanted=("${build_packages[@]}")
if [ "$*" = --web-build ]; then
  wanted=()
fi
web=false
for option in "$@"; do
  case "$option" in
    --windows) wanted+=("${windows_build_packages[@]}") ;;
    --package) wanted+=("${package_packages[@]}") ;;
    --web) wanted+=("${web_packages[@]}"); web=true ;;
    --web-build) wanted+=("${web_build_packages[@]}") ;;
    --test) wanted+=("${windows_build_packages[@]}" "${test_packages[@]}" "${windows_test_packages[@]}"
                     "${web_packages[@]}"); web=true ;;
    *) echo "usage: $0 [--windows] [--package] [--web] [--web-build] [--test]" >&2; exit 2 ;;
  esac
done

# puppeteer-core drives Debian's browsers: no browser of its own is downloaded.
install_web_test_modules() {
  local folder
  folder=$(cd "$(dirname "$0")/../tests/web" && pwd)
  # The lock file the modules were installed from is kept beside them.
  if ! cmp -s "$folder/package-lock.json" "$folder/node_modules/.installed-lock.json"; then
    (cd "$folder" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    cp "$folder/package-lock.json" "$folder/node_modules/.installed-lock.json"
  fi
}

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  if [ "$web" = true ]; then install_web_test_modules; fi
  exit 0
fi

echo "Installing Debian packages: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Another installer may hold the package database for a while: wait for it instead of failing.
wait_for_lock=(-o DPkg::Lock::Timeout=600)
"${as_root[@]}" apt-get "${wait_for_lock[@]}" update -qq
"${as_root[@]}" apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
# Debian's nodejs ships npm separately.
if [ "$web" = true ] && ! command -v npm >/dev/null; then
  "${as_root[@]}" apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends npm
fi
if [ "$web" = true ]; then install_web_test_modules; fi
