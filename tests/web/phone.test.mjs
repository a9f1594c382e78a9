// Phone manners of the browser build: the page never scrolls past its edges (no pull-to-refresh), the
// screen is kept awake by a Screen Wake Lock exactly while a game is in play (let go while the page is
// hidden, taken again when it comes back), and a page in the background has its saves in the browser's
// storage. A hidden page gets no frames, so the game stands still until it comes back.
//
//   node phone.test.mjs --dir SITE_DIR [--chromium /usr/bin/chromium] [--shots DIR] [--dpr 2]
import assert from 'node:assert/strict';
import path from 'node:path';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';

// Every wake lock the page takes, kept so the test can see whether each is still held.
const watchWakeLocks = () => {
  window.snakeWakeLocks = [];
  const request = navigator.wakeLock.request.bind(navigator.wakeLock);
  navigator.wakeLock.request = (type) => request(type).then((sentinel) => {
    window.snakeWakeLocks.push(sentinel);
    return sentinel;
  });
};

await browserTest(async (t) => {
  const { args, step } = t;
  const { url } = await t.serve();
  const { page, problems } = await t.phone({ pixelRatio: Number(args.dpr ?? 2) });
  await page.addInitScript(watchWakeLocks);
  const game = gamePage(page);
  const { waitFor, state, setVisibility } = game;
  // The locks held now: requests still under way settle first.
  const held = async () => {
    await page.waitForTimeout(100);
    return page.evaluate(() => window.snakeWakeLocks.filter((s) => !s.released).length);
  };

  step(`opening ${url}`);
  await page.goto(url);
  const overscroll = await page.evaluate(() =>
    [document.documentElement, document.body].map((e) => getComputedStyle(e).overscrollBehaviorY));
  assert.deepEqual(overscroll, ['none', 'none'], 'no overscroll and no pull-to-refresh');

  await waitFor('the home screen', (s) => s.scene === 'Home', { timeoutMs: 30000 });
  assert.equal(await held(), 0, 'the home screen may sleep');

  step('a game in play keeps the screen awake');
  await game.startGame();
  assert.equal(await held(), 1);

  step('the page goes to the background during play');
  const before = await state();
  await setVisibility('hidden');
  const hidden = await state();
  assert.equal(hidden.game.status, 'doing', 'a hidden page stands still, it does not pause the game');
  assert.equal(await held(), 0, 'the lock is let go');
  // Hidden, the page may be killed at any moment: what the game saved is in the browser's storage.
  await page.evaluate(() => window.snakeFlush());
  const stored = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/documents');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/documents/gamefile.json');
      get.onsuccess = () => resolve(JSON.parse(new TextDecoder().decode(get.result.contents)));
      get.onerror = () => reject(get.error);
    };
  }));
  assert.deepEqual(stored, before.files['gamefile.json'], 'the game file as the game last saved it');

  step('back in front: the game goes on and keeps the screen awake again');
  await setVisibility('visible');
  await page.waitForTimeout(300);
  assert.equal((await state()).game.status, 'doing');
  assert.equal(await held(), 1, 'awake again while the game goes on');

  step('leaving the game from the pause board');
  await page.keyboard.press('KeyP');
  await page.waitForTimeout(200);
  assert.equal(await held(), 0, 'the pause board lets the screen sleep');
  await waitFor('the pause advertisement', (s) => s.ads?.overlay?.kind, { timeoutMs: 10000 });
  await game.closeAdvertisement();
  const board = await waitFor('the pause board unlocked', (s) => !s.ads.overlay && s.game.boards?.pause?.isCompleted);
  const [Ax, , , , , , , Ab] = board.layout.tiles.map;
  const B = board.layout.uis.buttonSize;
  await game.tap(Ax, Ab - 0.25 * B);  // "no": leave
  await waitFor('the home screen', (s) => s.scene === 'Home' && s.home?.status === 'doing');
  assert.equal(await held(), 0, 'the home screen may sleep');
  await page.screenshot({ path: path.join(args.shotsDir, 'home-after-game.png') });

  assert.deepEqual(problems, [], 'no console errors');
});
