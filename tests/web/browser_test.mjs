// Plays the browser build in headless Chromium: the page shows its first frame, a tap on something
// the shown scene offers to press makes the game react (seen in its event log), so does a touch,
// and screenshots of before, after and after the touch are kept. On a plain first start the touch
// accepts the privacy notice, the game goes on to home, and home's rate button passes the
// grown-up gate by touch.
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
                '.webmanifest': 'application/manifest+json',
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

// Scenes may open with a splash, and act on their own (splashes move on, sounds start): wait
// until something can be pressed and nothing has happened for a moment, so that what follows
// the press is the game's answer to it.
const quietTarget = (page) => page.waitForFunction(() => {
  const s = window.salon;
  if (!s || !s.pressables || !s.pressables.length) return null;
  const n = s.events.filter((e) => e.type !== 'log').length;
  if (s.quietCount !== n) { s.quietCount = n; s.quietSince = performance.now(); }
  s.pressableSince = s.pressableSince || performance.now();
  // A scene that never rests (a looping cue) is pressed after a while all the same.
  if (performance.now() - s.quietSince < 500 && performance.now() - s.pressableSince < 10000) return null;
  // The topmost UI button: a panel that takes every press sits under its own buttons.
  return s.pressables.filter((b) => b.kind === 'ui').pop() || s.pressables[0];
}, null, { timeout: 30000, polling: 50 }).then((h) => h.jsonValue()).catch(() => null);

// The game's answer comes within half a second of the press (a UI button's on its release); an
// event later than that may be the scene acting on its own.
const kAnswerFrames = 30;
async function reactionTo(page, press) {
  const before = await page.evaluate(() => ({ n: window.salon.events.length, frame: window.salon.frame }));
  await press();
  const fresh = await page.waitForFunction((n) => {
    const f = window.salon.events.slice(n).filter((e) => e.type !== 'log');
    return f.length ? f : null;
  }, before.n, { timeout: 5000, polling: 50 }).then((h) => h.jsonValue()).catch(() => null);
  return fresh && fresh[0].frame - before.frame <= kAnswerFrames ? fresh : null;
}
const describe = (reaction) => reaction ? ` (${reaction.slice(0, 3).map((e) => `${e.type} ${e.op}${e.name ? ' ' + e.name : ''}`).join(', ')})` : '';

// A fresh page (its own local storage) up to its first frame; null when it never shows one.
async function openGame(what) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') page.problems.push(m.text()); });
  const opened = Date.now();
  await page.goto(url);
  const first = await page.waitForFunction(() => (window.salon && (window.salon.frame > 0 || window.salon.error))
      ? { frame: window.salon.frame, error: window.salon.error || null, ms: performance.now() } : null,
    null, { timeout: 60000 }).then((h) => h.jsonValue()).catch(() => null);
  const ok = check(first && !first.error && first.frame > 0,
        `${what}: the first frame is shown${first ? (first.error ? ` (the game says: ${first.error})` : ` after ${Math.round(first.ms)} ms`) : ' within 60 s'}`);
  if (ok) console.log(`first frame: ${Math.round(first.ms)} ms after navigation (page opened ${Date.now() - opened} ms ago)`);
  return ok ? page : null;
}

// A store that the game itself wrote (SALON_WEB_STORE, made by a host run): the key the offline
// reload must still see.
const kCarriedKey = 'Coins', kCarriedValue = 4321;
async function offlineRun() {
  const storeFile = process.env.SALON_WEB_STORE;
  if (!storeFile) { console.log('note: no SALON_WEB_STORE; the offline reload is not checked'); return null; }
  const store = fs.readFileSync(storeFile, 'utf8');
  const page = await openGame('offline, first visit');
  if (!page) return null;
  // The worker is active before the reload, so the reloaded page is one it controls.
  const ready = await page.evaluate(() => navigator.serviceWorker
    ? Promise.race([navigator.serviceWorker.ready.then(() => true), new Promise((r) => setTimeout(() => r(false), 30000))])
    : false);
  if (!check(ready, 'offline: the page installs its service worker')) return page;
  await page.evaluate((text) => window.localStorage.setItem('salon.prefs', text), store);
  await page.reload();
  await page.waitForFunction(() => window.salon && window.salon.frame > 0, null, { timeout: 60000 }).catch(() => null);
  const online = await page.evaluate(() => window.salon.savedKeys ? window.salon.savedKeys() : {});
  check(online[kCarriedKey] === kCarriedValue, `offline: the game reads the saved key ${kCarriedKey} (${online[kCarriedKey]})`);
  // The worker has cached every file of the game.
  const cached = await page.waitForFunction(async () => {
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return null;
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      const have = await Promise.all(['index.html', 'game.js', 'game.wasm', 'game.data'].map((f) => cache.match(f)));
      if (have.every(Boolean)) return name;
    }
    return null;
  }, null, { timeout: 30000, polling: 200 }).then((h) => h.jsonValue()).catch(() => null);
  if (!check(!!cached, `offline: the game's files are cached for offline play${cached ? ` (${cached})` : ''}`)) {
    const why = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      const names = await caches.keys();
      return JSON.stringify({ controller: !!navigator.serviceWorker.controller, active: !!(r && r.active),
        installing: !!(r && r.installing), waiting: !!(r && r.waiting), caches: names });
    }).catch((e) => String(e));
    console.log(`offline: service worker state: ${why}`);
    return page;
  }
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    return link ? (await fetch(link.href)).json() : null;
  });
  check(!!manifest && manifest.icons && manifest.icons.length >= 2 && !!manifest.start_url, 'offline: the page has a web app manifest with icons');
  await page.context().setOffline(true);
  await page.reload();
  const first = await page.waitForFunction(() => (window.salon && (window.salon.frame > 0 || window.salon.error))
      ? { frame: window.salon.frame, error: window.salon.error || null } : null, null, { timeout: 60000 })
    .then((h) => h.jsonValue()).catch(() => null);
  if (check(first && !first.error, `offline: a reload without network starts the game${first && first.error ? ` (${first.error})` : ''}`)) {
    const keys = await page.evaluate(() => window.salon.savedKeys());
    check(keys[kCarriedKey] === kCarriedValue, `offline: the saved key from before is there (${kCarriedKey} = ${keys[kCarriedKey]})`);
    const target = await quietTarget(page);
    if (check(!!target, 'offline: the shown scene offers something to press')) {
      const reaction = await reactionTo(page, async () => {
        await page.mouse.move(target.x, target.y);
        await page.mouse.down();
        await page.waitForTimeout(120);
        await page.mouse.up();
      });
      check(!!reaction, `offline: tapping '${target.name}' makes the game react${describe(reaction)}`);
    }
    await page.screenshot({ path: path.join(outDir, 'browser-offline.png') });
  }
  await page.context().setOffline(false);
  return page;
}

// A finger's tap at page coordinates.
async function touch(p, cdp, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await p.waitForTimeout(120);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
const pressable = (p, name) => p.waitForFunction((n) => (window.salon.pressables || []).find((b) => b.name === n) || null,
  name, { timeout: 5000, polling: 50 }).then((h) => h.jsonValue()).catch(() => null);

// Home's rate button leaves the game, so a grown-up gate comes first: nothing opens until its
// number is tapped on its keypad, by touch, and then the store page does.
async function grownUpGate(p, cdp) {
  const rate = await pressable(p, 'Rate');
  if (!check(!!rate, 'home offers its rate button')) return;
  const mark = await p.evaluate(() => window.salon.events.length);
  await touch(p, cdp, rate.x, rate.y);
  const asked = await p.waitForFunction((n) => {
    for (const e of window.salon.events.slice(n)) {
      const m = e.type === 'log' && /grown-up gate: asks for .* \((\d+)\)/.exec(e.text || '');
      if (m) return Number(m[1]);
    }
    return null;
  }, mark, { timeout: 5000, polling: 50 }).then((h) => h.jsonValue()).catch(() => null);
  if (!check(asked !== null, `touching 'Rate' brings the grown-up gate${asked !== null ? ` (it asks for ${asked})` : ''}`)) return;
  const keys = [];
  for (const digit of String(asked)) keys.push(await pressable(p, `Gate_Key${digit}`));
  if (!check(keys.every(Boolean), 'the gate shows its keypad')) return;
  await p.waitForTimeout(300);  // the card has popped in
  await p.screenshot({ path: path.join(outDir, 'browser-gate.png') });
  const early = await p.evaluate((n) => window.salon.events.slice(n).some((e) => e.type === 'link'), mark);
  check(!early, 'nothing opens before the answer');
  for (const k of keys) {
    await touch(p, cdp, k.x, k.y);
    await p.waitForTimeout(150);
  }
  const opened = await p.waitForFunction((n) => window.salon.events.slice(n).find((e) => e.type === 'link') || null,
    mark, { timeout: 5000, polling: 50 }).then((h) => h.jsonValue()).catch(() => null);
  check(!!opened && String(opened.url).includes('details?id='), `the right answer opens the store page${opened ? ` (${opened.url})` : ''}`);
}

try {
  // With the mouse.
  const page = await openGame('mouse');
  const target = page && await quietTarget(page);
  if (page) await page.screenshot({ path: path.join(outDir, 'browser-before.png') });
  if (page && check(!!target, 'the shown scene offers something to press')) {
    // Press and hold for a few frames, as a finger would, then let go.
    const reaction = await reactionTo(page, async () => {
      await page.mouse.move(target.x, target.y);
      await page.mouse.down();
      await page.waitForTimeout(120);
      await page.mouse.up();
    });
    check(!!reaction, `tapping '${target.name}' makes the game react${describe(reaction)}`);
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(outDir, 'browser-after.png') });
  }
  if (page) {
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
  }

  // With a finger, on a fresh start: it presses what the mouse pressed with the multi-touch switch
  // on (fingers are touches) and off (the first finger is the mouse, which scene buttons read
  // then), and the browser makes no mouse press of it.
  const touchPages = [];
  for (const multiTouch of [true, false]) {
    const mode = `multi-touch ${multiTouch ? 'on' : 'off'}`;
    const p = await openGame(`touch, ${mode}`);
    if (!p) continue;
    touchPages.push(p);
    const touched = await quietTarget(p);
    if (!check(!!touched, `${mode}: the shown scene offers something to press`)) continue;
    await p.evaluate((on) => {
      window.salon.setMultiTouch(on);
      window.salonMouseDowns = 0;
      window.addEventListener('mousedown', () => ++window.salonMouseDowns, true);
    }, multiTouch);
    const cdp = await p.context().newCDPSession(p);
    const reaction = await reactionTo(p, async () => {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: touched.x, y: touched.y, id: 1 }] });
      await p.waitForTimeout(120);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    });
    check(!!reaction, `${mode}: touching '${touched.name}' makes the game react${describe(reaction)}`);
    await p.waitForTimeout(300);
    const mouseDowns = await p.evaluate(() => window.salonMouseDowns);
    check(mouseDowns === 0, `${mode}: the touch is not also a mouse press (${mouseDowns} mousedown events)`);
    if (!boot) {
      // The consent splash opens home 6 s after the notice is accepted.
      const home = await p.waitForFunction(() => window.salon.scene === 2, null, { timeout: 15000, polling: 100 })
        .then(() => true).catch(() => false);
      check(home, `${mode}: the first start goes on to home once '${touched.name}' is touched`);
      if (home) {
        // Home asks for its banner and the configured network loads one (the authored ad defaults
        // are in the build).
        const banner = await p.waitForFunction(() => window.salon.events.some((e) => e.type === 'adsdk' && String(e.op).startsWith('BannerView.')),
          null, { timeout: 5000, polling: 100 }).then(() => true).catch(() => false);
        check(banner, `${mode}: home's banner reaches an ad network`);
      }
      if (home && !multiTouch) {
        await p.waitForTimeout(2000);  // the title and buttons have slid in, the banner is up
        await p.screenshot({ path: path.join(outDir, 'browser-home.png') });
        await grownUpGate(p, cdp);
      }
    }
    if (!multiTouch) await p.screenshot({ path: path.join(outDir, 'browser-touch.png') });
  }
  // Offline: once the page has been opened, a reload without network still starts the game, with
  // the saved keys from before, and it still answers a tap.
  const offline = await offlineRun();
  const problems = [page, ...touchPages, offline].flatMap((p) => (p ? p.problems : []))
    .filter((t) => !/ERR_INTERNET_DISCONNECTED/.test(t));
  check(problems.length === 0, 'the pages report no errors' + (problems.length ? `: ${problems.slice(0, 3).join(' | ')}` : ''));
  console.log(`screenshots: ${['before', 'after', 'touch', 'home', 'gate'].map((n) => path.join(outDir, `browser-${n}.png`)).join(', ')}`);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
