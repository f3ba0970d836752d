// The browser version's frame callback on one scene, WebGL (`?draw=webgl`: headless Chromium draws it in
// software, where the game would choose Canvas2D) against Canvas2D (`?draw=2d`), in
// headless Chromium: each requestAnimationFrame callback of the game is timed on the main thread
// while the mouse moves over the canvas, and the draw calls of the frames drawn are counted; once
// as a player's page runs (a still picture is not drawn again) and once with every frame drawn
// (`frames=all`), which is what a frame that changes costs.
//
// node bench/web_frame_time.mjs WEB_BUILD_DIR [BOOT_SCENE=6 (the level map)] [SECONDS=6]
// playwright-core comes from tests/web/node_modules (the browser test installs it).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../tests/web/package.json'));
const { chromium } = require('playwright-core');

const [webDir, bootArg, secondsArg] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: node web_frame_time.mjs WEB_BUILD_DIR [BOOT_SCENE] [SECONDS]');
  process.exit(2);
}
const boot = Number(bootArg || 6), seconds = Number(secondsArg || 6);
const kP99TargetMs = 2;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.ttf': 'font/ttf',
                '.png': 'image/png', '.ogg': 'audio/ogg' };
const server = http.createServer((req, res) => {
  const rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '') || 'index.html';
  const file = path.resolve(webDir, rel);
  if (!file.startsWith(path.resolve(webDir) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

// Before the page's scripts: every frame callback timed, every draw call counted.
const watch = () => {
  const raf = window.requestAnimationFrame.bind(window);
  const w = window.salonBench = { ms: [], calls: [], count: 0 };
  window.requestAnimationFrame = (cb) => raf((t) => {
    w.count = 0;
    const start = performance.now();
    cb(t);
    w.ms.push(performance.now() - start);
    w.calls.push(w.count);
  });
  const counted = (proto, names) => names.forEach((n) => {
    const f = proto[n];
    proto[n] = function (...a) { ++w.count; return f.apply(this, a); };
  });
  for (const gl of [WebGLRenderingContext, window.WebGL2RenderingContext]) if (gl) counted(gl.prototype, ['drawElements']);
  counted(CanvasRenderingContext2D.prototype, ['drawImage', 'fillRect', 'fillText']);
};

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--no-first-run', '--autoplay-policy=no-user-gesture-required'],
});
const port = server.address().port;
const pct = (v, p) => v.length ? [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.floor(v.length * p))] : NaN;
let failed = false;
for (const [name, query] of [['WebGL', '&draw=webgl'], ['Canvas2D', '&draw=2d'], ['WebGL', '&draw=webgl&frames=all'],
                             ['Canvas2D', '&draw=2d&frames=all']]) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  const said = [];
  page.on('console', (m) => said.push(m.text()));
  await page.addInitScript(watch);
  await page.goto(`http://127.0.0.1:${port}/?boot=${boot}${query}`);
  await page.waitForFunction(() => window.salon && window.salon.frame > 0, null, { timeout: 60000 });
  await page.waitForTimeout(3000);  // the scene's pages arrive, its entrance settles
  await page.evaluate(() => { window.salonBench.ms = []; window.salonBench.calls = []; });
  for (let t = 0; t < seconds * 10; ++t) {
    await page.mouse.move(300 + (t % 20) * 30, 600 - (t % 7) * 10);
    await page.waitForTimeout(100);
  }
  const { ms, calls } = await page.evaluate(() => window.salonBench);
  const drawn = calls.filter((n) => n > 0);
  const usedGl = !said.some((t) => t.includes('drawing with Canvas2D'));
  if (name === 'WebGL' && !usedGl) console.log('(this browser has no WebGL: the first line is Canvas2D too)');
  const p99 = pct(ms, 0.99);
  const all = query.includes('frames=all');
  console.log(`browser, ${name.padEnd(8)} scene ${boot}${all ? ', every frame drawn' : ''}: frame callback median ${pct(ms, 0.5).toFixed(2)} ms, `
              + `p99 ${p99.toFixed(2)} ms, worst ${Math.max(...ms).toFixed(2)} ms over ${ms.length} frames `
              + `(${drawn.length} drawn, median ${pct(drawn, 0.5)} draw calls each)`
              + (name === 'WebGL' && !all ? ` (target p99 < ${kP99TargetMs} ms: ${p99 < kP99TargetMs ? 'met' : 'MISSED'})` : ''));
  if (name === 'WebGL' && !all && !(p99 < kP99TargetMs)) failed = true;
  await context.close();
}
await browser.close();
server.close();
process.exit(failed ? 1 : 0);
