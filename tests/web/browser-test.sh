#!/usr/bin/env bash
# The browser tests' runner, in three steps that CTest runs as tests of their own:
#   browser-test.sh build ROOT                    build the browser version (./run web --no-serve)
#   browser-test.sh modules ROOT                  install the pinned Node modules (npm ci)
#   browser-test.sh run ROOT TEST.mjs [--engine chromium|firefox|webkit] [ARGS...]
#                                                 run one test file in one engine (Chromium by default):
#                                                 node TEST.mjs --chromium CHROMIUM ARGS... (or the
#                                                 engine's own browser paths)
# Where Emscripten, a browser or Node is missing it says which and exits 77, which CTest counts as
# skipped; under CI=true a test that cannot run fails instead (exit 1).
set -euo pipefail
step=$1
root=$(cd "$2" && pwd)
shift 2
missing() {
  if [ "${CI:-}" = "true" ]; then
    echo "browser test: FAILED: $* (./run test installs it)"
    exit 1
  fi
  echo "browser test: SKIPPED: $* (./run test installs it)"
  exit 77
}
here=$root/tests/web
case "$step" in
  build)
    command -v emcc >/dev/null || missing "Emscripten is not installed"
    exec "$root/run" web --no-serve
    ;;
  modules)
    command -v node >/dev/null && command -v npm >/dev/null || missing "Node.js and npm are not installed"
    cd "$here"
    # npm ci installs exactly what the lockfile pins; an install from the same lockfile is kept.
    if ! cmp -s package-lock.json node_modules/.installed-from-lock 2>/dev/null; then
      npm ci --no-audit --no-fund --loglevel=error
      cp package-lock.json node_modules/.installed-from-lock
    fi
    ;;
  run)
    test=$1
    shift
    engine=chromium
    for ((i = 1; i < $#; ++i)); do
      [ "${!i}" = "--engine" ] && { next=$((i + 1)); engine=${!next}; }
    done
    command -v node >/dev/null || missing "Node.js is not installed"
    browser=()
    case "$engine" in
      chromium)
        chromium=${CHROMIUM:-$(command -v chromium || true)}
        [ -n "$chromium" ] || missing "Chromium is not installed"
        browser=(--chromium "$chromium")
        ;;
      firefox)
        firefox=${FIREFOX:-$(command -v firefox-esr || true)}
        [ -n "$firefox" ] || missing "Firefox ESR is not installed"
        command -v pulseaudio >/dev/null || missing "PulseAudio (Firefox's silent sound card) is not installed"
        browser=(--firefox "$firefox")
        ;;
      webkit)
        driver=$(command -v WebKitWebDriver || true)
        mini=$(ls /usr/lib/*/webkit2gtk-4.1/MiniBrowser 2>/dev/null | head -1 || true)
        [ -n "$driver" ] && [ -n "$mini" ] || missing "WebKitGTK's WebDriver and MiniBrowser are not installed"
        command -v Xvfb >/dev/null || missing "Xvfb is not installed"
        browser=(--webkitDriver "$driver" --miniBrowser "$mini")
        ;;
    esac
    cd "$here"
    exec node "$test" "${browser[@]}" "$@"
    ;;
  *)
    echo "browser-test.sh: unknown step $step" >&2
    exit 2
    ;;
esac
