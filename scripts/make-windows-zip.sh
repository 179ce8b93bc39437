#!/usr/bin/env bash
# Makes dist/kovaro-windows.zip: one folder "kovaro" holding kovaro.exe, gfx/, sound/ and
# README.txt (what a Windows user does, with Windows line ends). Unless --exe names a
# kovaro.exe, installs the cross compiler when missing and builds it (scripts/build.sh windows).
# Usage: make-windows-zip.sh [--exe KOVARO_EXE] [--output ZIP]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=
output=$root/dist/kovaro-windows.zip

while [ $# -gt 0 ]; do
  case "$1" in
    --exe) exe=$2; shift 2 ;;
    --output) output=$2; shift 2 ;;
    *) echo "usage: $0 [--exe KOVARO_EXE] [--output ZIP]" >&2; exit 2 ;;
  esac
done

if [ -z "$exe" ]; then
  "$root/scripts/install-deps.sh" --windows
  "$root/scripts/build.sh" windows
  exe=$root/build/windows/kovaro.exe
fi
[ -f "$exe" ] || { echo "no kovaro.exe at $exe" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
folder=$stage/kovaro
mkdir -p "$folder/gfx" "$folder/sound"
cp "$exe" "$folder/kovaro.exe"
cp "$root"/gfx/*.pcx "$folder/gfx/"
cp "$root/sound/song.mp3" "$folder/sound/"
sed 's/$/\r/' "$root/scripts/windows-readme.txt" >"$folder/README.txt"

mkdir -p "$(dirname "$output")"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")
rm -f "$output"
# -X: no Unix owners or extra time stamps; the order of the names is fixed.
(cd "$stage" && find kovaro -type f | LC_ALL=C sort | zip -q -X -9 "$output" -@)
echo "$output"
