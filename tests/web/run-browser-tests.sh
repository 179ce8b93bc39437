#!/usr/bin/env bash
# The browser build's page tests in Debian's Chromium (headless, WebGL 2 on SwiftShader) and,
# with --firefox, also in Firefox ESR, which has WebGL 2 only with a display: on a virtual one
# of its own (tests/support/virtual-display.sh, which does not reset while the browser comes and
# goes). Usage: run-browser-tests.sh BUILD_DIR [--firefox]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
status=0
echo "Chromium:"
node "$here/run-tests.js" "$build" chromium || status=1
if [ "${2:-}" = --firefox ]; then
  echo "Firefox:"
  "$here/../support/virtual-display.sh" -screen 0 1280x1024x24 -- node "$here/run-tests.js" "$build" firefox || status=1
fi
exit $status
