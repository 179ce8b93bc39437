#!/usr/bin/env bash
# Installs what is missing, builds the tests with the sanitizers and runs every test
# headless (offscreen video, no sound card needed).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

"$root/scripts/install-deps.sh" --test
"$root/scripts/build.sh" test

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
# The GL driver keeps allocations until process exit; leaks are the memory tracker's job.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$root/build/test"
ctest --output-on-failure -j 2 --timeout 600
