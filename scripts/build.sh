#!/usr/bin/env bash
# Configures and builds one flavour of the project, a preset of CMakePresets.json, into
# build/FLAVOUR: `release` (the programs), `test` (the test binary with AddressSanitizer and
# UndefinedBehaviorSanitizer), `layer` (the programs and tools drawing through our own
# fixed-function layer over Mesa's OpenGL ES 3, Release), `windows` (kovaro.exe, cross-built
# with mingw-w64), `windows-test` (kovaro.exe and the test binary for Windows, the same Release
# build; run them with scripts/test-windows.sh), `web` (the browser build with Emscripten: the
# page, kovaro.js, kovaro.wasm and kovaro.data), `null` (the smallest platform backend and the
# suites that need no window, sound or decoder) or `fuzz` (the readers' fuzzers, with clang; run
# them with tools/fuzz/run-fuzzers.sh). Targets named after the flavour are built alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
shift $(($# > 0 ? 1 : 0))
targets=()
for target in "$@"; do targets+=(--target "$target"); done
jobs=$(nproc 2>/dev/null || echo 2)
configure=(cmake)

case "$flavour" in
  release|test|layer|windows|windows-test|null|fuzz) ;;
  web) configure=(emcmake cmake) ;;
  *) echo "usage: $0 release|test|layer|windows|windows-test|web|null|fuzz [TARGET...]" >&2; exit 2 ;;
esac

if [ "$flavour" = web ]; then
  # Debian's Emscripten finds its JavaScript modules only here.
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
fi
(cd "$root" && "${configure[@]}" --preset "$flavour" >/dev/null)
cmake --build "$root/build/$flavour" -j "$jobs" "${targets[@]}"
