#!/usr/bin/env bash
# Rebuilds every shipped picture: gfx/*.pcx, src/app/resources/setup.bmp, the README's
# docs/contact-sheet.png and the icons in data/icons/hicolor. Needs the build packages of
# scripts/install-deps.sh (FreeType and the DejaVu fonts among them). Usage: tools/generators/pictures/make-pictures.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${KOVARO_PICTURES_BUILD:-$root/build-pictures}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOVARO_TESTS=OFF >/dev/null
cmake --build "$build" --target kovaro-make-pictures -j2
mkdir -p "$root/gfx" "$root/src/app/resources" "$root/docs" "$root/data/icons/hicolor"
cd "$root"
"$build/tools/generators/pictures/kovaro-make-pictures" \
  --gfx gfx --dialog src/app/resources/setup.bmp --contact-sheet docs/contact-sheet.png \
  --icons data/icons/hicolor "$@"
