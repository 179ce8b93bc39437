#!/usr/bin/env bash
# Makes dist/kovaro-web/ (static files only: the page, kovaro.js, kovaro.wasm, kovaro.data
# with the pictures, and the music in sound/song.mp3) and dist/kovaro-web.zip from the browser
# build; installs what it needs and builds build/web first. Any static file host serves it.
# Usage: scripts/make-web-folder.sh [--out DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/dist"
while [ $# -gt 0 ]; do
  case "$1" in
    --out) [ $# -ge 2 ] || { echo "usage: $0 [--out DIR]" >&2; exit 2; }; mkdir -p "$2"; out=$(cd "$2" && pwd); shift 2 ;;
    *) echo "usage: $0 [--out DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh" --web-build
"$root/scripts/build.sh" web kovaro

folder="$out/kovaro-web"
rm -rf "$folder" "$out/kovaro-web.zip"
mkdir -p "$folder/sound"
for file in index.html kovaro-page.js kovaro-output.js kovaro.css kovaro.js kovaro.wasm kovaro.data sound/song.mp3; do
  cp "$root/build/web/$file" "$folder/$file"
done
(cd "$out" && zip -qr -X kovaro-web.zip kovaro-web)
echo "$folder"
echo "$out/kovaro-web.zip"
