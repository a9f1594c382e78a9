// engines: chromium
// Saves of the browser build survive a crash of the page (DevTools Page.crash, so Chromium only): the
// page is crashed 0, 5 and 20 ms after its state dump shows the coins earned, and the game opened again
// in the same profile has the new total, with every save file whole.
//
//   node crash.test.mjs --dir SITE_DIR [--shots DIR]
import assert from 'node:assert/strict';
import path from 'node:path';
import { testArgs } from './lib/args.mjs';
import { reportFailure } from './lib/browser.mjs';
import { launchEngine } from './lib/engines.mjs';
import { gamePage } from './lib/game.mjs';
import { serve } from './lib/serve.mjs';

const args = testArgs();
const step = (what) => console.log(`crash test: ${what}`);

const browser = await launchEngine({ ...args, engine: 'chromium' });
const { problems } = browser;
let { page } = browser;
const { server, url } = await serve(args.siteDir);

try {
  step(`opening ${url}`);
  await page.goto(url);
  let game = gamePage(page);
  for (const delayMs of [0, 5, 20]) {
    await game.startGame();
    const earned = (await game.watchPauseAdvertisement()).files['gamefile.json'].coin;  // as the dump shows it
    await new Promise((resolve) => setTimeout(resolve, delayMs));
    await browser.crash(page);
    page = await browser.newPage();
    await page.goto(url);
    game = gamePage(page);
    const s = await game.waitFor('the home screen after the crash', (d) => d.scene === 'Home' &&
      (d.home?.status === 'doing' || d.home?.status === 'consent'), { timeoutMs: 30000 });
    step(`crashed ${delayMs} ms after the coins reached ${earned}: ${s.files['gamefile.json']?.coin} after reopening`);
    for (const name of ['optionfile.json', 'versionfile.json', 'gamefile.json', 'mapfile.json']) {
      assert.ok(s.files[name] !== null && typeof s.files[name] === 'object', `${name} is whole`);
    }
    assert.equal(s.files['optionfile.json'].consent, 'consent', 'the answer given before the crash is kept');
    assert.equal(s.files['gamefile.json'].coin, earned, `a crash ${delayMs} ms after the coins changed keeps them`);
    assert.equal(s.coin.count, earned, 'the coin counter shows the saved coins');
    assert.deepEqual(s.errors, [], 'the game reported no errors');
  }
  assert.deepEqual(problems, [], 'no console errors');
  step('passed');
} catch (error) {
  await reportFailure(page, path.join(args.shotsDir, 'failure.png'), problems, error);
} finally {
  await browser.close();
  server.close();
}
