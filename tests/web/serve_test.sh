#!/usr/bin/env bash
# ./run --web with a bad port stops at once with a message and exit code 2; the web server hands
# out the game's own files and nothing else of the folder it serves.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
status=0
fail() { echo "serve test: $*"; status=1; }

for port in abc 99999 -1 ""; do
  out=$("$root/run" --web --port "$port" 2>&1)
  code=$?
  [ "$code" = 2 ] || fail "--port '$port': exit $code, not 2: $out"
  [[ "$out" == *"not a port number"* ]] || fail "--port '$port': no clear message: $out"
  [[ "$out" != *Traceback* ]] || fail "--port '$port': a Python traceback: $out"
done
out=$("$root/run" --web --port 2>&1); code=$?
[ "$code" = 2 ] && [[ "$out" == *"--port needs a port number"* ]] || fail "--port without a number: exit $code: $out"

# A build folder as the web build leaves it.
dir=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT
mkdir -p "$dir/web/CMakeFiles" "$dir/web/assets/sound" "$dir/web/web-include"
for f in index.html game.js game.js.br game.wasm game.wasm.gz game.data Quicksand-Bold.woff2 sw.js manifest.webmanifest icon-192.png \
         assets/atlas0.png assets/sound/Soap.ogg CMakeCache.txt build.ninja libsalon_platform.a compile_commands.json \
         assets/notes.txt; do
  echo "$f" >"$dir/web/$f"
done
echo secret >"$dir/web/CMakeFiles/x.txt"
ln -s /etc/hostname "$dir/web/web-include/linked.png"
mkdir -p "$dir/elsewhere" && echo elsewhere >"$dir/elsewhere/page.png"
ln -s "$dir/elsewhere" "$dir/web/assets/linked"  # a folder link: its last component is a plain file
echo outside >"$dir/outside.txt"
python3 "$root/tools/web_serve.py" "$dir/web" 0 >"$dir/server.out" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q "served at" "$dir/server.out" && break; sleep 0.05; done
url=$(sed -n 's/.*served at \(http[^ ]*\).*/\1/p' "$dir/server.out")
[ -n "$url" ] || { fail "the server did not start: $(cat "$dir/server.out")"; exit 1; }

python3 - "$url" <<'PY' || status=1
import sys, urllib.error, urllib.request
url = sys.argv[1]
cases = {"": 200, "index.html": 200, "game.js": 200, "game.wasm": 200, "game.data": 200,
         "Quicksand-Bold.woff2": 200, "index.html?boot=7": 200, "sw.js": 200, "manifest.webmanifest": 200,
         "icon-192.png": 200, "assets/atlas0.png": 200, "assets/sound/Soap.ogg": 200,
         "CMakeCache.txt": 404, "build.ninja": 404, "libsalon_platform.a": 404, "compile_commands.json": 404,
         "assets/notes.txt": 404, "game.js.br": 404, "game.wasm.gz": 404, "assets/": 404, "CMakeFiles/": 404, "CMakeFiles/x.txt": 404,
         "web-include/linked.png": 404, "assets/linked/page.png": 404, "../outside.txt": 404, "%2e%2e/outside.txt": 404, "nothing.js": 404}
bad = 0
for path, want in cases.items():
    try:
        got = urllib.request.urlopen(url + path).status
    except urllib.error.HTTPError as e:
        got = e.code
    if got != want:
        print(f"serve test: /{path}: status {got}, not {want}")
        bad = 1
sys.exit(bad)
PY
exit $status
