#!/usr/bin/env bash
# Configures and builds one flavour of the project: `release` (the programs) or `test`
# (the test binary with AddressSanitizer and UndefinedBehaviorSanitizer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
jobs=$(nproc 2>/dev/null || echo 2)

case "$flavour" in
  release) dir="$root/build/release"; options=(-DCMAKE_BUILD_TYPE=Release -DKOVARO_TESTS=OFF) ;;
  test) dir="$root/build/test"; options=(-DCMAKE_BUILD_TYPE=Debug -DKOVARO_SANITIZE=ON -DKOVARO_TESTS=ON) ;;
  *) echo "usage: $0 release|test" >&2; exit 2 ;;
esac

cmake -S "$root" -B "$dir" "${options[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
