#!/usr/bin/env bash
# Installs what is missing, builds the tests with the sanitizers and runs every test
# headless (offscreen video, no sound card needed), and the suites that need no window, sound or
# decoder on the smallest platform backend (null); then the same for the Windows build,
# cross-built with mingw-w64 and run under Wine on a virtual display. The demo itself is also
# built as a viewer gets it (Release, no sanitizers: they change how the program links and
# exports) and played once end to end, and its frames are compared with the same frames drawn
# through the fixed-function layer over Mesa's OpenGL ES 3. Last, the browser build's page in
# headless Chromium and in Firefox on a virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

"$root/scripts/install-deps.sh" --test
"$root/scripts/build.sh" test
"$root/scripts/build.sh" release kovaro kovaro-capture kovaro-frame-compare kovaro_timeline_json
"$root/scripts/build.sh" layer kovaro-capture
"$root/scripts/build.sh" windows-test
"$root/scripts/build.sh" web kovaro
"$root/scripts/build.sh" null

# Every C++ file in the one style of .clang-format.
format_status=0
"$root/scripts/format.sh" --check || format_status=$?

linux_status=0
(
  export SDL_VIDEODRIVER=offscreen
  export SDL_AUDIODRIVER=dummy
  # The GL driver keeps allocations until process exit; leaks are the memory tracker's job.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cd "$root/build/test"
  ctest --output-on-failure -j 2 --timeout 600
) || linux_status=$?

# The smallest platform backend: the suites that need no window, sound or decoder pass on it.
null_status=0
(cd "$root/build/null" && ctest --output-on-failure -j 2 --timeout 600) || null_status=$?

release_status=0
SDL_AUDIODRIVER=dummy "$root/tests/e2e/demo-under-xvfb.sh" "$root/build/release/kovaro" "$root" accept ||
  release_status=$?

layer_status=0
"$root/tests/fixedgl/compare-frames.sh" "$root/build/release" "$root/build/layer" "$root" || layer_status=$?

windows_status=0
"$root/scripts/test-windows.sh" || windows_status=$?

web_status=0
"$root/tests/web/run-browser-tests.sh" "$root/build/web" --firefox || web_status=$?

[ "$format_status" = 0 ] || echo "Some C++ files are not in the project's style" >&2
[ "$linux_status" = 0 ] || echo "Linux tests failed" >&2
[ "$null_status" = 0 ] || echo "Tests on the null platform failed" >&2
[ "$release_status" = 0 ] || echo "The Release demo failed end to end" >&2
[ "$layer_status" = 0 ] || echo "The fixed-function layer's frames differ from OpenGL 1.1's" >&2
[ "$windows_status" = 0 ] || echo "Windows tests failed" >&2
[ "$web_status" = 0 ] || echo "Browser tests failed" >&2
[ "$format_status" = 0 ] && [ "$linux_status" = 0 ] && [ "$null_status" = 0 ] && [ "$release_status" = 0 ] && [ "$layer_status" = 0 ] && [ "$windows_status" = 0 ] &&
  [ "$web_status" = 0 ]
