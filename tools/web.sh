#!/usr/bin/env bash
# Builds the browser version (preset "web") and serves it on 127.0.0.1.
# Usage: tools/web.sh [--build-only] [--port N]
# The page needs the art and sound of a host build: $SALON_HOST_BUILD (default build/release).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build_only=0
port=${SALON_WEB_PORT:-8080}
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) shift; port=${1:?--port needs a number} ;;
    *) echo "tools/web.sh: unknown argument '$1' (--build-only, --port N)" >&2; exit 2 ;;
  esac
  shift
done

# The host build shares build/release with ./test, so it needs the same packages.
tools/deps.sh build test web

# Under CI compiler warnings are errors, in this build as in ./test's.
werror=OFF
case "${CI:-}" in ""|0|false) ;; *) werror=ON ;; esac

host=${SALON_HOST_BUILD:-build/release}
if [ ! -f "$host/build.ninja" ]; then
  cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
fi
cmake --build "$host" --target salon_assets >&2

# Debian's emscripten runs its JavaScript tools from the system's node modules.
export NODE_PATH=/usr/share/nodejs
web=build/web
case "$host" in /*) ;; *) host="$root/$host" ;; esac
cmake --preset web -DSALON_HOST_ASSETS="$host/assets" -DSALON_WERROR=$werror >/dev/null
cmake --build "$web" --target salon_web >&2

if [ "$build_only" = 1 ]; then
  echo "web build: $root/$web/index.html"
  exit 0
fi

exec python3 - "$root/$web" "$port" <<'PY'
import functools, http.server, socket, sys
folder, port = sys.argv[1], int(sys.argv[2])

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}
    def end_headers(self):
        # A rebuilt game is picked up by reloading the page.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()
    def log_message(self, *args):
        pass

handler = functools.partial(Handler, directory=folder)
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
except OSError:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)  # that port is taken: any free one
print(f"The game is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops it)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
