#!/usr/bin/env bash
# The fixed-function layer against Mesa's OpenGL 1.1: the whole demo captured once a second at
# 640 x 480 by the desktop build's kovaro-capture and by the layer build's (over Mesa's OpenGL
# ES 3), then compared frame by frame (kovaro-frame-compare prints the differences per frame
# and per effect, and fails on a frame outside the tolerance).
# usage: compare-frames.sh DESKTOP_BUILD_DIR LAYER_BUILD_DIR SOURCE_DIR
# With KEEP_FRAMES=DIR the frames are written to DIR/desktop and DIR/layer and kept.
set -euo pipefail
desktop_build=$(cd "$1" && pwd)
layer_build=$(cd "$2" && pwd)
source_dir=$(cd "$3" && pwd)
fps=1
work=${KEEP_FRAMES:-$(mktemp -d)}
mkdir -p "$work"
trap '[ -n "${KEEP_FRAMES:-}" ] || rm -rf "$work"' EXIT

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd "$source_dir"  # gfx/ and sound/
for flavour in desktop layer; do
  build=$desktop_build
  [ "$flavour" = layer ] && build=$layer_build
  "$build/tools/capture/kovaro-capture" --width 640 --height 480 --fps "$fps" --from 0 --to 196000 \
    --frames "$work/$flavour" >"$work/$flavour.log" 2>&1 || { cat "$work/$flavour.log"; exit 1; }
done
"$desktop_build/kovaro-frame-compare" "$work/desktop" "$work/layer" 0 "$fps"
