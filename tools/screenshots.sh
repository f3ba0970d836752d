#!/usr/bin/env bash
# Takes the store screenshots (AppStream, the web app's manifest) from the game itself: the game
# drawn offscreen at 1280 x 720, one picture each of home, the activity hub and the spa.
# Usage: tools/screenshots.sh [BUILD_DIR]    (default build/release; writes packaging/screenshots/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
out=$root/packaging/screenshots
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target salon >&2
cat >"$work/shots.scenario" <<SCN
pref accept 1
pref spa_done 1
boot 2
wait 3
shot $work/home.png
boot 5
wait 3
shot $work/hub.png
boot 7
wait 4
shot $work/spa.png
SCN
SDL_AUDIODRIVER=dummy "$build/salon" --backend offscreen --scenario "$work/shots.scenario" >"$work/run.log" 2>&1 ||
  { cat "$work/run.log" >&2; echo "screenshots: the game could not take them" >&2; exit 1; }
for name in home hub spa; do
  cp "$work/$name.png" "$out/$name.png"
  echo "$out/$name.png"
done
