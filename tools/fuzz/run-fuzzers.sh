#!/usr/bin/env bash
# Fuzzes the PCX and TGA readers with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang from Debian). Not part of the test suite.
#
# Usage: tools/fuzz/run-fuzzers.sh [SECONDS_PER_READER]   (default 300)
# Builds into build-fuzz/, keeps each reader's growing corpus in build-fuzz/corpus-<reader>/
# and leaves any crashing input as build-fuzz/crash-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-300}
command -v clang++ >/dev/null || { echo "run-fuzzers.sh needs clang (apt-get install clang)" >&2; exit 1; }
out=$root/build-fuzz
mkdir -p "$out"

flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root/src" -I"$root/tools/fuzz")
for reader in pcx tga; do
  harness=$root/tools/fuzz/Fuzz${reader^}.cpp
  clang++ "${flags[@]}" "$harness" "$root/tools/fuzz/ReaderFuzzer.cpp" "$root/src/resources/Image.cpp" \
    -o "$out/fuzz-$reader"
  corpus=$out/corpus-$reader
  mkdir -p "$corpus"
  cp -n "$root"/tests/data/images/*."$reader" "$corpus"/ 2>/dev/null || true
  if [ "$reader" = pcx ]; then
    cp -n "$root/gfx/font32.pcx" "$corpus"/
  fi
  echo "== fuzzing the $reader reader for $seconds s"
  (cd "$out" && ./fuzz-$reader -max_total_time="$seconds" -max_len=20000 -rss_limit_mb=2048 \
      -print_final_stats=1 "$corpus")
done
