#!/usr/bin/env bash
# Plays the demo: installs what is missing, builds, and starts it from the folder that holds
# gfx/ and sound/. Where no display exists it records the demo to a video instead.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release

cd "$root"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if [ -x "$root/build/release/tools/capture/kovaro-capture" ]; then
    echo "No display found: recording the demo to out/kovaro.mp4 instead of playing it."
    mkdir -p "$root/out"
    exec "$root/build/release/tools/capture/kovaro-capture" --out "$root/out/kovaro.mp4"
  fi
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): the demo needs a desktop to play on." >&2
  exit 1
fi
exec "$root/build/release/kovaro"
