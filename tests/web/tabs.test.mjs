// engines: chromium firefox webkit
// One tab owns the saves: a second tab of the game on the same site says on its canvas that the game
// is open in another tab, never starts the game (so it writes nothing), and starts it once the first
// tab has gone, with what the first tab saved meanwhile. In every engine with the Web Locks API; in
// Chromium also as a browser without it (the localStorage marks), where a mark dated ahead (left by a
// clock set back, or written by anything) is stale and holds no tab back.
//
//   node tabs.test.mjs --dir SITE_DIR [--engine chromium] [--shots DIR]
import assert from 'node:assert/strict';
import { testArgs } from './lib/args.mjs';
import { collectProblems } from './lib/browser.mjs';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';

// How much of the canvas's middle band is lit: the second tab's message is white on black.
const litShare = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const band = canvas.getContext('2d').getImageData(0, Math.floor(canvas.height * 0.4), canvas.width,
    Math.floor(canvas.height * 0.2)).data;
  let lit = 0;
  for (let i = 0; i < band.length; i += 4) if (band[i] > 128) lit++;
  return lit / (band.length / 4);
});

// Two tabs of one browser: the engine's own, or Chromium with the Web Locks API taken away before
// any script of a page runs.
async function openBrowser(t, withoutWebLocks) {
  if (!withoutWebLocks) return t.launch();
  const phone = await t.phone();
  await phone.context.addInitScript(() => { delete Navigator.prototype.locks; });
  return {
    page: phone.page,
    problems: phone.problems,
    newPage: async () => {
      const page = await phone.context.newPage();
      collectProblems(page, phone.problems);
      return page;
    },
  };
}

const twoTabs = (name, withoutWebLocks) => browserTest(async (t) => {
  const { step } = t;
  const browser = await openBrowser(t, withoutWebLocks);
  const { problems } = browser;
  const { url } = await t.serve();
  const first = browser.page;
  await first.goto(url);
  await gamePage(first).waitFor('the first tab at home', (s) => s.scene === 'Home', { timeoutMs: 30000 });
  assert.equal(await first.evaluate(() => Module.tabLock), 'owner', `${name}: the first tab owns the saves`);
  await first.evaluate(() => window.snakeFlush());
  const savedBefore = await first.evaluate(() => FS.readFile('/documents/gamefile.json', { encoding: 'utf8' }));

  step(`${name}: a second tab of the game`);
  const second = t.page = await browser.newPage();
  await second.goto(url);
  await second.waitForFunction(() => window.Module?.tabLock === 'other', null, { timeout: 15000 });
  await second.waitForTimeout(1500);
  assert.equal(await second.evaluate(() => window.snakeState()), null, `${name}: the game never starts there`);
  assert.ok(await litShare(second) > 0.005, `${name}: the message is on the canvas`);
  assert.equal(await first.evaluate(() => FS.readFile('/documents/gamefile.json', { encoding: 'utf8' })), savedBefore,
    `${name}: the saves are as the first tab left them`);
  assert.equal((await gamePage(first).state()).scene, 'Home', `${name}: the first tab plays on`);

  step(`${name}: the first tab saves the consent answer while the second waits`);
  await gamePage(first).waitFor('the consent board in the first tab',
    (s) => s.home?.status === 'consent' && s.home.consentBoard?.isCompleted);
  await first.keyboard.press('KeyY');
  await gamePage(first).waitFor('the answer saved', (s) => s.files['optionfile.json']?.consent === 'consent');
  await first.evaluate(() => window.snakeFlush());

  step(`${name}: the first tab closes, the second starts the game with its saves`);
  await first.close();
  const started = await gamePage(second).waitFor('the game in the second tab',
    (s) => s.scene === 'Logo' || s.scene === 'Home', { timeoutMs: 20000 });
  assert.equal(await second.evaluate(() => Module.tabLock), 'owner');
  assert.equal(started.files['optionfile.json']?.consent, 'consent',
    `${name}: the second tab reads the answer the first tab saved while it waited`);
  assert.deepEqual(problems, [], `${name}: no console errors`);
  step(`${name}: passed`);
});

// A mark of another tab dated ahead of now, left in the site's storage before the game's page opens.
const markFromTheFuture = () => browserTest(async (t) => {
  const { step } = t;
  const browser = await openBrowser(t, true);
  const { url } = await t.serve();
  const { page } = browser;
  for (const [what, at] of [['ten years ahead', Date.now() + 10 * 365.25 * 24 * 3600 * 1000], ['1e308', 1e308]]) {
    step(`a mark dated ${what}`);
    await page.goto(`${url}settings.json`);  // the site's origin, before the game's page
    await page.evaluate((mark) => localStorage.setItem('snake-snacks-tab', JSON.stringify(mark)), { id: 'gone', at });
    browser.problems.splice(0);  // that page's missing icon: not the game's
    await page.goto(url);
    await page.waitForFunction(() => window.Module?.tabLock === 'owner', null, { timeout: 10000 });
    await gamePage(page).waitFor(`the game started with a mark dated ${what}`, (s) => s.scene === 'Logo' || s.scene === 'Home',
      { timeoutMs: 20000 });
  }
  assert.deepEqual(browser.problems, [], 'no console errors');
  step('marks from the future: passed');
});

const engine = testArgs().engine ?? 'chromium';
await twoTabs(`web-locks in ${engine}`, false);
if (engine === 'chromium') {
  await twoTabs('marks', true);
  await markFromTheFuture();
}
