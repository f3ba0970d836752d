#!/usr/bin/env bash
# The browser test: builds the web version when it is missing and plays it in headless Chromium.
# Usage: tests/web/run_browser_test.sh HOST_BUILD_DIR
# Exit 77 (skipped) only when Chromium or the Emscripten toolchain is not on this machine, and only
# outside CI: under CI a browser test that cannot run fails with its reason.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
host=${1:-$root/build/release}
. "$root/tools/ci.sh"

cannot_run() {
  if under_ci; then
    echo "FAILED: $1; under CI the browser test must run"
    exit 1
  fi
  echo "SKIPPED: $1"
  exit 77
}

# $CHROMIUM, else the chromium on the PATH.
chromium=${CHROMIUM:-$(command -v chromium || echo /usr/bin/chromium)}
[ -x "$chromium" ] || cannot_run "no Chromium at $chromium (tools/deps.sh browser installs it)"
export CHROMIUM=$chromium
if ! command -v emcc >/dev/null || ! command -v node >/dev/null; then
  cannot_run "no Emscripten or node for the web build (tools/deps.sh web installs them)"
fi
if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error) ||
    cannot_run "playwright-core cannot be installed from the npm registry"
fi

# Always brought up to date: a stale page would test old code.
SALON_HOST_BUILD="$host" "$root/tools/web.sh" --build-only
# A store written by the game itself, for the offline reload to carry over.
store_dir=$(mktemp -d)
trap 'rm -rf "$store_dir"' EXIT
printf 'pref Coins 4321\nboot 3\nframes 1\n' >"$store_dir/write.scenario"
"$host/salon" --headless --prefs "$store_dir" --scenario "$store_dir/write.scenario" >/dev/null 2>&1 || true
[ -s "$store_dir/prefs.store" ] && export SALON_WEB_STORE="$store_dir/prefs.store"
node "$here/browser_test.mjs" "$root/build/web" "$host/browser-test"
