#!/usr/bin/env bash
# Builds the browser version and plays it in headless Chromium (play.test.mjs). Exits 77, which the
# test runner counts as skipped, when Emscripten, Chromium or Node is missing, and says which.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
skip() { echo "web_browser_play: SKIPPED: $* (CI installs it; or: apt-get install emscripten chromium)"; exit 77; }
command -v emcc >/dev/null || skip "Emscripten is not installed"
chromium=${CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] || skip "Chromium is not installed"
command -v node >/dev/null && command -v npm >/dev/null || skip "Node.js and npm are not installed"

"$root/run" web --no-serve
cd "$root/tests/web"
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error
for test in play site; do
  node $test.test.mjs --dir "$root/build-web/site" --chromium "$chromium" --shots "$root/build-web/screenshots"
done
