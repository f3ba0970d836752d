#!/usr/bin/env bash
# Lighthouse (mobile, its default) against the served web build, with Debian's Chromium: prints
# the scores of performance, accessibility and best practices against the goals (90, 95, 100) and
# keeps the reports in build/lighthouse/. Exit 1 when a score is below its goal.
# Usage: bench/lighthouse.sh [RUNS]   (RUNS: how many times, default 3; the median counts)
# Lighthouse comes from npm (bench/lighthouse/package.json). Not a test: its scores move with the
# machine's load.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-3}
out=$root/build/lighthouse
mkdir -p "$out"
"$root/tools/deps.sh" web browser
if [ ! -x "$root/bench/lighthouse/node_modules/.bin/lighthouse" ]; then
  (cd "$root/bench/lighthouse" && npm install --no-audit --no-fund --loglevel=error)
fi
"$root/tools/web.sh" --build-only >/dev/null

python3 "$root/tools/web_serve.py" "$root/build/web" 0 >"$out/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for _ in $(seq 100); do grep -q "served at" "$out/server.log" && break; sleep 0.05; done
url=$(sed -n 's/.*served at \(http[^ ]*\).*/\1/p' "$out/server.log")
[ -n "$url" ] || { cat "$out/server.log" >&2; exit 1; }

export CHROME_PATH=${CHROMIUM:-/usr/bin/chromium}
for run in $(seq "$runs"); do
  "$root/bench/lighthouse/node_modules/.bin/lighthouse" "$url" --quiet \
    --only-categories=performance,accessibility,best-practices \
    --chrome-flags="--headless=new --no-sandbox --disable-gpu --no-first-run" \
    --output=json --output=html --output-path="$out/run-$run" >/dev/null
done

node - "$out" "$runs" <<'JS'
const fs = require('fs');
const [dir, runs] = process.argv.slice(2);
const goals = { performance: 90, accessibility: 95, 'best-practices': 100 };
const scores = {};
for (let r = 1; r <= Number(runs); ++r) {
  const report = JSON.parse(fs.readFileSync(`${dir}/run-${r}.report.json`, 'utf8'));
  for (const [id, c] of Object.entries(report.categories)) (scores[id] ||= []).push(Math.round(c.score * 100));
  if (r === 1) console.log(`Lighthouse ${report.lighthouseVersion}, ${report.configSettings.formFactor}, ${report.finalDisplayedUrl}`);
}
let short = false;
for (const [id, goal] of Object.entries(goals)) {
  const all = scores[id].slice().sort((a, b) => a - b);
  const median = all[Math.floor(all.length / 2)];
  short ||= median < goal;
  console.log(`${id.padEnd(15)} ${String(median).padStart(3)} (runs: ${scores[id].join(', ')}; goal ${goal})${median < goal ? '  BELOW' : ''}`);
}
// What moves the performance score here: the main thread's blocking time and the largest paint.
const audit = (id) => {
  const v = [];
  for (let r = 1; r <= Number(runs); ++r) v.push(JSON.parse(fs.readFileSync(`${dir}/run-${r}.report.json`, 'utf8')).audits[id].numericValue);
  return v;
};
const med = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
const tbt = audit('total-blocking-time'), lcp = audit('largest-contentful-paint');
console.log(`total blocking time ${Math.round(med(tbt))} ms (runs: ${tbt.map(Math.round).join(', ')}), `
            + `largest contentful paint ${(med(lcp) / 1000).toFixed(1)} s; load average ${require('os').loadavg()[0].toFixed(1)}`);
console.log(`reports: ${dir}/run-*.report.html`);
process.exit(short ? 1 : 0);
JS
