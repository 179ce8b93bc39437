#!/usr/bin/env bash
# Runs `run.sh --web` as a viewer would and checks what it serves and installs: exactly the
# folder that `scripts/package.sh web` ships (no build files, no libraries), and of the
# packages only what building and serving that folder needs (no browser, no npm modules).
# Packages are asked through a dpkg-query that answers "installed" and notes each name, and an
# npm that notes being called, so nothing is installed here.
# Usage: web-view.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)

work=$(mktemp -d)
server=
finish() {
  if [ -n "$server" ]; then
    kill -- "-$server" 2>/dev/null || kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
for last; do :; done
echo "$last" >>"$KOVARO_TEST_ASKED"
printf 'install ok installed'
STUB
cat >"$work/bin/npm" <<'STUB'
#!/bin/sh
echo "npm $*" >>"$KOVARO_TEST_NPM"
exit 1
STUB
chmod +x "$work/bin/dpkg-query" "$work/bin/npm"
export KOVARO_TEST_ASKED=$work/asked.txt KOVARO_TEST_NPM=$work/npm.txt
: >"$KOVARO_TEST_ASKED"

# What the package ships, made by its own command.
PATH="$work/bin:$PATH" "$source_dir/scripts/package.sh" web --out "$work/shipped" >/dev/null

# Port 0: the server takes a free port and names it.
set -m
PATH="$work/bin:$PATH" KOVARO_WEB_PORT=0 PYTHONUNBUFFERED=1 "$source_dir/run.sh" --web \
  >"$work/served.txt" 2>&1 &
server=$!
set +m
port=
for _ in $(seq 600); do
  port=$(sed -n 's|^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\) .*|\1|p' "$work/served.txt")
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || fail "run.sh --web ended: $(tail -n 20 "$work/served.txt")"
  sleep 0.5
done
[ -n "$port" ] || fail "run.sh --web served nothing within 300 s: $(tail -n 20 "$work/served.txt")"
base=http://127.0.0.1:$port

# Every shipped file is served as shipped; the music's folder lists nothing else.
(cd "$work/shipped/kovaro-web" && find . -type f | sed 's|^\./||' | sort) >"$work/expected.txt"
[ -s "$work/expected.txt" ] || fail "scripts/package.sh web shipped nothing"
while read -r file; do
  curl -fsS "$base/$file" | cmp -s - "$work/shipped/kovaro-web/$file" || fail "$file is not served as shipped"
done <"$work/expected.txt"
curl -fsS "$base/sound/" | sed -n 's|.*<li><a href="\([^"]*\)">.*|sound/\1|p' >"$work/sound-listing.txt"
grep '^sound/' "$work/expected.txt" | diff -u - "$work/sound-listing.txt" || fail "sound/ holds more than it ships"
# None of the build folder's own files is: CMake's cache, Makefiles, libraries.
extra=0
for path in "$source_dir"/build/web/*; do
  name=$(basename "$path")
  grep -q -x -F "$name" "$work/expected.txt" && continue
  grep -q -F "$name/" "$work/expected.txt" && [ -d "$path" ] && continue  # a shipped folder
  [ -d "$path" ] && name=$name/
  code=$(curl -s -o /dev/null -w '%{http_code}' "$base/$name")
  [ "$code" = 404 ] || { echo "served from the build folder: $name (HTTP $code)" >&2; extra=$((extra + 1)); }
done
[ "$extra" = 0 ] || fail "$extra files of build/web are served"

[ ! -s "$KOVARO_TEST_NPM" ] || fail "npm was run: $(cat "$KOVARO_TEST_NPM")"
for package in chromium firefox-esr xvfb libsdl2-dev libfltk1.3-dev libgtest-dev; do
  ! grep -q -x -F "$package" "$KOVARO_TEST_ASKED" || fail "run.sh --web asked for $package"
done
grep -q -x -F emscripten "$KOVARO_TEST_ASKED" || fail "run.sh --web did not ask for emscripten"
echo "run.sh --web served the shipped folder on port $port"
