#!/usr/bin/env bash
# Builds the test binary with ThreadSanitizer in a directory of its own and runs the memory
# tracker's concurrency tests under it. Kept apart from ./test.sh: ThreadSanitizer cannot be
# combined with the AddressSanitizer build that the test run uses.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/tsan"
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DKOVARO_TESTS=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$dir" -j "$jobs" --target kovaro_tests

mkdir -p "$dir/test-work"
cd "$dir/test-work"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  setarch "$(uname -m)" --addr-no-randomize \
  ../kovaro_tests --gtest_filter='MemoryTrackerStressTest.*:Forms/MemoryTrackerGlobalFormTest.*'
