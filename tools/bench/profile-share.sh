#!/bin/sh
# Our code's share of each effect's frame, by sampling: perf records every thread of
# kovaro-bench (ours and the driver's llvmpipe threads) while it draws one effect's frames,
# and the samples are split by where they fell: the kovaro-bench executable (our code, the
# core library is linked in statically) and libm (the trigonometry our effects call) count
# as ours; Mesa, LLVM's generated rasteriser code, libc and the kernel count as the driver's.
#
# usage: tools/bench/profile-share.sh BENCH [WxH] [FRAMES] [EFFECT...]
# Columns: samples taken; ours % = samples in our code of all samples of all threads;
# libm % = the part of that in libm; main % = samples on the main thread, ours and the
# driver's front end together (the rest is the rasteriser threads); ours ms, main ms and
# cpu ms = processor milliseconds per frame in our code, on the main thread, in all threads;
# frame % = ours ms over the shortest frame an idle machine could draw, the larger of main ms
# and cpu ms / cores: an upper bound of our code's share of the frame's wall time.
# layer %, layer ms and layer frame %: the part of ours spent in the fixed-function layer (its
# fixedgl:: classes and fgl entry points), where the bench draws through it (scripts/build.sh
# layer), against all samples, per frame, and against the shortest frame as frame % is.
# Run in the folder that holds gfx/ and sound/.
set -eu
bench=$1
size=${2:-640x480}
frames=${3:-20}
rate=2000  # samples per second of processor time
cores=$(nproc)
shift $(( $# < 3 ? $# : 3 ))
effects=${*:-idea palikka boxworld system wormhole paths death life}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/control" "$work/ack"

printf '%-10s %8s %8s %8s %8s %10s %10s %10s %8s %8s %9s %14s\n' effect samples 'ours %' 'libm %' 'main %' 'ours ms' 'main ms' 'cpu ms' 'frame %' 'layer %' 'layer ms' 'layer frame %'
for effect in $effects; do
    perf record -q -e cpu-clock -F "$rate" -D -1 --control "fifo:$work/control,$work/ack" -o "$work/$effect.data" -- \
        "$bench" --profile "$effect" --sizes "$size" --frames "$frames" --perf-fifo "$work/control" --perf-ack-fifo "$work/ack" \
        >/dev/null 2>&1 || { echo "$effect: perf record failed" >&2; continue; }
    # Samples in the layer's functions: one line per symbol of the executable.
    layer=$(perf report -i "$work/$effect.data" --no-children --sort dso,sym --stdio -q -n 2>/dev/null |
        awk -v exe="$(basename "$bench")" '$1 ~ /%$/ && $3 == exe && ($0 ~ /fixedgl::/ || $0 ~ / fglu?[A-Z]/) { n += $2 } END { print n + 0 }')
    # One line per (thread name, object): "percent samples comm dso".
    perf report -i "$work/$effect.data" --no-children --sort comm,dso --stdio -q -n 2>/dev/null |
        awk -v effect="$effect" -v layer="$layer" -v exe="$(basename "$bench")" -v rate="$rate" -v frames="$frames" -v cores="$cores" '
            $1 ~ /%$/ {
                n = $2; total += n
                dso = $NF
                if (dso == exe) ours += n
                if (dso ~ /^libm[.-]/) libm += n
                if ($3 == exe) main += n
            }
            END {
                if (total == 0) total = 1
                perframe = 1000 / rate / frames
                # An idle machine cannot draw the frame faster than its main thread runs, nor
                # faster than all its processor time spread over every core.
                floor = main; if (total / cores > floor) floor = total / cores
                printf "%-10s %8d %8.1f %8.1f %8.1f %10.2f %10.2f %10.2f %8.1f %8.1f %9.2f %14.1f\n", effect, total,
                       100 * (ours + libm) / total, 100 * libm / total, 100 * main / total,
                       (ours + libm) * perframe, main * perframe, total * perframe,
                       100 * (ours + libm) / floor, 100 * layer / total, layer * perframe, 100 * layer / floor
            }'
done
