#!/bin/sh
# The browser build's processor time per frame and effect against the desktop build's, and with
# a build that keeps its function names, the layer's share (see web-effects.js for the options).
# Run from anywhere; the benches read gfx/ and sound/ from the repository root.
# usage: tools/bench/web-effects.sh [--web DIR] [--mesa-bench PATH] [--layer-bench PATH]
#            [--profile-web DIR] [--frames N] [--cycles N] [--effects a,b] [--json FILE]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -d "$root/tests/web/node_modules/puppeteer-core" ]; then
    echo "web-effects: puppeteer-core is not installed: scripts/install-deps.sh --web" >&2
    exit 2
fi
cd "$root"
exec node tools/bench/web-effects.js "$@"
