#!/usr/bin/env bash
# Runs the Windows build's tests (scripts/build.sh windows-test): the suites and the end-to-end
# runs of kovaro.exe, under Wine on one virtual X display (Wine's OpenGL draws on Mesa through
# it). One Wine server serves the whole run and is shut down at the end, so that no Wine
# process outlives the tests. Arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build/windows-test

if [ -z "${KOVARO_WINE_DISPLAY_INNER:-}" ]; then
  export KOVARO_WINE_DISPLAY_INNER=1
  exec "$root/tests/support/virtual-display.sh" -screen 0 1280x1024x24 -- "$0" "$@"
fi

prefix=$dir/wine-prefix
# The suites that make a virtual desktop have a prefix of their own (cmake/WindowsTests.cmake).
virtual_desktop_prefix=$dir/wine-prefix-virtual-desktop
prefixes=("$prefix" "$virtual_desktop_prefix")
for each in "${prefixes[@]}"; do
  "$root/tests/wine/wine.sh" "$each" --init
done
export WINEPREFIX=$prefix
stop_wine() {
  for each in "${prefixes[@]}"; do
    WINEPREFIX=$each wineserver -k 2>/dev/null || true
    WINEPREFIX=$each wineserver -w 2>/dev/null || true
  done
}
trap stop_wine EXIT
# Kept up between the tests: each Wine process then starts in under a second. (The server that
# made the prefix, or one left from an earlier run, goes first.) Wine's service processes start
# with the first program and inherit its output; started here, they hold no test's output open
# (CTest would wait for it to close until the time limit).
for each in "${prefixes[@]}"; do
  WINEPREFIX=$each wineserver -w
  WINEPREFIX=$each wineserver -p
  "$root/tests/wine/wine.sh" "$each" wineboot </dev/null >/dev/null 2>&1
done
export KOVARO_WINE_SHARED_SERVER=1

cd "$dir"
ctest --output-on-failure -j 2 --timeout 600 "$@"
