#!/usr/bin/env bash
# Plays the demo: installs what is missing, builds, and starts it from the folder that holds
# gfx/ and sound/. Where no display exists it records the demo to a video instead.
# With --web it makes the browser folder that scripts/package.sh web ships (in build/web-folder)
# and serves exactly that on 127.0.0.1 until Ctrl-C; only what building it needs is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --web ]; then
  "$root/scripts/make-web-folder.sh" --out "$root/build/web-folder" >/dev/null
  port=${KOVARO_WEB_PORT:-8640}
  echo "Serving the demo on http://127.0.0.1:$port/ (this machine only); Ctrl-C stops it."
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/build/web-folder/kovaro-web"
fi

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
