#!/usr/bin/env bash
# Starts the real kovaro where no display can be opened and checks that it says so on standard
# error, names the recorder that works without one, writes nothing else and exits with 1.
# Usage: no-display.sh KOVARO_BINARY
set -euo pipefail
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SDL_VIDEODRIVER
failures=0

# An X display number far above any that a server here takes: the virtual displays take the
# lowest free ones.
silent_display=:59000
# environment settings (env arguments) | the reason the message gives
cases=(
  "-u DISPLAY -u WAYLAND_DISPLAY|DISPLAY is not set"
  "-u WAYLAND_DISPLAY DISPLAY=|DISPLAY is not set"
  "-u WAYLAND_DISPLAY DISPLAY=$silent_display|the X server at DISPLAY=$silent_display does not answer"
  "-u DISPLAY WAYLAND_DISPLAY=wayland-0|DISPLAY is not set"
  "DISPLAY=$silent_display SDL_VIDEODRIVER=offscreen|SDL_VIDEODRIVER=offscreen shows no window"
)
for entry in "${cases[@]}"; do
  settings=${entry%%|*}
  reason=${entry#*|}
  run=$work/run
  rm -rf "$run"
  mkdir "$run"
  status=0
  # shellcheck disable=SC2086  # the settings are separate env arguments
  (cd "$run" && env $settings "$binary" >"$work/stdout.txt" 2>"$work/stderr.txt" </dev/null) || status=$?
  {
    printf 'kovaro: no display could be opened (%s).\n' "$reason"
    printf 'The demo needs a desktop to play on. Without one, kovaro-capture records it to\n'
    printf 'a video with its music:\n'
    printf '  kovaro-capture --out kovaro.mp4\n'
  } >"$work/expected-stderr.txt"
  problem=""
  if [ "$status" != 1 ]; then
    problem="exit code $status, not 1"
  elif ! cmp -s "$work/expected-stderr.txt" "$work/stderr.txt"; then
    problem="standard error differs: $(diff "$work/expected-stderr.txt" "$work/stderr.txt" | head -n 10)"
  elif [ -s "$work/stdout.txt" ]; then
    problem="standard output is not empty: $(head -c 300 "$work/stdout.txt")"
  elif [ -e "$run/loki.htm" ]; then
    problem="a log was started although nothing ran"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL (env $settings): $problem" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ]
