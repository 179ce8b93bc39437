#!/usr/bin/env bash
# Configures and builds one flavour of the project: `release` (the programs), `test`
# (the test binary with AddressSanitizer and UndefinedBehaviorSanitizer), `windows`
# (kovaro.exe, cross-built with mingw-w64 into build/windows) or `windows-test` (kovaro.exe and
# the test binary for Windows, the same Release build, into build/windows-test; run them
# with scripts/test-windows.sh), `layer` (the programs and tools drawing through our own
# fixed-function layer over Mesa's OpenGL ES 3, Release, into build/layer) or `web` (the
# browser build with Emscripten into build/web: the page, kovaro.js, kovaro.wasm and
# kovaro.data). Targets named after the flavour are built alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
shift $(($# > 0 ? 1 : 0))
targets=()
for target in "$@"; do targets+=(--target "$target"); done
jobs=$(nproc 2>/dev/null || echo 2)
configure=(cmake)

case "$flavour" in
  release) dir="$root/build/release"; options=(-DCMAKE_BUILD_TYPE=Release -DKOVARO_TESTS=OFF) ;;
  test) dir="$root/build/test"; options=(-DCMAKE_BUILD_TYPE=Debug -DKOVARO_SANITIZE=ON -DKOVARO_TESTS=ON) ;;
  layer) dir="$root/build/layer"
    options=(-DCMAKE_BUILD_TYPE=Release -DKOVARO_TESTS=OFF -DKOVARO_TOOLS=ON -DKOVARO_GL_LAYER=ON) ;;
  windows) dir="$root/build/windows"
    options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release
             -DKOVARO_TESTS=OFF -DKOVARO_TOOLS=OFF) ;;
  web) dir="$root/build/web"; configure=(emcmake cmake)
    options=(-DCMAKE_BUILD_TYPE=Release -DKOVARO_PLATFORM=web -DKOVARO_TESTS=OFF -DKOVARO_TOOLS=OFF) ;;
  windows-test) dir="$root/build/windows-test"
    options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release
             -DKOVARO_TESTS=ON -DKOVARO_TOOLS=OFF) ;;
  *) echo "usage: $0 release|test|layer|windows|windows-test|web" >&2; exit 2 ;;
esac

if [ "$flavour" = web ]; then
  # Debian's Emscripten finds its JavaScript modules only here.
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
fi
"${configure[@]}" -S "$root" -B "$dir" "${options[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" "${targets[@]}"
