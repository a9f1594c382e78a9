// engines: chromium firefox webkit
// The published site in a browser (what its server sends, whatever the engine, is server.test.mjs's):
// installable as an app (Chromium only: it alone tells); playable offline after one
// visit, its settings from the worker's last copy; and a new build takes over whole at the next start,
// its old cache deleted.
//
//   node site.test.mjs --dir SITE_DIR [--engine chromium] [--shots DIR]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { setOffline } from './lib/engines.mjs';
import { gamePage } from './lib/game.mjs';
import { publishNextBuild, siteIndex } from './lib/publish.mjs';
import { browserTest } from './lib/runner.mjs';
import { sleep, within } from './lib/wait.mjs';

// Settings of the operator's, to see the worker's copy of them offline.
const settings = { 'analytics.intervalMs': '45000' };

await browserTest(async (t) => {
  const { args, step } = t;
  const index = siteIndex(args.siteDir);
  const browser = await t.launch();
  const { problems } = browser;
  let { page } = browser;
  // A copy of the site, so the test can publish a new build over it.
  const server = await t.serve({ copy: true });
  const live = server.dir;
  fs.writeFileSync(path.join(live, 'settings.json'), JSON.stringify(settings));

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
  const { build: next, oldTable, newTable } = publishNextBuild(live);
  // The browser looks for a new worker when the page is opened; the new one fetches its set meanwhile.
  await within('the browser to look for the new worker',
    page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update()), 15000);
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
    t.page = page = await browser.newPage();
    const end = Date.now() + 15000;
    for (;;) {
      await page.goto(server.url);
      await page.waitForFunction(() => window.snakeSite && navigator.serviceWorker.controller?.state === 'activated', null,
        { timeout: 15000, polling: 50 });
      if (await page.evaluate(() => window.snakeSite.build) === next) break;
      assert.ok(Date.now() < end, 'the new build takes over within 15 s');
      await page.close();
      await sleep(50);
      t.page = page = await browser.newPage();
    }
    game = gamePage(page);
    await game.waitFor('home on the new build', (s) => s.scene === 'Home' && s.home?.status === 'doing', { build: next });
    assert.deepEqual(await page.evaluate(() => caches.keys()), [`snake-${next}`], 'the old cache is deleted');
    const kept = await page.evaluate(async () => (await (await caches.open((await caches.keys())[0])).keys()).map((r) => r.url));
    assert.ok(kept.some((u) => u.endsWith(newTable)) && !kept.some((u) => u.endsWith(oldTable)), 'the new set, whole');
    assert.ok(kept.some((u) => u.endsWith(index.program['index.wasm'])), 'files the builds share are kept');
  }
  assert.deepEqual(problems, [], 'no console errors');
});
