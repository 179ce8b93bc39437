#!/usr/bin/env bash
# Configures and builds one flavour of the project: `release` (the programs), `test`
# (the test binary with AddressSanitizer and UndefinedBehaviorSanitizer) or `windows`
# (kovaro.exe, cross-built with mingw-w64 into build/windows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
jobs=$(nproc 2>/dev/null || echo 2)

case "$flavour" in
  release) dir="$root/build/release"; options=(-DCMAKE_BUILD_TYPE=Release -DKOVARO_TESTS=OFF) ;;
  test) dir="$root/build/test"; options=(-DCMAKE_BUILD_TYPE=Debug -DKOVARO_SANITIZE=ON -DKOVARO_TESTS=ON) ;;
  windows) dir="$root/build/windows"
    options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release
             -DKOVARO_TESTS=OFF -DKOVARO_TOOLS=OFF) ;;
  *) echo "usage: $0 release|test|windows" >&2; exit 2 ;;
esac

cmake -S "$root" -B "$dir" "${options[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
