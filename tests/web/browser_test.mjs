// Plays the browser build in headless Chromium: the page shows its first frame, a tap on something
// the shown scene offers to press makes the game react (seen in its event log), so does a touch,
// and screenshots of before, after and after the touch are kept. On a plain first start the touch
// accepts the privacy notice, the game goes on to home, and home's rate button passes the
// grown-up gate by touch. Besides: the server's compressed answers, taps pressed and lifted within
// one frame, a new version deployed under an open page, and an offline reload.
//
// node browser_test.mjs WEB_BUILD_DIR OUT_DIR     ($SALON_WEB_BOOT=N starts at scene N)
// Exit 0 when it held, 1 when it did not, 77 when Chromium cannot be started.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const [webDir, outDir] = process.argv.slice(2);
if (!webDir || !outDir) {
  console.error('usage: node browser_test.mjs WEB_BUILD_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

// The game's own server (tools/web_serve.py) on a free port of the loopback address: the test
// sees the headers a player's browser gets.
function serve(root) {
  const script = fileURLToPath(new URL('../../tools/web_serve.py', import.meta.url));
  const child = spawn('python3', [script, root, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let seen = '';
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = seen.match(/served at (http:\/\/[^ ]+\/)/);
      if (m) resolve({ url: m[1], close: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error(`the server stopped (${code}): ${seen}`)));
  });
}

let passed = 0, failed = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  ok ? ++passed : ++failed;
  return ok;
}

const server = await serve(webDir);
const boot = process.env.SALON_WEB_BOOT;
const url = server.url + (boot ? `?boot=${encodeURIComponent(boot)}` : '');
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

// The server sends what the build compressed, brotli before gzip, with the headers a browser and
// a cache need; the bytes unpack to the file itself. The page's own load of the game is compressed.
function get(file, encodings) {
  return new Promise((resolve, reject) => {
    http.get(server.url + file, { headers: { 'Accept-Encoding': encodings } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ headers: res.headers, status: res.statusCode, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}
async function compressedResponses() {
  for (const file of ['index.html', 'game.js', 'game.wasm', 'game.data']) {
    const plain = fs.readFileSync(path.join(webDir, file));
    for (const [asked, sent, unpack] of [['gzip, deflate, br', 'br', zlib.brotliDecompressSync], ['gzip', 'gzip', zlib.gunzipSync],
                                         ['identity', undefined, (b) => b]]) {
      const r = await get(file, asked);
      const same = r.status === 200 && unpack(r.body).equals(plain);
      check(r.headers['content-encoding'] === sent && /Accept-Encoding/i.test(r.headers.vary || '') && same &&
            !/no-store/.test(r.headers['cache-control'] || ''),
            `${file} asked with '${asked}' comes ${sent || 'as it is'} (${r.body.length} of ${plain.length} bytes; ` +
            `encoding ${r.headers['content-encoding']}, vary ${r.headers.vary}, cache ${r.headers['cache-control']}${same ? '' : ', other bytes'})`);
    }
  }
  const p = await openGame('compressed load');
  if (!p) return;
  const wasm = await p.evaluate(() => performance.getEntriesByType('resource').filter((e) => /game\.wasm$/.test(e.name))
    .map((e) => ({ body: e.decodedBodySize, wire: e.encodedBodySize }))[0]);
  check(!!wasm && wasm.wire > 0 && wasm.wire < wasm.body * 0.5, `the page loads game.wasm compressed (${wasm ? `${wasm.wire} of ${wasm.body} bytes` : 'not seen'})`);
}

// A tap whose press and release reach the page in the same frame (a quick finger, a slow phone)
// presses a scene button: home's Play (a finger), then a mode card (the mouse). The events are
// sent in one task, so no frame can come between them.
async function oneFrameTaps() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const p = await context.newPage();
  await p.goto(server.url + '?boot=2');
  const steps = [{ scene: 2, button: 'Play_Button', finger: true, opens: 4 }, { scene: 4, button: 'FreeStyle', finger: false, opens: 5 }];
  for (const step of steps) {
    const target = await p.waitForFunction(({ scene, button }) => {
      const s = window.salon;
      if (!s || s.scene !== scene) return null;
      const b = (s.pressables || []).find((x) => x.name === button);
      // The buttons slide in: wait until it has stood still for a moment.
      if (!b || !s.lastAt || s.lastAt.x !== b.x || s.lastAt.y !== b.y) { s.lastAt = b; s.stillSince = performance.now(); return null; }
      return performance.now() - s.stillSince > 700 ? b : null;
    }, step, { timeout: 20000, polling: 100 }).then((h) => h.jsonValue()).catch(() => null);
    if (!check(!!target, `one-frame tap: '${step.button}' is offered on scene ${step.scene}`)) break;
    await p.evaluate(({ x, y, finger }) => {
      const canvas = document.getElementById('canvas');
      if (finger) {
        const touch = new Touch({ identifier: 7, target: canvas, clientX: x, clientY: y });
        canvas.dispatchEvent(new TouchEvent('touchstart', { touches: [touch], targetTouches: [touch], changedTouches: [touch], bubbles: true, cancelable: true }));
        canvas.dispatchEvent(new TouchEvent('touchend', { touches: [], targetTouches: [], changedTouches: [touch], bubbles: true, cancelable: true }));
      } else {
        canvas.dispatchEvent(new MouseEvent('mousedown', { clientX: x, clientY: y, button: 0, bubbles: true }));
        window.dispatchEvent(new MouseEvent('mouseup', { clientX: x, clientY: y, button: 0, bubbles: true }));
      }
    }, { x: target.x, y: target.y, finger: step.finger });
    const opened = await p.waitForFunction((n) => window.salon.scene === n, step.opens, { timeout: 5000, polling: 50 })
      .then(() => true).catch(() => false);
    check(opened, `one-frame tap: ${step.finger ? 'a finger' : 'the mouse'} pressing and lifting within a frame on '${step.button}' opens scene ${step.opens}`);
    if (!opened) break;
  }
  await context.close();
}

// Runs fn in the page (it may be async) until it gives something, or null after timeout ms.
async function pollPage(p, fn, arg, timeout) {
  for (const end = Date.now() + timeout; Date.now() < end; await new Promise((r) => setTimeout(r, 200))) {
    const got = await p.evaluate(fn, arg).catch(() => null);
    if (got) return got;
  }
  return null;
}

// A new deployment while a page of the old one is open: the old worker keeps its cache as it was
// (an offline start then gets the old version whole), the new worker fills a cache of its own
// with every file and takes over, and the old cache goes.
async function versionsNeverMix() {
  const dir = fs.mkdtempSync(path.join(outDir, 'deploy-'));
  fs.cpSync(webDir, dir, { recursive: true, filter: (f) => !/CMakeFiles|web-include/.test(f) });
  const site = await serve(dir);
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const p = await context.newPage();
  try {
    await p.goto(site.url);
    const first = await pollPage(p, async () => {
      const keys = (await caches.keys()).filter((k) => k.startsWith('salon-'));
      return navigator.serviceWorker.controller && keys.length === 1 ? keys[0] : null;
    }, null, 60000);
    if (!check(!!first, `new version: the first version is cached (${first})`)) return;
    // The next version: another page and another worker.
    const marker = '<!-- the next version -->';
    fs.appendFileSync(path.join(dir, 'index.html'), marker);
    for (const f of ['index.html.br', 'index.html.gz']) fs.rmSync(path.join(dir, f), { force: true });
    const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8').replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'");
    fs.writeFileSync(path.join(dir, 'sw.js'), sw);
    for (const f of ['sw.js.br', 'sw.js.gz']) fs.rmSync(path.join(dir, f), { force: true });
    await p.reload();
    const state = () => p.evaluate(async (m) => {
      const out = {};
      for (const k of (await caches.keys()).filter((n) => n.startsWith('salon-'))) {
        const c = await caches.open(k);
        const page = await c.match('index.html');
        const files = await Promise.all(['game.js', 'game.wasm', 'game.data', 'manifest.webmanifest', 'icon-maskable-512.png'].map((f) => c.match(f)));
        out[k] = { next: page ? (await page.text()).includes(m) : null, whole: files.every(Boolean) };
      }
      return out;
    }, marker);
    // The reloaded page came from the network through the old worker.
    const served = await p.evaluate(() => [...document.childNodes, ...document.body.childNodes]
      .some((n) => n.nodeType === Node.COMMENT_NODE && n.nodeValue.includes('the next version')));
    const during = await state();
    check(served && (!during[first] || during[first].next === false),
          `new version: the new page is served, and the old version's cache is not given it (${JSON.stringify(during)})`);
    // Browsers look for a new worker on navigation, some only a while later: ask at once.
    await p.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r && r.update())).catch(() => null);
    const after = await pollPage(p, async (old) => {
      const keys = (await caches.keys()).filter((k) => k.startsWith('salon-'));
      return keys.length === 1 && keys[0] !== old ? keys[0] : null;
    }, first, 60000);
    const end = await state();
    if (!after) console.log('service worker: ' + await p.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return JSON.stringify({ active: r && r.active && r.active.scriptURL, activeState: r && r.active && r.active.state,
                              installing: !!(r && r.installing), waiting: !!(r && r.waiting) });
    }).catch((e) => String(e)));
    check(!!after && end[after] && end[after].next === true && end[after].whole,
          `new version: it installs whole into a cache of its own, which replaces the old one (${JSON.stringify(end)})`);
  } finally {
    await context.close();
    site.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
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
  // A popup blocker lets a page open another only from the handler of a person's press: the
  // page is opened there (window.event is the event being handled), not from a later frame.
  await p.evaluate(() => {
    const open = window.open;
    window.salonOpened = [];
    window.open = function (...args) {
      window.salonOpened.push({ url: String(args[0]), during: window.event ? window.event.type : null });
      return open.apply(this, args);
    };
  });
  for (const k of keys) {
    await touch(p, cdp, k.x, k.y);
    await p.waitForTimeout(150);
  }
  const opened = await p.waitForFunction((n) => window.salon.events.slice(n).find((e) => e.type === 'link') || null,
    mark, { timeout: 5000, polling: 50 }).then((h) => h.jsonValue()).catch(() => null);
  check(!!opened && String(opened.url).includes('details?id='), `the right answer opens the store page${opened ? ` (${opened.url})` : ''}`);
  const how = await p.evaluate(() => window.salonOpened);
  check(how.length === 1 && how[0].during === 'touchend' && how[0].url === (opened && opened.url),
        `the store page opens in the handler of the finger's release, as a popup blocker allows (${JSON.stringify(how)})`);
}

// WebGL draws the picture Canvas2D draws: each scene opened both ways (`?draw=2d`), the two
// screenshots compared pixel by pixel, decoded by the browser. What moves on its own (sparkles,
// bobbing) differs a little between two runs; a wrong blend, tint, clip or text differs widely.
// The page is 4:3, so that the letterbox and what bleeds into it are compared too. Measured: a
// straight-alpha blend puts 4 % of the level map off, its texts missing 1.7 %; two runs alike 0.3 %.
const kPictureScenes = [2, 6, 7, 9];
const kMostOffPixels = 0.01, kMostMeanDifference = 2;  // share of pixels off by > 48 of 255; mean of 255
async function webglMatchesCanvas2d() {
  const base = server.url;
  for (const scene of kPictureScenes) {
    const shots = [];
    // The third page leaves the choice to the game: WebGL, unless a software rasteriser draws it
    // (as in a headless Chromium without a GPU), whose every frame is read back on the main thread.
    for (const query of ['&draw=webgl', '&draw=2d', ...(scene === kPictureScenes[0] ? [''] : [])]) {
      const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
      const p = await context.newPage();
      const said = [];
      p.on('console', (m) => said.push(m.text()));
      await p.goto(`${base}?boot=${scene}${query}`);
      await p.waitForFunction(() => window.salon && window.salon.frame > 0, null, { timeout: 60000 }).catch(() => null);
      await p.waitForTimeout(3000);  // pages in, the entrance over
      const software = await p.evaluate(() => {
        const gl = document.createElement('canvas').getContext('webgl2') || document.createElement('canvas').getContext('webgl');
        const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
        return gl ? String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER)) : '';
      });
      shots.push({ png: await p.screenshot(), webgl: !said.some((t) => t.includes('drawing with Canvas2D')), p, context,
                   software: /swiftshader|llvmpipe|softpipe|software|basic render/i.test(software) ? software : '', said });
    }
    check(shots[0].webgl && !shots[1].webgl, `scene ${scene}: drawn with WebGL, and with Canvas2D when the address asks`);
    if (shots[2]) {
      const { webgl, software, said } = shots[2];
      check(software ? !webgl && said.some((t) => t.includes('WebGL is drawn in software here')) : webgl,
            `scene ${scene}: left to choose, the game draws with ${software ? `Canvas2D, as WebGL is drawn in software (${software})` : 'WebGL'}`);
    }
    const d = await shots[1].p.evaluate(async (pngs) => {
      const pixels = async (b64) => {
        const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
        const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
        c.drawImage(bitmap, 0, 0);
        return c.getImageData(0, 0, bitmap.width, bitmap.height).data;
      };
      const [a, b] = await Promise.all(pngs.map(pixels));
      let off = 0, sum = 0;
      for (let i = 0; i < a.length; i += 4) {
        const most = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
        sum += most;
        if (most > 48) ++off;
      }
      return { off: off / (a.length / 4), mean: sum / (a.length / 4) };
    }, shots.map((s) => s.png.toString('base64')));
    fs.writeFileSync(path.join(outDir, `browser-scene${scene}-webgl.png`), shots[0].png);
    fs.writeFileSync(path.join(outDir, `browser-scene${scene}-canvas2d.png`), shots[1].png);
    check(d.off <= kMostOffPixels && d.mean <= kMostMeanDifference,
          `scene ${scene}: the WebGL picture matches Canvas2D's (${(d.off * 100).toFixed(2)} % of pixels off, mean difference ${d.mean.toFixed(2)})`);
    for (const s of shots) await s.context.close();
  }
}

try {
  await versionsNeverMix();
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

  // A phone held upright: the page shows the turn-your-device picture and the game stands still;
  // turned back to landscape, it goes on.
  if (page) {
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForTimeout(400);
    const upright = await page.evaluate(() => window.salon.frame);
    await page.waitForTimeout(600);
    const later = await page.evaluate(() => window.salon.frame);
    check(later === upright, `held upright, the game stands still (frame ${upright}, then ${later})`);
    await page.waitForTimeout(1200);  // its picture's page arrives and is drawn within a second
    await page.screenshot({ path: path.join(outDir, 'browser-upright.png') });
    await page.setViewportSize({ width: 1280, height: 720 });
    const goes = await page.waitForFunction((f) => window.salon.frame > f, later, { timeout: 5000, polling: 50 })
      .then(() => true).catch(() => false);
    check(goes, 'turned back to landscape, the game goes on');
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
  await compressedResponses();
  await oneFrameTaps();
  // Offline: once the page has been opened, a reload without network still starts the game, with
  // the saved keys from before, and it still answers a tap.
  const offline = await offlineRun();
  await webglMatchesCanvas2d();
  const problems = [page, ...touchPages, offline].flatMap((p) => (p ? p.problems : []))
    .filter((t) => !/ERR_INTERNET_DISCONNECTED/.test(t));
  check(problems.length === 0, 'the pages report no errors' + (problems.length ? `: ${problems.slice(0, 3).join(' | ')}` : ''));
  console.log(`screenshots: ${['before', 'after', 'upright', 'touch', 'home', 'gate'].map((n) => path.join(outDir, `browser-${n}.png`)).join(', ')}`);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
