// engines: chromium firefox webkit
// The published site: exactly the files it needs, served with the right types, compressed copies and
// cache lifetimes; installable as an app (Chromium only: it alone tells); playable offline after one
// visit, its settings from the worker's last copy; and a new build takes over whole at the next start,
// its old cache deleted.
//
//   node site.test.mjs --dir SITE_DIR [--engine chromium] [--shots DIR]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { testArgs } from './lib/args.mjs';
import { reportFailure } from './lib/browser.mjs';
import { launchEngine, setOffline } from './lib/engines.mjs';
import { gamePage } from './lib/game.mjs';
import { serveSite } from './lib/siteServer.mjs';

const args = testArgs();
const started = Date.now();
const step = (what) => console.log(`site test: [${((Date.now() - started) / 1000).toFixed(1)} s] ${what}`);

// The site's own index, as the page carries it.
function siteIndex(dir) {
  const page = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
  return JSON.parse(page.match(/var snakeSite = (\{.*?\});<\/script>/)[1]);
}

function filesBelow(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const rel = prefix + entry.name;
    if (entry.isSymbolicLink()) return [`${rel} (symlink)`];
    return entry.isDirectory() ? filesBelow(path.join(dir, entry.name), rel + '/') : [rel];
  });
}

step('the site holds exactly what the page, its manifest and its worker name');
const index = siteIndex(args.siteDir);
const manifestName = fs.readFileSync(path.join(args.siteDir, 'index.html'), 'utf8').match(/rel="manifest" href="([^"]+)"/)[1];
const manifest = JSON.parse(fs.readFileSync(path.join(args.siteDir, manifestName), 'utf8'));
const touchIcon = fs.readFileSync(path.join(args.siteDir, 'index.html'), 'utf8').match(/rel="apple-touch-icon" href="([^"]+)"/)[1];
const named = new Set(['index.html', 'sw.js', 'settings.json', manifestName, touchIcon, ...Object.values(index.program),
  ...Object.values(index.bundle).map((e) => e.url), ...manifest.icons.map((i) => i.src)]);
const present = filesBelow(args.siteDir);
const stray = present.filter((f) => !named.has(f.replace(/\.(gz|br)$/, '')));
assert.deepEqual(stray, [], 'nothing in the site that no page, manifest or worker names');
for (const f of named) assert.ok(present.includes(f), `${f} is in the site`);
for (const f of named) {
  if (['index.html', 'sw.js', 'settings.json'].includes(f)) continue;
  assert.match(f, /\.[0-9a-f]{10}\.[a-z0-9]+$/, `${f} carries its content hash`);
}
assert.ok(present.includes(index.program['index.wasm'] + '.br') || present.includes(index.program['index.wasm'] + '.gz'),
  'the program is pre-compressed');
assert.equal(manifest.display, 'fullscreen');
assert.equal(manifest.orientation, 'portrait');
assert.deepEqual(manifest.icons.map((i) => [i.sizes, i.purpose]),
  [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]);

step('the server sends nothing from outside the site, refuses what is no path, drops idle connections');
{
  const tiny = fs.mkdtempSync(path.join(os.tmpdir(), 'snake-tiny-site-'));
  const outside = path.join(tiny, '..', `${path.basename(tiny)}-outside.txt`);
  fs.writeFileSync(outside, 'not part of the site');
  fs.writeFileSync(path.join(tiny, 'index.html'), '<p>tiny</p>');
  fs.writeFileSync(path.join(tiny, 'sw.js'), '// the worker');
  fs.symlinkSync(outside, path.join(tiny, 'sw.js.br'));  // a compressed copy that is a way out
  const tinyServer = await serveSite(tiny, ['--timeout', '1', '--idle', '1']);
  try {
    const worker = await fetch(tinyServer.url + 'sw.js', { headers: { 'Accept-Encoding': 'br' } });
    assert.equal(worker.headers.get('content-encoding'), null, 'the linked copy is not sent');
    assert.equal(await worker.text(), '// the worker');
    for (const bad of ['index.html%00.png', '%ff', 'a%0ab', '..%2findex.html']) {
      assert.equal((await fetch(tinyServer.url + bad)).status, 400, bad);
    }
    // A client trickling its request a byte at a time, or sending nothing, is cut off at the timeout.
    const { port, hostname } = new URL(tinyServer.url);
    const closedAfter = (request) => new Promise((resolve, reject) => {
      const began = Date.now();
      const socket = net.connect(Number(port), hostname);
      let sent = 0;
      const trickle = setInterval(() => { if (sent < request.length) socket.write(request[sent++]); }, 100);
      const limit = setTimeout(() => { socket.destroy(); reject(new Error('still open after 8 s')); }, 8000);
      socket.on('close', () => { clearInterval(trickle); clearTimeout(limit); resolve(Date.now() - began); });
      socket.on('error', () => {});
    });
    for (const request of ['GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ' + 'a'.repeat(100), '']) {
      const ms = await closedAfter(request);
      assert.ok(ms >= 900 && ms < 4000, `closed after ${ms} ms (${request ? 'trickling' : 'idle'})`);
    }
    // A request head is held to 64 KiB (431 past it, however it is made up); what a client sends
    // reaches the log with every byte outside printable ASCII shown as \xNN.
    const answer = (request) => new Promise((resolve, reject) => {
      const socket = net.connect(Number(port), hostname, () => socket.end(Buffer.from(request, 'latin1')));
      let got = '';
      const limit = setTimeout(() => { socket.destroy(); reject(new Error('no answer within 4 s')); }, 4000);
      socket.on('data', (chunk) => {
        got += chunk.toString('latin1');
        if (!got.includes('\r\n')) return;
        clearTimeout(limit);
        socket.destroy();
        resolve(got.slice(0, got.indexOf('\r\n')));
      });
      socket.on('error', () => {});
    });
    const manyHeaders = Array.from({ length: 90 }, (_, i) => `X-${i}: ${'b'.repeat(1000)}\r\n`).join('');
    for (const [head, status] of [[`X-Big: ${'a'.repeat(70 * 1024)}\r\n`, 431], [manyHeaders, 431],
      [`X-Big: ${'a'.repeat(60 * 1024)}\r\n`, 200]]) {
      assert.equal(await answer(`GET / HTTP/1.1\r\nHost: x\r\n${head}\r\n`), `HTTP/1.1 ${status} ` +
        (status === 431 ? 'Request Header Fields Too Large' : 'OK'), `${head.length} bytes of headers`);
    }
    assert.equal(await answer('GET /\x1b]0;owned\x07\x9b2J HTTP/1.1\r\nHost: x\r\n\r\n'), 'HTTP/1.1 400 Bad Request');
    let logged;  // the line comes a moment after the answer
    for (const end = Date.now() + 2000; !logged && Date.now() < end; await new Promise((r) => setTimeout(r, 20))) {
      logged = tinyServer.responses.find((r) => r.status === 400 && r.path.includes('owned'));
    }
    assert.ok(logged, 'the request is logged');
    assert.equal(logged.path, '/\\x1b]0;owned\\x07\\x9b2J');
  } finally {
    await tinyServer.close();
    fs.rmSync(tiny, { recursive: true, force: true });
    fs.rmSync(outside, { force: true });
  }
}

// A copy of the site, so the test can publish a new build over it.
const live = fs.mkdtempSync(path.join(os.tmpdir(), 'snake-site-'));
fs.cpSync(args.siteDir, live, { recursive: true });
// Settings of the operator's, to see the worker's copy of them offline.
const settings = { 'analytics.intervalMs': '45000' };
fs.writeFileSync(path.join(live, 'settings.json'), JSON.stringify(settings));
const browser = await launchEngine(args);
const { problems } = browser;
let { page } = browser;
if (browser.pageProbe) {
  const file = path.join(live, 'index.html');
  const probed = browser.pageProbe(fs.readFileSync(file, 'utf8'));
  fs.writeFileSync(file, probed);
  fs.writeFileSync(file + '.gz', zlib.gzipSync(probed));
  fs.writeFileSync(file + '.br', zlib.brotliCompressSync(probed));
}
const server = await serveSite(live);

try {
  step('types, compressed copies and cache lifetimes');
  const wasm = index.program['index.wasm'];
  const table = [
    // path, Accept-Encoding, type, encoding, cache
    [wasm, 'gzip, deflate, br', 'application/wasm', 'br', /immutable/],
    [wasm, 'gzip', 'application/wasm', 'gzip', /immutable/],
    [wasm, 'br;q=0, gzip', 'application/wasm', 'gzip', /immutable/],
    [wasm, '', 'application/wasm', null, /immutable/],
    ['', 'br', 'text/html; charset=utf-8', 'br', /^no-cache$/],
    ['sw.js', 'br', 'text/javascript; charset=utf-8', 'br', /^no-cache$/],
    ['settings.json', 'br', 'application/json', null, /^no-cache$/],
    [manifestName, 'br', 'application/manifest+json', 'br', /immutable/],
    [index.bundle['/bundle/Res/Logo/logo.png'].url, 'br', 'image/png', null, /immutable/],
  ];
  for (const [file, accept, type, encoding, cache] of table) {
    const response = await fetch(server.url + file, { headers: { 'Accept-Encoding': accept } });
    await response.arrayBuffer();
    assert.equal(response.status, 200, file);
    assert.equal(response.headers.get('content-type'), type, file);
    assert.equal(response.headers.get('content-encoding'), encoding, `${file} for "${accept}"`);
    assert.match(response.headers.get('cache-control'), cache, file);
  }
  for (const bad of ['../site.test.mjs', '%2e%2e/x', 'missing.js', '.hidden']) {
    assert.equal((await fetch(server.url + bad)).status, 404, bad);
  }

  let game = gamePage(page);
  step(`${browser.engine}: first visit: the game starts and its worker takes charge`);
  await page.goto(server.url);
  await game.waitFor('the consent board', (s) => s.scene === 'Home' && s.home?.consentBoard?.isCompleted);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  if (browser.can.cdp) {
    step('Chromium only: installable');
    const { installabilityErrors } = await page.cdp().send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'Chromium finds the site installable');
  }
  assert.deepEqual(await page.evaluate(() => Module.pageSettings), settings, 'the settings online');
  const cachesFirst = await page.evaluate(() => caches.keys());
  assert.deepEqual(cachesFirst, [`snake-${index.build}`]);
  await page.screenshot({ path: path.join(args.shotsDir, 'installed-start.png') });

  step('offline: reload, answer, a game in play, the answer kept');
  // Chromium: a blank page beside the game's from here on, as a browser with another tab open has,
  // and where the browser stays open while the game's page is closed. With the game's page alone in
  // it, Chromium on a busy machine held the worker registrations that page asks for at each start, and
  // the update behind them, for about a minute: the next start then waited on the browser's scheduling.
  const blank = browser.engine === 'chromium' ? await browser.newPage() : null;
  await setOffline(browser, server, true);
  await page.reload();
  await game.startGame();
  const playing = await game.waitFor('the game going on', (s) => s.game?.status === 'doing' && s.game.snake?.arrow > 0);
  const later = await game.waitFor('the game going on', (s) => s.clock > playing.clock + 300);
  assert.equal(later.game.status, 'doing', 'the game plays offline');
  assert.deepEqual(await page.evaluate(() => Module.pageSettings), settings, "offline, the settings are the worker's copy");
  await page.evaluate(() => window.snakeFlush());
  await page.reload();
  const again = await game.waitFor('home after an offline reload', (s) => s.scene === 'Home' && s.home?.status === 'doing');
  assert.equal(again.files['optionfile.json'].consent, 'consent', 'the answer given offline is kept');

  step('offline on a device whose worker never had the settings: they are empty');
  await page.evaluate(async () => (await caches.open((await caches.keys())[0])).delete('settings.json'));
  await page.reload();
  await game.waitFor('home with no settings', (s) => s.scene === 'Home' && s.home?.status === 'doing');
  assert.deepEqual(await page.evaluate(() => Module.pageSettings), {}, 'no settings offline: the defaults');
  await setOffline(browser, server, false);
  assert.deepEqual(problems.splice(0), [], 'no console errors offline');

  step('a new build is published: the open page keeps its build');
  // The new build changes the text table's file and so its versioned name, the page and the worker.
  const next = index.build.split('').reverse().join('');
  const oldTable = index.bundle['/bundle/Res/script-1.csv'].url;
  const newTable = oldTable.replace(/\.[0-9a-f]{10}\./, '.0123456789.');
  fs.copyFileSync(path.join(live, oldTable), path.join(live, newTable));
  fs.rmSync(path.join(live, oldTable));
  for (const name of ['index.html', 'sw.js']) {
    const file = path.join(live, name);
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replaceAll(index.build, next).replaceAll(oldTable, newTable));
    for (const packed of ['.gz', '.br']) fs.rmSync(file + packed, { force: true });
  }
  for (const packed of ['.gz', '.br']) fs.rmSync(path.join(live, oldTable + packed), { force: true });
  // The browser looks for a new worker when the page is opened; the new one fetches its set meanwhile.
  await page.evaluate(async () => Promise.race([(await navigator.serviceWorker.getRegistration()).update(),
    new Promise((resolve, reject) => setTimeout(() => reject(new Error('no update of the worker within 15 s')), 15000))]));
  await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration())?.waiting, null,
    { timeout: 15000, polling: 200 });
  assert.equal(await page.evaluate(() => window.snakeSite.build), index.build, 'the open page keeps its build');
  assert.equal((await game.state()).scene, 'Home', 'and goes on');

  if (browser.can.takeover) {
    step('Chromium and Firefox only: the next start runs the new build, and only the new build is kept');
    if (!blank) await browser.newPage();  // the browser stays open (on a blank page) while the game's page is closed
    await page.close();
    // The new worker takes over once no page of the old build is open, a moment after the last one
    // closes. A start the old worker still answered is closed at once (so it holds no page), until the
    // new worker, activated, serves the start.
    page = await browser.newPage();
    const end = Date.now() + 15000;
    for (;;) {
      await page.goto(server.url);
      await page.waitForFunction(() => window.snakeSite && navigator.serviceWorker.controller?.state === 'activated', null,
        { timeout: 15000, polling: 50 });
      if (await page.evaluate(() => window.snakeSite.build) === next) break;
      assert.ok(Date.now() < end, 'the new build takes over within 15 s');
      await page.close();
      await new Promise((resolve) => setTimeout(resolve, 50));
      page = await browser.newPage();
    }
    game = gamePage(page);
    await game.waitFor('home on the new build', (s) => s.scene === 'Home' && s.home?.status === 'doing', { build: next });
    assert.deepEqual(await page.evaluate(() => caches.keys()), [`snake-${next}`], 'the old cache is deleted');
    const kept = await page.evaluate(async () => (await (await caches.open((await caches.keys())[0])).keys()).map((r) => r.url));
    assert.ok(kept.some((u) => u.endsWith(newTable)) && !kept.some((u) => u.endsWith(oldTable)), 'the new set, whole');
    assert.ok(kept.some((u) => u.endsWith(index.program['index.wasm'])), 'files the builds share are kept');
  }
  assert.deepEqual(problems, [], 'no console errors');
  step('passed');
} catch (error) {
  await reportFailure(page, path.join(args.shotsDir, 'site-failure.png'), problems, error);
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(live, { recursive: true, force: true });
}
