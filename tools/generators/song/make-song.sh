#!/usr/bin/env bash
# Rebuilds sound/song.mp3 from source: builds the song generator, renders the song to WAV and
# encodes it with lame (installed from Debian's packages when missing).
#   tools/generators/song/make-song.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)

if ! command -v lame >/dev/null 2>&1; then
    as_root=()
    [ "$(id -u)" -ne 0 ] && as_root=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends lame
fi

build="$root/build-song"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 >/dev/null

wav=$(mktemp --suffix=.wav)
trap 'rm -f "$wav"' EXIT
"$build/kovaro-song-generator" "$wav"
mkdir -p "$root/sound"
lame --quiet -b 128 "$wav" "$root/sound/song.mp3"
echo "wrote $root/sound/song.mp3"
