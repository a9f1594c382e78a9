// engines: chromium firefox webkit
// The player's saves in the browser build, in each engine: the coins, the best score and the consent
// answer come back after a reload and after an offline reload, every save file whole and nothing kept
// aside; a saved file holding a number beyond what the game keeps is damaged: kept aside, reported,
// its last good copy loaded, and a second damaged file is kept aside beside the first, never over it;
// and a storage that refuses a write is told on the console while
// the game goes on.
//
//   node saves.test.mjs --dir SITE_DIR [--engine chromium] [--shots DIR]
import assert from 'node:assert/strict';
import { setOffline } from './lib/engines.mjs';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';

const saveFiles = ['optionfile.json', 'versionfile.json', 'gamefile.json', 'mapfile.json'];

// After a start: home reached with no consent question on the way, and the saves as they were.
async function assertKept(game, saved, what) {
  const statuses = new Set();
  const s = await game.waitFor(`home after ${what}`, (d) => d.scene === 'Home' && d.home?.status === 'doing',
    { timeoutMs: 30000, seen: (d) => d.home && statuses.add(d.home.status) });
  assert.ok(!statuses.has('consent'), `no consent question after ${what}`);
  for (const name of saveFiles) assert.ok(s.files[name] !== null && typeof s.files[name] === 'object', `${name} is whole after ${what}`);
  assert.equal(s.files['optionfile.json'].consent, 'consent', `the answer is kept after ${what}`);
  assert.equal(s.files['gamefile.json'].coin, saved.coin, `the coins after ${what}`);
  assert.equal(s.files['gamefile.json'].best, saved.best, `the best score after ${what}`);
  assert.equal(s.coin.count, saved.coin, `the coin counter after ${what}`);
  assert.equal(s.best.count, saved.best, `the best-score label after ${what}`);
  assert.deepEqual(s.errors, [], `the game reported no errors after ${what} (no file kept aside)`);
  return s;
}

await browserTest(async (t) => {
  const { step } = t;
  const browser = await t.launch();
  const { page, problems } = browser;
  const server = await t.serve();
  step(`${browser.engine}: opening ${server.url}`);
  await page.goto(server.url);
  const game = gamePage(page);
  await game.startGame();
  await game.watchPauseAdvertisement();
  await page.keyboard.press('KeyN');  // the pause board's "no": the game ends
  const home = await game.waitFor('home after the game', (s) => s.scene === 'Home' && s.home?.status === 'doing');
  const saved = home.files['gamefile.json'];
  assert.equal(saved.coin, 50);
  await page.evaluate(() => window.snakeFlush());
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });

  step('reload');
  await page.reload();
  await assertKept(game, saved, 'a reload');

  step('offline reload');
  await setOffline(browser, server, true);
  await page.reload();
  await assertKept(game, saved, 'an offline reload');
  await setOffline(browser, server, false);

  step('a saved number beyond what the game keeps: the file is kept aside, its last good copy loaded');
  // The game file replaced by `text`, stored as a save is; resolves to home after the next start.
  const startWith = async (text, what) => {
    await page.evaluate((t) => {
      FS.writeFile('/documents/gamefile.json.planted', t);
      FS.rename('/documents/gamefile.json.planted', '/documents/gamefile.json');
      return window.snakeFlush();
    }, text);
    await page.reload();
    return game.waitFor(`home after ${what}`, (s) => s.scene === 'Home' && s.home?.status === 'doing', { timeoutMs: 30000 });
  };
  const planted = '{"coin":1e308,"best":3}';
  const restored = await startWith(planted, 'the damaged file');
  assert.equal(restored.files['gamefile.json'].coin, saved.coin, 'the last good copy is loaded, not 0 coins');
  assert.equal(await page.evaluate(() => FS.readFile('/documents/gamefile.json.bad1', { encoding: 'utf8' })), planted,
    'the damaged file is kept aside as it was');
  // The game reports the line it writes to the console (a warning there, which not every engine's
  // driver lets a test read).
  assert.ok(restored.errors.some((e) => JSON.stringify(e).includes('gamefile.json could not be used (coin is 1e+308')),
    `the game reports it: ${JSON.stringify(restored.errors)}`);

  step('a second damaged file: kept aside beside the first');
  const plantedAgain = '{"coin":1e300,"best":4}';
  const again = await startWith(plantedAgain, 'the second damaged file');
  assert.equal(again.files['gamefile.json'].coin, saved.coin, 'the last good copy again');
  assert.deepEqual(await page.evaluate(() => ['gamefile.json.bad1', 'gamefile.json.bad2'].map(
    (name) => { try { return FS.readFile(`/documents/${name}`, { encoding: 'utf8' }); } catch (missing) { return null; } })),
  [planted, plantedAgain],
  'the second is kept as .bad2, the first as it was');

  step('a storage that refuses every write');
  await page.evaluate(() => {
    window.savesWarned = [];
    const warn = console.warn;
    console.warn = (...words) => { window.savesWarned.push(words.join(' ')); warn.apply(console, words); };
    IDBObjectStore.prototype.put = () => { throw new DOMException('the storage is full', 'QuotaExceededError'); };
  });
  await game.startGame();
  const rewarded = await game.watchPauseAdvertisement();
  assert.equal(rewarded.files['gamefile.json'].coin, saved.coin + 50, 'the game goes on with the new total');
  const warned = await page.evaluate(() => window.savesWarned);
  assert.ok(warned.some((line) => line.includes('cannot be written to the browser storage') && line.includes('QuotaExceededError')),
    `the refusal is told: ${JSON.stringify(warned)}`);
  assert.equal((await game.state()).game.status, 'pause', 'and the game is still there');

  assert.deepEqual(problems, [], 'no console errors');
});
