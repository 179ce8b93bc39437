#!/usr/bin/env bash
# Fuzzes the PCX and TGA readers, the MP3 decoder, the MP3 frame index and the MP3 encoder tag
# reader with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer (clang from
# Debian). Not part of the test suite.
#
# Usage: tools/fuzz/run-fuzzers.sh [SECONDS_PER_READER] [READER...]
#        (default 300; pcx tga mp3 mp3-index mp3-tag)
# Builds the fuzz preset into build/fuzz/ (scripts/build.sh fuzz), keeps each reader's growing
# corpus in build/fuzz/corpus-<reader>/ and leaves any crashing input as build/fuzz/crash-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-300}
shift || true
readers=("$@")
[ ${#readers[@]} -gt 0 ] || readers=(pcx tga mp3 mp3-index mp3-tag)
command -v clang++ >/dev/null || { echo "run-fuzzers.sh needs clang (apt-get install clang)" >&2; exit 1; }
out=$root/build/fuzz
targets=()
for reader in "${readers[@]}"; do
  case "$reader" in
    pcx|tga|mp3|mp3-index|mp3-tag) targets+=("fuzz-$reader") ;;
    *) echo "run-fuzzers.sh: no reader named $reader" >&2; exit 2 ;;
  esac
done
"$root/scripts/build.sh" fuzz "${targets[@]}"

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
      cp -n "$root"/tests/data/images/*."$reader" "$corpus"/ 2>/dev/null || true
      if [ "$reader" = pcx ]; then
        cp -n "$root/gfx/font32.pcx" "$corpus"/
      fi
      fuzz "$reader" 20000
      ;;
    mp3)
      # The decoder reads from memory; the test tones (7 to 13 kB) seed it whole.
      cp -n "$root"/tests/data/audio/*.mp3 "$corpus"/
      fuzz mp3 16384
      ;;
    mp3-index)
      # Larger than the tones: long runs of header-like bytes are what once took quadratic time.
      cp -n "$root"/tests/data/audio/*.mp3 "$corpus"/
      fuzz mp3-index 65536
      ;;
    mp3-tag)
      # The tag sits in the first frame: each tone's first frame (after any ID3 tag) seeds it.
      for tone in "$root"/tests/data/audio/tone-*.mp3; do
        python3 - "$tone" "$corpus/$(basename "$tone" .mp3)" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
start = 0
if data[:3] == b"ID3":
    start = 10 + (data[6] << 21 | data[7] << 14 | data[8] << 7 | data[9])
open(sys.argv[2], "wb").write(data[start:start + 2048])
PY
      done
      fuzz mp3-tag 2048
      ;;
    *) echo "run-fuzzers.sh: no reader named $reader" >&2; exit 2 ;;
  esac
done
