// engines: chromium firefox webkit
// A network that holds requests open and never answers (a tunnel, a lift, one bar of signal) holds no
// start. The test's host leaves chosen paths unanswered:
//   - a first visit with settings.json and the dense art held: the logo within 10 s of navigation,
//     home within 6 s more, a game in play, every setting at its default with one console line about it;
//     the dense art is asked for again while the game plays on, and comes once the network answers;
//     the worker takes charge all the same;
//   - a repeat visit with the page, settings.json and the dense art held: the page from the worker, the
//     logo within 5 s, home within 6 s more, a game in play, the settings from the worker's copy;
//   - the network's answer, once it comes, is the settings of the next start (an operator's edit);
//   - a file of the build the worker lacks, held by the network, is given up by the worker in time.
// Nothing is logged as an error. (The ad script is held in the ads test, where its address can be.)
//
//   node silence.test.mjs --dir SITE_DIR [--engine chromium] [--shots DIR]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';

const FIRST_VISIT_LOGO_MS = 10000;
const REPEAT_VISIT_LOGO_MS = 5000;
const HOME_AFTER_LOGO_MS = 6000;
// The worker's install waits 10 s for settings the network does not answer, then goes on without them.
const WORKER_BOUND_MS = 20000;
// The worker gives up a file of the build that its network holds unanswered after 10 s.
const HELD_FILE_BOUND_MS = 15000;

const dense = (p) => /@[0-9]x\.[0-9a-f]{10}\.png$/.test(p);
const settingsFile = (p) => p === '/settings.json';
const thePage = (p) => p === '/' || p === '/index.html';

const published = { 'analytics.intervalMs': '45000' };
const edited = { 'analytics.intervalMs': '46000' };

await browserTest(async (t) => {
  const { step } = t;
  // Three device pixels a point, as a phone has: the game asks for its dense art (WebKit under its
  // virtual display has one, and asks for none).
  const browser = await t.launch({ pixelRatio: 3 });
  const { page, problems } = browser;
  // A copy of the site, so the test can edit its settings as an operator would, behind a network
  // that can hold requests.
  const host = await t.serve({ copy: true, holding: true });
  const writeSettings = (settings) => fs.writeFileSync(path.join(host.dir, 'settings.json'), JSON.stringify(settings));
  writeSettings(published);
  // The console's warnings, where the engine's client shows them (WebKit's shows only errors).
  const warnings = [];
  if (page.on) page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'warn') warnings.push(m.text()); });
  const game = gamePage(page);

  // From a navigation to a game in play; resolves with the page's times (ms since navigation) of the
  // logo and of the home screen.
  async function start(what, logoBound) {
    await page.goto(host.url);
    await game.waitFor(`${what}: the logo`, (s) => s.scene === 'Logo' || s.scene === 'Home', { timeoutMs: logoBound + 5000 });
    const logoMs = await page.evaluate(() => performance.now());
    await game.waitFor(`${what}: home`, (s) => s.scene === 'Home', { timeoutMs: 20000 });
    const homeMs = await page.evaluate(() => performance.now());
    step(`${what}: logo by ${(logoMs / 1000).toFixed(2)} s, home by ${(homeMs / 1000).toFixed(2)} s after navigation`);
    assert.ok(logoMs < logoBound, `${what}: the logo ${logoMs.toFixed(0)} ms after navigation, within ${logoBound} ms`);
    // Home follows once the logo scene has played (about 3 s).
    assert.ok(homeMs < logoBound + HOME_AFTER_LOGO_MS, `${what}: home ${homeMs.toFixed(0)} ms after navigation`);
    const playing = await game.startGame();
    const later = await game.waitFor(`${what}: the game going on`, (s) => s.clock > playing.clock + 300);
    assert.equal(later.game.status, 'doing', `${what}: the game plays`);
    return { logoMs, homeMs };
  }

  const settingsLines = () => warnings.filter((w) => w.startsWith('settings.json did not come'));

  step(`${browser.engine}: a first visit, settings.json and the dense art held`);
  host.hold((p) => settingsFile(p) || dense(p));
  await start('first visit', FIRST_VISIT_LOGO_MS);
  assert.deepEqual(await page.evaluate(() => Module.pageSettings), {}, 'every setting at its default');
  if (page.on) assert.equal(settingsLines().length, 1, `one console line about the settings: ${JSON.stringify(warnings)}`);
  assert.ok(host.held().includes('/settings.json'), 'the settings were asked for, and held');
  const pixelRatio = await page.devicePixelRatio();
  if (pixelRatio > 1) assert.ok(host.held().some(dense), `dense art was asked for, and held (${pixelRatio} pixels a point)`);
  else step('a screen of 1 pixel a point asks for no dense art');
  if (pixelRatio > 1) {
    step('the dense art that does not come is asked for again, while the game plays on the base art');
    const asked = (url) => host.held().filter((p) => p === url).length;
    const first = host.held().find(dense);
    const before = await game.state();
    const again = await game.waitFor('the dense art asked for again', () => asked(first) > 1, { timeoutMs: 20000 });
    assert.ok(again.clock > before.clock, 'the game runs on meanwhile');
  }

  step('the worker takes charge with settings.json still held (it waits 10 s for them)');
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: WORKER_BOUND_MS });

  step('the network answers again: the settings the page asks for next are kept');
  host.release();
  if (pixelRatio > 1) await page.waitForFunction(() => SnakeBundle.fetchedVariants().length > 0, null, { timeout: 10000 });
  await page.evaluate(() => fetch('settings.json').then((response) => response.text()));
  await page.waitForFunction(async () => !!(await caches.match('settings.json')), null, { timeout: 10000 });

  step('a repeat visit, the page, settings.json and the dense art held; the operator edits the settings meanwhile');
  host.hold((p) => thePage(p) || settingsFile(p) || dense(p));
  writeSettings(edited);
  const heldBefore = host.held().length;
  await start('repeat visit', REPEAT_VISIT_LOGO_MS);
  assert.deepEqual(await page.evaluate(() => Module.pageSettings), published, "the settings from the worker's copy");
  assert.ok(host.held().slice(heldBefore).includes('/settings.json'), 'the worker asked the network for the settings');
  assert.ok(!host.held().slice(heldBefore).some(thePage), 'the page came from the worker');
  if (page.on) assert.equal(settingsLines().length, 1, 'no line about the settings with the copy');

  step("the network answers: the operator's edit is the next start's");
  host.release();
  await page.waitForFunction(async () => (await (await caches.match('settings.json'))?.text())?.includes('46000'), null,
    { timeout: 10000 });
  await page.reload();
  await game.waitFor('home after the edit', (s) => s.scene === 'Home', { timeoutMs: 20000 });
  assert.deepEqual(await page.evaluate(() => Module.pageSettings), edited, 'the edit took effect');
  assert.deepEqual(problems, [], 'no console errors');

  // Last, as the page sees a failed request here (and some engines log it as an error).
  step("a file of the build gone from the worker's cache and held by the network: given up within the worker's deadline");
  const heldPath = await page.evaluate(async () => {
    const cache = await caches.open((await caches.keys()).find((name) => name.startsWith('snake-')));
    const file = (await cache.keys()).map((request) => new URL(request.url))
      .find((url) => /\.png$/.test(url.pathname) && !/@[0-9]x\./.test(url.pathname));
    await cache.delete(file.href);
    return file.pathname;
  });
  host.hold((p) => p === heldPath);
  // Started in the page and read back by polling: a page's script may run for 10 s at most in WebKit.
  await page.evaluate((url) => {
    window.heldFile = null;
    const from = performance.now();
    // Past the browser's HTTP cache, which has the file from the start.
    fetch(url, { cache: 'no-store' }).then((response) => response.arrayBuffer())
      .then(() => { window.heldFile = { came: true }; }, () => { window.heldFile = { failedAfterMs: performance.now() - from }; });
  }, heldPath);
  await page.waitForFunction(() => window.heldFile !== null, null, { timeout: HELD_FILE_BOUND_MS });
  const held = await page.evaluate(() => window.heldFile);
  step(`the held file failed after ${(held.failedAfterMs / 1000).toFixed(2)} s`);
  assert.ok(!held.came && held.failedAfterMs < HELD_FILE_BOUND_MS, `the held file is given up: ${JSON.stringify(held)}`);
});
