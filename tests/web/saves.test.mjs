// Saves of the browser build survive a crash of the page: the page is crashed (DevTools Page.crash)
// the moment the coins change, and after a reload the coins are the old or the new total, with every
// save file whole; once the page has told that its saves are stored, a crash keeps the new total. A
// save file holding a number beyond what the game keeps is damaged: kept aside, with its console line.
//
//   node saves.test.mjs --dir SITE_DIR [--chromium /usr/bin/chromium] [--shots DIR] [--dpr 2]
import assert from 'node:assert/strict';
import path from 'node:path';
import { testArgs } from './lib/args.mjs';
import { launchPhone, reportFailure } from './lib/browser.mjs';
import { gamePage } from './lib/game.mjs';
import { serve } from './lib/serve.mjs';

const args = testArgs();
const step = (what) => console.log(`saves test: ${what}`);

const { server, url } = await serve(args.siteDir);
const phone = await launchPhone({ chromiumPath: args.chromium, pixelRatio: Number(args.dpr ?? 2) });
const { context } = phone;
let page = phone.page;
const problems = phone.problems;
const crashes = [];
const said = [];  // every console line of the reopened pages

// Crashes the page's renderer and opens the game again in a new page of the same browser profile.
async function crashAndReopen() {
  const crashed = new Promise((resolve) => page.once('crash', resolve));
  const cdp = await context.newCDPSession(page);
  cdp.send('Page.crash').catch(() => {});  // never answered: the page is gone
  await crashed;
  crashes.push(page.url());
  await page.close().catch(() => {});
  page = await context.newPage();
  page.on('console', (m) => {
    said.push(m.text());
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  await page.goto(url);
  const game = gamePage(page);
  return game.waitFor('the home screen after the crash', (s) => s.scene === 'Home' &&
    (s.home?.status === 'doing' || s.home?.status === 'consent'), { timeoutMs: 30000 });
}

// The save files as the reloaded game read them: each one a JSON value, none left at its defaults
// by a file that could not be read.
function assertWhole(s) {
  for (const name of ['optionfile.json', 'versionfile.json', 'gamefile.json', 'mapfile.json']) {
    assert.ok(s.files[name] !== null && typeof s.files[name] === 'object', `${name} is whole`);
  }
  assert.equal(s.files['optionfile.json'].consent, 'consent', 'the answer given before the crash is kept');
  assert.deepEqual(s.errors, [], 'the game reported no errors');
}

try {
  step(`opening ${url}`);
  await page.goto(url);
  let game = gamePage(page);
  await game.startGame();
  await page.evaluate(() => window.snakeFlush());

  step('a crash the moment the coins change');
  const old = (await game.state()).files['gamefile.json'].coin;
  await game.watchPauseAdvertisement();  // resolves as soon as the dump shows the new total
  const first = await crashAndReopen();
  assertWhole(first);
  const kept = first.files['gamefile.json'].coin;
  assert.ok(kept === old || kept === old + 50, `coins ${kept} after the crash: the old ${old} or the new ${old + 50}`);
  assert.equal(first.coin.count, kept, 'the coin counter shows the saved coins');
  step(`coins ${old} -> ${old + 50}, after the crash ${kept}`);

  step('a crash once the saves are stored');
  game = gamePage(page);
  await game.startGame();
  await game.watchPauseAdvertisement();
  await page.evaluate(() => window.snakeFlush());
  const second = await crashAndReopen();
  assertWhole(second);
  assert.equal(second.files['gamefile.json'].coin, kept + 50, 'the stored total survives');

  step('a saved number beyond what the game keeps is a damaged file');
  const planted = '{"coin":1e308,"best":3}';
  await page.evaluate((text) => {
    FS.writeFile('/documents/gamefile.json.planted', text);
    FS.rename('/documents/gamefile.json.planted', '/documents/gamefile.json');  // stored as a save is
  }, planted);
  await page.evaluate(() => window.snakeFlush());
  const damaged = await crashAndReopen();  // a crash: nothing is saved over it on the way out
  assert.equal(damaged.files['gamefile.json'].coin, kept + 50, 'the last good copy is loaded, not 0 coins');
  assert.equal(await page.evaluate(() => FS.readFile('/documents/gamefile.json.bad1', { encoding: 'utf8' })), planted,
    'the damaged file is kept aside as it was');
  assert.ok(said.some((line) => line.includes('save data: gamefile.json could not be used (coin is 1e+308')),
    `the console tells: ${said.join(' | ')}`);

  assert.equal(crashes.length, 3, 'the page crashed three times');
  assert.deepEqual(problems, [], 'no console errors');
  step('passed');
} catch (error) {
  await reportFailure(page, path.join(args.shotsDir, 'failure.png'), problems, error);
} finally {
  await phone.close();
  server.close();
}
