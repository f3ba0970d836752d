#!/usr/bin/env bash
# Long random play, outside ./test: runs `salon monkey` seed after seed for MINUTES in JOBS parallel
# players and sums up steps, scenes visited and findings (each with the command that replays it).
# Usage: tools/monkey_soak.sh BUILD_DIR MINUTES [JOBS] [FIRST_SEED]
#   tools/monkey_soak.sh build/asan 60 4      (the sanitizer build: cmake --preset asan)
set -uo pipefail
build=${1:?build folder}; minutes=${2:?minutes}; jobs=${3:-4}; first=${4:-1000}
salon="$build/salon"
[ -x "$salon" ] || { echo "monkey_soak: no game at $salon" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
end=$(( $(date +%s) + minutes * 60 ))
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
player() {
  local seed=$1
  while [ "$(date +%s)" -lt "$end" ]; do
    local left=$(( end - $(date +%s) ))
    local secs=$(( left < 300 ? left : 300 ))
    [ "$secs" -ge 5 ] || break
    "$salon" monkey --seconds "$secs" --seed "$seed" >"$out/run-$seed.out" 2>"$out/run-$seed.err"
    local rc=$?
    if [ $rc -ne 0 ] && ! grep -q "monkey: FOUND" "$out/run-$seed.out"; then
      echo "monkey: FOUND seed $seed: the game ended with code $rc" >>"$out/run-$seed.out"
      grep -E "ERROR: (Address|Leak|Undefined)Sanitizer|runtime error" "$out/run-$seed.err" | head -3 >>"$out/run-$seed.out"
    fi
    seed=$(( seed + jobs ))
  done
}
for j in $(seq 0 $(( jobs - 1 ))); do player $(( first + j )) & done
wait
cat "$out"/run-*.out | awk '
  /^monkey: [0-9]+ steps/ { steps += $2; secs += $4; runs++
    for (i = 1; i <= NF; i++) if ($i == "visited:") for (k = i + 1; k <= NF; k++) seen[$k] = 1 }
  /FOUND|Sanitizer|runtime error|replay/ { print }
  END { n = 0; for (s in seen) { list = list " " s; n++ }
        printf "monkey_soak: %d runs, %d steps, %.0f game seconds; %d scenes visited:%s\n", runs, steps, secs, n, list }'
grep -l "FOUND" "$out"/run-*.out >/dev/null 2>&1 && exit 1
exit 0
