// The published site: exactly the files it needs, served with the right types, compressed copies and
// cache lifetimes; installable as an app; playable offline after one visit; and a new build takes over
// whole at the next start, its old cache deleted.
//
//   node site.test.mjs --dir SITE_DIR [--chromium /usr/bin/chromium] [--shots DIR]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { testArgs } from './lib/args.mjs';
import { collectProblems, launchPhone, reportFailure } from './lib/browser.mjs';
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
  } finally {
    await tinyServer.close();
    fs.rmSync(tiny, { recursive: true, force: true });
    fs.rmSync(outside, { force: true });
  }
}

// A copy of the site, so the test can publish a new build over it.
const live = fs.mkdtempSync(path.join(os.tmpdir(), 'snake-site-'));
fs.cpSync(args.siteDir, live, { recursive: true });
const server = await serveSite(live);
const phone = await launchPhone({ chromiumPath: args.chromium, pixelRatio: 2 });
const { context, problems, close } = phone;
let { page } = phone;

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
  const cdp = await context.newCDPSession(page);
  step('first visit: the game starts and its worker takes charge');
  await page.goto(server.url);
  await game.waitFor('the consent board', (s) => s.scene === 'Home' && s.home?.consentBoard?.isCompleted);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'Chromium finds the site installable');
  const cachesFirst = await page.evaluate(() => caches.keys());
  assert.deepEqual(cachesFirst, [`snake-${index.build}`]);
  await page.screenshot({ path: path.join(args.shotsDir, 'installed-start.png') });

  step('offline: reload, answer, play a game to its end');
  await context.setOffline(true);
  await page.reload();
  const asked = await game.waitFor('the consent board offline', (s) => s.home?.consentBoard?.isCompleted);
  const L = asked.layout;
  const B = L.uis.buttonSize;
  const [Ax, , , , , , , Ab] = L.tiles.map;
  await game.tap(Ax, Ab - 0.25 * B - 2 * B);  // "yes"
  const home = await game.waitFor('the home screen', (s) => s.home?.status === 'doing');
  const coinsBefore = home.files['gamefile.json']?.coin ?? 0;
  await game.tap(320, 320);
  await game.waitFor('the game', (s) => s.scene === 'Game' && s.game?.status === 'doing');
  await page.waitForTimeout(500);
  await game.tap(...L.uis.pauseButton);
  await game.waitFor('the rewarded advertisement', (s) => s.ads?.overlay?.kind, { timeoutMs: 10000 });
  await game.waitFor('the end of its countdown', (s) => s.ads.overlay && s.ads.overlay.remainingMs === 0, { timeoutMs: 10000 });
  await game.tap(320 + L.aw / 2 - 44, 320 - L.ah / 2 + 44);  // the advertisement's close button
  await game.waitFor('the reward', (s) => !s.ads.overlay && s.files['gamefile.json']?.coin === coinsBefore + 50 &&
    s.game.boards?.pause?.isCompleted);
  await game.tap(Ax, Ab - 0.25 * B);  // "no": the game ends
  const back = await game.waitFor('home after the game', (s) => s.scene === 'Home' && s.home?.status === 'doing');
  assert.equal(back.files['gamefile.json'].coin, coinsBefore + 50, 'the reward is in the save file');
  await page.evaluate(() => window.snakeFlush());
  await page.reload();
  const again = await game.waitFor('home after an offline reload', (s) => s.scene === 'Home' && s.home?.status === 'doing');
  assert.equal(again.files['gamefile.json'].coin, coinsBefore + 50, 'the coins are saved offline');
  assert.equal(again.coin.count, coinsBefore + 50);
  await context.setOffline(false);
  // Offline, the browser reports the site's settings file (read past every cache) as not loaded; the
  // page goes on without settings, as it should.
  const offlineLines = problems.splice(0).filter((line) => !line.includes('net::ERR_INTERNET_DISCONNECTED'));
  assert.deepEqual(offlineLines, [], 'no console errors offline but the settings file that cannot load');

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
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration())?.waiting, null,
    { timeout: 15000, polling: 200 });
  assert.equal(await page.evaluate(() => window.snakeSite.build), index.build, 'the open page keeps its build');
  assert.equal((await game.state()).scene, 'Home', 'and goes on');

  step('the next start runs the new build, and only the new build is kept');
  const keeper = await context.newPage();  // the browser stays open while the game's page is closed
  await page.close();
  // The new worker takes over once no page of the old build is open.
  await keeper.waitForTimeout(1000);
  page = await context.newPage();
  collectProblems(page, problems);
  await page.goto(server.url);
  game = gamePage(page);
  await game.waitFor('home on the new build', (s) => s.scene === 'Home' && s.home?.status === 'doing', { build: next });
  assert.deepEqual(await page.evaluate(() => caches.keys()), [`snake-${next}`], 'the old cache is deleted');
  const kept = await page.evaluate(async () => (await (await caches.open((await caches.keys())[0])).keys()).map((r) => r.url));
  assert.ok(kept.some((u) => u.endsWith(newTable)) && !kept.some((u) => u.endsWith(oldTable)), 'the new set, whole');
  assert.ok(kept.some((u) => u.endsWith(index.program['index.wasm'])), 'files the builds share are kept');
  assert.deepEqual(problems, [], 'no console errors');
  step('passed');
} catch (error) {
  await reportFailure(page, path.join(args.shotsDir, 'site-failure.png'), problems, error);
} finally {
  await close();
  await server.close();
  fs.rmSync(live, { recursive: true, force: true });
}
