#!/usr/bin/env bash
# Builds the browser version (preset "web") and serves it on 127.0.0.1.
# Usage: tools/web.sh [--build-only] [--port N]
# The page needs the art and sound of a host build: $SALON_HOST_BUILD (default build/release).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build_only=0
port=${SALON_WEB_PORT:-8080}
port_from="SALON_WEB_PORT"
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port)
      [ $# -ge 2 ] || { echo "tools/web.sh: --port needs a port number (1-65535, or 0 for any free one)" >&2; exit 2; }
      shift; port=$1; port_from="--port" ;;
    *) echo "tools/web.sh: unknown argument '$1' (--build-only, --port N)" >&2; exit 2 ;;
  esac
  shift
done
# Checked before anything is built, so a typo costs nothing.
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$((10#$port))" -gt 65535 ]; then
  echo "tools/web.sh: $port_from: '$port' is not a port number (1-65535, or 0 for any free one)" >&2
  exit 2
fi
port=$((10#$port))

# The host build (its art and sound) needs the build packages; the tests are ./test's business.
tools/deps.sh build web

# Under CI compiler warnings are errors, in this build as in ./test's.
werror=OFF
case "${CI:-}" in ""|0|false) ;; *) werror=ON ;; esac

host=${SALON_HOST_BUILD:-build/release}
if [ ! -f "$host/build.ninja" ]; then
  cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSALON_TESTS=OFF >&2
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

exec python3 "$root/tools/web_serve.py" "$root/$web" "$port"
