#!/usr/bin/env bash
# Fuzzes the PCX and TGA readers and the MP3 decoder with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang from Debian). Not part of the test suite.
#
# Usage: tools/fuzz/run-fuzzers.sh [SECONDS_PER_READER] [READER...]   (default 300; pcx tga mp3)
# Builds into build-fuzz/, keeps each reader's growing corpus in build-fuzz/corpus-<reader>/
# and leaves any crashing input as build-fuzz/crash-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-300}
shift || true
readers=("$@")
[ ${#readers[@]} -gt 0 ] || readers=(pcx tga mp3)
command -v clang++ >/dev/null || { echo "run-fuzzers.sh needs clang (apt-get install clang)" >&2; exit 1; }
out=$root/build-fuzz
mkdir -p "$out"

flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root/src" -I"$root/tools/fuzz")
fuzz() {  # reader, maximum input length
  local reader=$1 corpus=$out/corpus-$1
  echo "== fuzzing the $reader reader for $seconds s"
  (cd "$out" && ./fuzz-$reader -max_total_time="$seconds" -max_len="$2" -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 "$corpus")
}

for reader in "${readers[@]}"; do
  corpus=$out/corpus-$reader
  mkdir -p "$corpus"
  case "$reader" in
    pcx|tga)
      clang++ "${flags[@]}" "$root/tools/fuzz/Fuzz${reader^}.cpp" "$root/tools/fuzz/ReaderFuzzer.cpp" \
        "$root/src/resources/Image.cpp" -o "$out/fuzz-$reader"
      cp -n "$root"/tests/data/images/*."$reader" "$corpus"/ 2>/dev/null || true
      if [ "$reader" = pcx ]; then
        cp -n "$root/gfx/font32.pcx" "$corpus"/
      fi
      fuzz "$reader" 20000
      ;;
    mp3)
      # The decoder reads from memory; the test tones (7 to 13 kB) seed it whole.
      # The Linux decoder (libmpg123) behind the platform's decoder interface.
      clang++ "${flags[@]}" "$root/tools/fuzz/FuzzMp3.cpp" "$root/src/platform/sdl/Mp3Decoder.cpp" \
        -lmpg123 -o "$out/fuzz-mp3"
      cp -n "$root"/tests/data/audio/*.mp3 "$corpus"/
      fuzz mp3 16384
      ;;
    *) echo "run-fuzzers.sh: no reader named $reader" >&2; exit 2 ;;
  esac
done
