#!/usr/bin/env bash
# A browser test that cannot run is skipped on a developer's machine and fails under CI, saying why.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
status=0
# CI value, expected exit code, expected first word
while read -r ci code word; do
  [ "$ci" = "-" ] && ci=""
  out=$(CI="$ci" CHROMIUM=/nonexistent/chromium bash "$here/run_browser_test.sh" 2>&1)
  got=$?
  if [ "$got" != "$code" ] || [[ "$out" != "$word: no Chromium at /nonexistent/chromium"* ]]; then
    echo "CI='$ci': expected exit $code and '$word: no Chromium ...', got exit $got: $out"
    status=1
  fi
done <<'CASES'
- 77 SKIPPED
0 77 SKIPPED
false 77 SKIPPED
1 1 FAILED
true 1 FAILED
yes 1 FAILED
CASES
exit $status
