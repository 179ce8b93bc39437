#!/usr/bin/env bash
# Measures kovaro-capture recording the whole demo for each preset given (default 1080p60)
# with each number of workers given (default 1 2 4 8, one a core, and "auto", the tool's own
# choice): wall and CPU time,
# the file's size and the peak memory of the largest process, one Markdown row each, with
# the machine's load before the run. Run from the folder that holds gfx/ and sound/.
#
#   tools/capture/measure-jobs.sh build/release/tools/capture/kovaro-capture "1080p60 2160p60" "1 2 4 8 15"
#
# A 2-core machine is emulated with CORES=0,1 (taskset), for example
#   CORES=0,1 tools/capture/measure-jobs.sh build/release/tools/capture/kovaro-capture 1080p60 "1 2"
set -euo pipefail
capture=${1:?usage: $0 KOVARO-CAPTURE [PRESETS] [JOBS]}
presets=${2:-1080p60}
jobs=${3:-"1 2 4 8 $(nproc) auto"}
out=${OUT:-out/measure}
mkdir -p "$out"
pin=()
if [ -n "${CORES:-}" ]; then pin=(taskset -c "$CORES"); fi
echo "| Preset | Workers | Wall | CPU (user + system) | Size | Peak memory (largest process) | Load before |"
echo "|---|---|---|---|---|---|---|"
for preset in $presets; do
  for n in $jobs; do
    load=$(cut -d' ' -f1 /proc/loadavg)
    file="$out/$preset-$n.mp4"
    choice=(--jobs "$n")
    if [ "$n" = auto ]; then choice=(); fi
    SDL_VIDEODRIVER=offscreen /usr/bin/time -f '%e %U %S %M' -o "$out/time.txt" \
      "${pin[@]}" "$capture" --preset "$preset" "${choice[@]}" --out "$file" > "$out/stdout.txt" 2> "$out/log.txt"
    read -r wall user system peak < "$out/time.txt"
    size=$(du -m "$file" | cut -f1)
    cpu=$(echo "$user + $system" | bc)
    echo "| $preset | $n | ${wall} s | ${cpu} s | ${size} MB | $((peak / 1024)) MiB | $load |"
  done
done
