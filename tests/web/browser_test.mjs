// Plays the browser build in headless Chromium: the page shows its first frame, a tap on something
// the shown scene offers to press makes the game react (seen in its event log), and screenshots
// of before and after are kept.
//
// node browser_test.mjs WEB_BUILD_DIR OUT_DIR     ($SALON_WEB_BOOT=N starts at scene N)
// Exit 0 when it held, 1 when it did not, 77 when Chromium cannot be started.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [webDir, outDir] = process.argv.slice(2);
if (!webDir || !outDir) {
  console.error('usage: node browser_test.mjs WEB_BUILD_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.ttf': 'font/ttf', '.png': 'image/png' };

// A static server for the build folder, on the loopback address only.
function serve(root) {
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.resolve(root, rel);
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let passed = 0, failed = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  ok ? ++passed : ++failed;
  return ok;
}

const server = await serve(webDir);
const boot = process.env.SALON_WEB_BOOT;
const url = `http://127.0.0.1:${server.address().port}/` + (boot ? `?boot=${encodeURIComponent(boot)}` : '');
let browser;
try {
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--autoplay-policy=no-user-gesture-required'],
  });
} catch (e) {
  console.log(`SKIPPED: Chromium cannot start: ${e.message.split('\n')[0]}`);
  server.close();
  process.exit(77);
}

try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  const opened = Date.now();
  await page.goto(url);

  const first = await page.waitForFunction(() => (window.salon && (window.salon.frame > 0 || window.salon.error))
      ? { frame: window.salon.frame, error: window.salon.error || null, ms: performance.now() } : null,
    null, { timeout: 60000 }).then((h) => h.jsonValue()).catch(() => null);
  check(first && !first.error && first.frame > 0,
        `the first frame is shown${first ? (first.error ? ` (the game says: ${first.error})` : ` after ${Math.round(first.ms)} ms`) : ' within 60 s'}`);
  if (first && !first.error) console.log(`first frame: ${Math.round(first.ms)} ms after navigation (page opened ${Date.now() - opened} ms ago)`);

  // Scenes may open with a splash, and act on their own (splashes move on, sounds start): wait
  // until something can be pressed and nothing has happened for a moment, so that what follows
  // the tap is the game's answer to it.
  const target = await page.waitForFunction(() => {
    const s = window.salon;
    if (!s || !s.pressables || !s.pressables.length) return null;
    const n = s.events.filter((e) => e.type !== 'log').length;
    if (s.quietCount !== n) { s.quietCount = n; s.quietSince = performance.now(); }
    s.pressableSince = s.pressableSince || performance.now();
    // A scene that never rests (a looping cue) is tapped after a while all the same.
    if (performance.now() - s.quietSince < 500 && performance.now() - s.pressableSince < 10000) return null;
    return s.pressables.find((b) => b.kind === 'ui') || s.pressables[0];
  }, null, { timeout: 30000, polling: 50 }).then((h) => h.jsonValue()).catch(() => null);
  await page.screenshot({ path: path.join(outDir, 'browser-before.png') });
  if (check(!!target, 'the shown scene offers something to press')) {
    const before = await page.evaluate(() => window.salon.events.length);
    // Press and hold for a few frames, as a finger would, then let go.
    await page.mouse.move(target.x, target.y);
    await page.mouse.down();
    await page.waitForTimeout(120);
    await page.mouse.up();
    const reaction = await page.waitForFunction((n) => {
      const fresh = window.salon.events.slice(n).filter((e) => e.type !== 'log');
      return fresh.length ? fresh : null;
    }, before, { timeout: 5000, polling: 50 }).then((h) => h.jsonValue()).catch(() => null);
    check(!!reaction, `tapping '${target.name}' makes the game react` +
          (reaction ? ` (${reaction.slice(0, 3).map((e) => `${e.type} ${e.op}${e.name ? ' ' + e.name : ''}`).join(', ')})` : ''));
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(outDir, 'browser-after.png') });
  }
  // Saved keys are in local storage as soon as the game has written them.
  const saved = await page.evaluate(() => ({
    keys: window.salon.events.filter((e) => e.type === 'pref').map((e) => e.key),
    store: window.localStorage.getItem('salon.prefs') || '',
  }));
  if (saved.keys.length) {
    const missing = saved.keys.filter((k) => !saved.store.includes(k));
    check(missing.length === 0, `the saved keys written are in local storage${missing.length ? ` (missing: ${missing.join(', ')})` : ''}`);
  } else {
    console.log('note: the game wrote no saved key during the run; local storage not checked');
  }
  check(problems.length === 0, 'the page reports no errors' + (problems.length ? `: ${problems.slice(0, 3).join(' | ')}` : ''));
  console.log(`screenshots: ${path.join(outDir, 'browser-before.png')}, ${path.join(outDir, 'browser-after.png')}`);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
