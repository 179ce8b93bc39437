#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, and takes the display down however the
# command or this script ends. The server picks a free display number itself (-displayfd), so
# runs side by side cannot race for one; the command starts only once the display answers; and
# the server does not reset when its last client leaves, since a client that connects during a
# reset is turned away ("Can't open display").
# Usage: virtual-display.sh [XVFB_ARGUMENT...] -- COMMAND [ARGUMENT...]
# The command sees DISPLAY and XAUTHORITY; its exit status is this script's.
set -euo pipefail

server_arguments=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  server_arguments+=("$1")
  shift
done
if [ $# -lt 2 ]; then
  echo "usage: $0 [XVFB_ARGUMENT...] -- COMMAND [ARGUMENT...]" >&2
  exit 2
fi
shift

# A loaded machine can take long to bring up a server; a stuck one fails the run.
readonly start_limit_seconds=60
readonly stop_limit_seconds=10

folder=$(mktemp -d "${TMPDIR:-/tmp}/kovaro-display.XXXXXX")
server=
command=

# Asks the process (or with -GROUP, the process group) to end, waits for its leader within the
# limit, then forces it.
stop_process() {
  local target=$1 leader=${1#-} tenths=$((stop_limit_seconds * 10))
  kill -TERM -- "$target" 2>/dev/null || true
  while kill -0 "$leader" 2>/dev/null && [ "$tenths" -gt 0 ]; do
    sleep 0.1
    tenths=$((tenths - 1))
  done
  kill -KILL -- "$target" 2>/dev/null || true
  wait "$leader" 2>/dev/null || true
}

finish() {
  local status=$?
  trap - EXIT HUP INT TERM
  if [ -n "$command" ]; then stop_process "-$command"; fi
  # Waited for, so that its lock and socket are gone before the next run looks for a number.
  if [ -n "$server" ]; then stop_process "$server"; fi
  rm -rf "$folder"
  exit "$status"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

give_up() {
  echo "virtual-display.sh: $*" >&2
  if [ -s "$folder/server.log" ]; then tail -n 20 "$folder/server.log" | sed 's/^/  Xvfb: /' >&2; fi
  exit 1
}

# The server loads every cookie in its file whatever display the entry names; clients look
# theirs up by display number, added once the number is known.
export XAUTHORITY=$folder/Xauthority
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$XAUTHORITY"
xauth -q add :0 . "$cookie"

Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$XAUTHORITY" "${server_arguments[@]}" \
  3>"$folder/display" </dev/null >"$folder/server.log" 2>&1 &
server=$!

deadline=$((SECONDS + start_limit_seconds))
until grep -q '^[0-9][0-9]*$' "$folder/display" 2>/dev/null; do  # written once it accepts connections
  kill -0 "$server" 2>/dev/null || give_up "Xvfb ended before it took a display"
  [ "$SECONDS" -lt "$deadline" ] || give_up "Xvfb took no display within $start_limit_seconds s"
  sleep 0.1
done
export DISPLAY=:$(cat "$folder/display")
xauth -q add "$DISPLAY" . "$cookie"
until xdpyinfo >/dev/null 2>&1; do
  kill -0 "$server" 2>/dev/null || give_up "Xvfb on $DISPLAY ended before it answered"
  [ "$SECONDS" -lt "$deadline" ] || give_up "Xvfb on $DISPLAY did not answer within $start_limit_seconds s"
  sleep 0.1
done

# In the background, so that a signal reaches the traps at once, and in a process group of its
# own, so that stopping it reaches whatever it started (job control also keeps its standard
# input, which a background command would otherwise lose).
set -m
"$@" &
command=$!
set +m
status=0
wait "$command" || status=$?
command=
exit "$status"
