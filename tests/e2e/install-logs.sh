#!/usr/bin/env bash
# Installs a build into a temporary prefix and plays the installed kovaro in a read-only
# working folder: it must find its installed data and write its logs to the state folder.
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
