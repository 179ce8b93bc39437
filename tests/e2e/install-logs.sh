#!/usr/bin/env bash
# Installs a build into a temporary prefix and plays the installed kovaro in a read-only
# working folder, then in /proc as this user; and records a still with the installed
# kovaro-capture in /proc. Each must find its installed data and write its logs to the state
# folder.
# Usage: install-logs.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"  # the demo may run as another user
cmake --install "$build" --prefix "$work/prefix" >/dev/null
"$here/demo-under-xvfb.sh" "$work/prefix/bin/kovaro" "$source_dir" read-only
"$here/demo-under-xvfb.sh" "$work/prefix/bin/kovaro" "$source_dir" in-proc

# The recorder keeps the same logs.
home=$work/capture-home
mkdir "$home"
status=0
(cd /proc && HOME=$home XDG_STATE_HOME='' "$work/prefix/bin/kovaro-capture" --at 30000 --width 64 --height 48 \
  --png "$work/still.png" >"$work/capture-out.txt" 2>&1) || status=$?
[ "$status" = 0 ] || { echo "FAIL: kovaro-capture in /proc exited with $status:" >&2; cat "$work/capture-out.txt" >&2; exit 1; }
[ -s "$work/still.png" ] || { echo "FAIL: kovaro-capture in /proc wrote no still" >&2; exit 1; }
grep -q -F "Log::free() Instance deleted." "$home/.local/state/kovaro/loki.htm" ||
  { echo "FAIL: kovaro-capture in /proc left no complete loki.htm in the state folder" >&2; exit 1; }
