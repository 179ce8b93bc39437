#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a viewer gets: every file in its
# place, the desktop entry and AppStream data valid, and the installed programs working from an
# empty folder on the installed data: kovaro-capture draws the frame the repository draws, and
# kovaro-assets check passes, also after the prefix was moved.
# Usage: install-layout.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/installed-checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

check_layout "$prefix"
check_desktop_files "$prefix"
check_frame_from_empty_folder "$prefix/bin/kovaro-capture" "$build/tools/capture/kovaro-capture" "$source_dir" "$work"
check_assets_from_empty_folder "$prefix/bin/kovaro-assets" "$prefix/share/kovaro/gfx" "$work"

# Relocatable: the data is found from the programs' own folder.
mv "$prefix" "$work/moved"
check_assets_from_empty_folder "$work/moved/bin/kovaro-assets" "$work/moved/share/kovaro/gfx" "$work"
echo "PASS (install layout)"
