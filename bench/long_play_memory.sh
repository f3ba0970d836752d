#!/usr/bin/env bash
# Memory over long random play, outside ./test: runs `salon monkey` for MINUTES and prints the
# peak resident size of every minute, then the change from minute 5 to the end (the goal: within 5 %).
# Usage: bench/long_play_memory.sh BUILD_DIR [MINUTES] [headless|window] [SEED]
#   bench/long_play_memory.sh build/release 60 headless
#   bench/long_play_memory.sh build/release 60 window     (rendered offscreen unless DISPLAY is set)
set -uo pipefail
build=${1:?build folder}; minutes=${2:-60}; backend=${3:-headless}; seed=${4:-7}
salon="$build/salon"
[ -x "$salon" ] || { echo "long_play_memory: no game at $salon" >&2; exit 2; }
case "$backend" in
  headless) flags=(--headless) ;;
  window) if [ -n "${DISPLAY:-}" ]; then flags=(--window); else flags=(--backend offscreen); fi
          export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ;;
  *) echo "long_play_memory: backend is headless or window" >&2; exit 2 ;;
esac
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null' EXIT
"$salon" monkey "${flags[@]}" --seconds $(( minutes * 60 + 30 )) --seed "$seed" --prefs "$prefs" >"$prefs/out" 2>"$prefs/err" &
pid=$!
rss() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null; }
# Each minute's peak, sampled every 2 s: a single sample a minute sees whichever scene is loaded.
at5=""
for m in $(seq 1 "$minutes"); do
  peak=0
  for _ in $(seq 30); do
    sleep 2
    now=$(rss)
    [ -n "$now" ] || { echo "long_play_memory: the game ended early (minute $m)"; tail -n 3 "$prefs/out" "$prefs/err"; exit 1; }
    peak=$(awk -v a="$peak" -v b="$now" 'BEGIN { print (b > a ? b : a) }')
  done
  echo "minute $m: peak $peak MiB"
  [ "$m" -eq 5 ] && at5=$peak
done
last=$peak
wait "$pid"; rc=$?
tail -1 "$prefs/out"
if [ -n "$at5" ]; then
  awk -v a="$at5" -v b="$last" -v m="$minutes" -v k="$backend" \
    'BEGIN { printf "long_play_memory %s: minute 5 %.1f MiB, minute %d %.1f MiB, %+.1f %%\n", k, a, m, b, (b - a) * 100 / a }'
fi
exit $rc
