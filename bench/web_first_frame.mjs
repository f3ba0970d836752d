// The browser version's start: bytes downloaded before the first frame (compressed as a web server
// serves them: gzip where the browser accepts it, PNG, Ogg and WOFF2 as they are) and the time from
// navigation to the first frame, in headless Chromium, each a fresh profile (nothing cached).
//
// node bench/web_first_frame.mjs WEB_BUILD_DIR [RUNS]
// playwright-core comes from tests/web/node_modules (the browser test installs it).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../tests/web/package.json'));
const { chromium } = require('playwright-core');

const [webDir, runsArg] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: node web_first_frame.mjs WEB_BUILD_DIR [RUNS]');
  process.exit(2);
}
const runs = Number(runsArg || 7);
const kBytesTarget = 3 * 1024 * 1024;
const kMsTarget = 300;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.webmanifest': 'application/manifest+json', '.json': 'application/json',
                '.data': 'application/octet-stream', '.woff2': 'font/woff2', '.png': 'image/png', '.ogg': 'audio/ogg' };
// Already compressed: sent as they are.
const stored = new Set(['.png', '.ogg', '.woff2']);
const gzipped = new Map();

// Every response: its path, bytes on the wire and when its last byte went out (epoch ms).
let log = [];
function serve(root) {
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.resolve(root, rel);
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const ext = path.extname(file);
    let body = fs.readFileSync(file);
    const headers = { 'Content-Type': types[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    if (!stored.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(body, { level: 9 }));
      body = gzipped.get(file);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(body, () => log.push({ rel, bytes: body.length, at: Date.now() }));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const server = await serve(webDir);
const url = `http://127.0.0.1:${server.address().port}/`;
let browser;
try {
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--autoplay-policy=no-user-gesture-required'],
  });
} catch (e) {
  console.log(`browser:                   Chromium cannot start: ${e.message.split('\n')[0]}`);
  server.close();
  process.exit(1);
}

// The first frame is the one the game counts: window.salon.frame is set after each frame it draws.
// A watcher set before the page's own scripts records the moment it first becomes non-zero.
const watch = () => {
  let hook = null;
  Object.defineProperty(window, 'salon', {
    configurable: true,
    get() { return hook; },
    set(v) {
      let frame = v.frame || 0;
      Object.defineProperty(v, 'frame', {
        configurable: true, enumerable: true,
        get() { return frame; },
        set(n) {
          if (!window.salonFirstFrame && n > 0) window.salonFirstFrame = { ms: performance.now(), epoch: Date.now() };
          frame = n;
        },
      });
      hook = v;
    },
  });
};

const results = [];
for (let i = 0; i < runs; ++i) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await page.addInitScript(watch);
  log = [];
  await page.goto(url, { waitUntil: 'commit' });
  const first = await page.waitForFunction(() => window.salonFirstFrame || (window.salon && window.salon.error
      ? { error: window.salon.error } : null), null, { timeout: 60000, polling: 20 })
    .then((h) => h.jsonValue()).catch(() => null);
  if (!first || first.error) {
    console.log(`browser:                   no first frame${first ? ` (the game says: ${first.error})` : ' within 60 s'}`);
    process.exit(1);
  }
  // What went out after the first frame (the worker's offline copy, later pages) is not counted.
  await page.waitForTimeout(300);
  const before = log.filter((r) => r.at <= first.epoch);
  if (process.env.DEBUG) console.log(first, log.map((r) => `${r.rel} ${r.at - first.epoch}`).join("\n"));
  results.push({ ms: first.ms, bytes: before.reduce((n, r) => n + r.bytes, 0), files: before.map((r) => r.rel) });
  await context.close();
}
await browser.close();
server.close();

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const bytes = median(results.map((r) => r.bytes));
const ms = median(results.map((r) => r.ms));
const counted = results.find((r) => r.bytes === bytes).files;
const mib = (n) => (n / 1024 / 1024).toFixed(2);
console.log(`browser, before 1st frame: ${mib(bytes)} MiB in ${counted.length} files (${[...new Set(counted)].join(', ')}) `
            + `(target < 3 MiB: ${bytes < kBytesTarget ? 'met' : 'MISSED'})`);
console.log(`browser, to 1st frame:     ${ms.toFixed(0)} ms from navigation (median of ${runs}; `
            + `target < ${kMsTarget} ms: ${ms < kMsTarget ? 'met' : 'MISSED'})`);
