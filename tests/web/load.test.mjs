// How the site loads on a phone (390 x 844 CSS pixels at 3 device pixels each, touch) over a fast 3G
// link (1.6 Mbit/s, 150 ms) with the CPU slowed four times: the logo is drawn within 3 s of the
// navigation and the first visit sends at most 1.5 MB as served, the dense art it draws included; a repeat visit, from the service
// worker, draws the logo's first frame within 1 s. And the palette-quantised pictures of the site
// look like the bundle's own: every pixel close, on average very close.
//
//   node load.test.mjs --dir SITE_DIR [--chromium /usr/bin/chromium] [--shots DIR]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';
import { waitUntil } from './lib/wait.mjs';

const bundleSource = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const FIRST_VISIT_BYTES = 1.5e6;
const LOGO_MS = 3000;
const REPEAT_LOGO_MS = 1000;

// Installed before the page's own scripts: notes when the game drew its first frame (the logo scene,
// still transparent) and when the logo's pixels first lit the canvas, in ms since the navigation.
function watchLogo() {
  window.__logo = { firstFrame: null, lit: null };
  const check = () => {
    const canvas = document.getElementById('screen');
    if (window.__logo.firstFrame === null && window.snakeState && window.snakeState()) {
      window.__logo.firstFrame = performance.now();
    }
    if (canvas && canvas.width > 1 && window.__logo.firstFrame !== null) {
      // One column through the middle of the screen, where the logo sits.
      const column = canvas.getContext('2d').getImageData(canvas.width >> 1, 0, 1, canvas.height).data;
      let bright = 0;
      for (let i = 0; i < column.length; i += 4) if (column[i] + column[i + 1] + column[i + 2] > 150) ++bright;
      if (bright > 20) { window.__logo.lit = performance.now(); return; }
    }
    requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
}

await browserTest(async (t) => {
  const { args, step } = t;
  const server = await t.serve();
  const { context, page, problems } = await t.phone({ pixelRatio: 3 });
  const figures = {};

  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.addInitScript(watchLogo);
  const game = gamePage(page);

  // A shared machine can stall a throttled page for a moment: each visit is tried up to three times
  // (from a clean slate each time) and its quickest run counts. The bytes are the first visit's.
  async function firstVisit() {
    await page.goto('about:blank');
    await cdp.send('Storage.clearDataForOrigin', { origin: server.url.replace(/\/$/, ''), storageTypes: 'all' });
    await cdp.send('Network.clearBrowserCache');
    const sentBefore = server.bytesSent();
    const from = server.responses.length;
    await page.goto(server.url);
    await page.waitForFunction(() => window.__logo.lit !== null, null, { timeout: 20000, polling: 100 });
    const logo = await page.evaluate(() => window.__logo);
    await page.screenshot({ path: path.join(args.shotsDir, 'phone-logo.png') });
    await game.waitFor('the home screen', (s) => s.scene === 'Home', { timeoutMs: 30000 });
    const homeMs = await page.evaluate(() => performance.now());
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    // On this link the screen's dense art is still arriving at home: the visit ends once the dense
    // files the page was sent have stopped coming for a second and the worker keeps every one of them
    // (leaving sooner loses what was on its way, as it would for a player who left at once).
    const dense = () => server.responses.slice(from).map((r) => r.path).filter((p) => /@[0-9]+x\./.test(p));
    const kept = (paths) => page.evaluate(async (list) => {
      const hits = await Promise.all(list.map((p) => caches.match(new URL(p, location.href).href)));
      return hits.every(Boolean);
    }, paths);
    // After 20 s the visit is measured as it stands (the link may still be sending then).
    let seen = -1, since = Date.now();
    const settled = async () => {
      const paths = dense();
      if (paths.length !== seen) [seen, since] = [paths.length, Date.now()];
      return Date.now() - since >= 1000 && await kept(paths);
    };
    await waitUntil('the dense art kept', settled, { timeoutMs: 20000, pollMs: 100 }).catch(() => {});
    return { bytes: server.bytesSent() - sentBefore, frameMs: logo.firstFrame, logoMs: logo.lit, homeMs,
             responses: server.responses.slice(from) };
  }
  async function repeatVisit() {
    const from = server.responses.length;
    await page.goto('about:blank');
    await page.goto(server.url);
    await page.waitForFunction(() => window.__logo.lit !== null, null, { timeout: 20000, polling: 100 });
    const logo = await page.evaluate(() => window.__logo);
    // The page reads the site's settings past every cache, and the browser looks for a new worker.
    const fetched = server.responses.slice(from).map((r) => r.path).filter((p) => p !== '/sw.js' && p !== '/settings.json');
    return { frameMs: logo.firstFrame, logoMs: logo.lit, fetched };
  }
  // The run quickest by the measure its budget is on (another measure could pick a run over budget
  // when a later one kept it).
  const quickest = async (visit, measure, budget) => {
    const runs = [];
    for (let i = 0; i < 3 && !runs.some((run) => measure(run) <= budget); ++i) runs.push(await visit());
    return runs.reduce((best, run) => (measure(run) < measure(best) ? run : best));
  };

  step('first visit, throttled');
  const first = await quickest(firstVisit, (run) => run.logoMs, LOGO_MS);
  figures.firstVisitBytes = first.bytes;
  figures.firstFrameMs = first.frameMs;
  figures.firstLogoMs = first.logoMs;
  figures.firstHomeMs = first.homeMs;
  // Each picture comes as fine as the phone draws it (its bytes count above): the large ones, drawn
  // below two pixels a pixel of theirs at 1.83 pixels per unit (the logo, the titles, the boards'
  // headings and picture, the buttons, the d-pad), never denser than the two-times art.
  figures.denseFiles = first.responses.filter((r) => /@[0-9]+x\./.test(r.path)).length;
  assert.deepEqual(first.responses.filter((r) => /\/(logo|title\w*|heading|fail|button|dpad)@[34]x\./.test(r.path)).map((r) => r.path), [],
    'no three- or four-times art of the large pictures on a phone of 390 CSS pixels at 3 device pixels each');
  await page.screenshot({ path: path.join(args.shotsDir, 'phone-home.png') });

  step('repeat visit, throttled, from the service worker');
  const repeat = await quickest(repeatVisit, (run) => run.frameMs, REPEAT_LOGO_MS);
  figures.repeatFrameMs = repeat.frameMs;
  figures.repeatLogoMs = repeat.logoMs;
  figures.repeatFromNetwork = repeat.fetched;
  step(`figures ${JSON.stringify(figures)}`);

  step('the quantised pictures look like the bundle\'s own');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const pictures = [];
  const walk = (dir, rel = '') => fs.readdirSync(dir, { withFileTypes: true }).forEach((e) => {
    if (e.isDirectory()) walk(path.join(dir, e.name), `${rel}${e.name}/`);
    else if (e.name.endsWith('.png') && rel.startsWith('Res/')) pictures.push(`${rel}${e.name}`);
  });
  walk(args.siteDir);
  assert.ok(pictures.length > 10, 'the site has the bundle\'s pictures');
  const worst = [];
  for (const published of pictures) {
    const original = published.replace(/\.[0-9a-f]{10}\.png$/, '.png');
    const diff = await page.evaluate(async ([a, b]) => {
      const pixels = async (b64) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), { premultiplyAlpha: 'premultiply' });
        const canvas = new OffscreenCanvas(image.width, image.height);
        const g = canvas.getContext('2d');
        g.drawImage(image, 0, 0);
        return g.getImageData(0, 0, image.width, image.height).data;
      };
      const [p, q] = [await pixels(a), await pixels(b)];
      if (p.length !== q.length) return { sizes: [p.length, q.length] };
      // Channels weighted by coverage, so the colour of a nearly clear pixel counts for little.
      let sum = 0, max = 0;
      for (let i = 0; i < p.length; i += 4) {
        for (let c = 0; c < 4; ++c) {
          const d = c === 3 ? Math.abs(p[i + 3] - q[i + 3])
            : Math.abs(p[i + c] * p[i + 3] - q[i + c] * q[i + 3]) / 255;
          sum += d;
          if (d > max) max = d;
        }
      }
      return { mean: sum / p.length, max };
    }, [fs.readFileSync(path.join(bundleSource, original)).toString('base64'),
        fs.readFileSync(path.join(args.siteDir, published)).toString('base64')]);
    assert.ok(!diff.sizes, `${published} has the size of ${original}`);
    worst.push([published, diff.mean, diff.max]);
  }
  worst.sort((a, b) => b[1] - a[1]);
  step(`largest mean differences ${JSON.stringify(worst.slice(0, 3).map(([f, m, x]) => [f, m.toFixed(2), x.toFixed(0)]))}`);
  for (const [file, mean, max] of worst) {
    assert.ok(mean <= 1, `${file}: mean difference ${mean.toFixed(2)} of 255`);
    assert.ok(max <= 80, `${file}: largest difference ${max.toFixed(0)} of 255`);
  }
  assert.ok(figures.firstVisitBytes <= FIRST_VISIT_BYTES, `first visit ${figures.firstVisitBytes} bytes`);
  assert.ok(figures.firstLogoMs <= LOGO_MS, `logo drawn after ${figures.firstLogoMs} ms`);
  assert.ok(figures.repeatFrameMs <= REPEAT_LOGO_MS, `repeat visit: logo scene after ${figures.repeatFrameMs} ms`);
  assert.deepEqual(figures.repeatFromNetwork, [], 'a repeat visit fetches nothing of the build');
  assert.deepEqual(problems, [], 'no console errors');
});
