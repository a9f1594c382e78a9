// engines: chromium firefox webkit
// The browser build played end to end in each engine, on a phone-sized page with a touch screen:
// logo, consent board, "yes", the home screen, swipe mode on the option board, a tap to start, swipes,
// the pause board with its rewarded advertisement, leaving the game; then a reload keeps the answer,
// the coins and the best score. Any console error fails the test.
//
//   node play.test.mjs --dir BUILD_WEB [--engine chromium] [--shots DIR] [--dpr 2]
import assert from 'node:assert/strict';
import path from 'node:path';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';

await browserTest(async (t) => {
  const { step } = t;
  const { shotsDir } = t.args;
  // Device pixels per CSS pixel: 2 draws the base art, 3 (above 1.5 pixels per canvas unit) its dense variants.
  const pixelRatio = Number(t.args.dpr ?? 2);
  const browser = await t.launch({ pixelRatio });
  const { page, problems } = browser;
  const { url } = await t.serve();
  step(`in ${browser.engine}`);

  const { state, waitFor, toPage, tap, setVisibility } = gamePage(page);
  // A finger drawn from one canvas point to another in a few moves.
  async function swipe(x0, y0, x1, y1) {
    const [a, b] = await toPage(x0, y0);
    const [c, d] = await toPage(x1, y1);
    await page.finger.down(a, b);
    for (let i = 1; i <= 5; ++i) {
      await page.finger.move(a + (c - a) * i / 5, b + (d - b) * i / 5);
      await page.waitForTimeout(16);
    }
    await page.finger.up();
  }

  step(`opening ${url}`);
  await page.goto(url);
  const phoneShape = await page.evaluate(() => window.innerWidth / window.innerHeight);
  // The logo fades in from 500 ms to 1000 ms and is shown until 3200 ms. Until the game's copy of the
  // logo is decoded and drawn whole, the page's own logo picture stands in for it; on a busy machine
  // that can take a while, so every look on the way must find one or the other on the screen, and the
  // canvas must show the logo before the scene ends. The page looks at itself, frame by frame, so a
  // slow answer to the test cannot make a look land after the scene.
  await page.evaluate(() => {
    const looks = window.logoLooks = [];
    let lastAt = -Infinity;
    const look = () => {
      const s = window.snakeState?.();
      if (s && !looks.firstScene) looks.firstScene = s.scene;
      if (s && s.scene !== 'Logo') return;  // the logo's scene is over
      if (s && s.clock >= 1300 && performance.now() - lastAt >= 50) {
        lastAt = performance.now();
        const canvas = document.getElementById('screen');
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let count = 0;
        for (let i = 0; i < pixels.length; i += 4) if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 60) ++count;
        const splash = document.getElementById('splash');
        const r = splash?.getBoundingClientRect();
        const splashShown = Boolean(splash && splash.complete && splash.naturalWidth > 0 && r.width > 0 &&
          r.left >= 0 && r.right <= window.innerWidth && r.top >= 0 && r.bottom <= window.innerHeight);
        looks.push({ clock: Math.round(s.clock), lit: count / (pixels.length / 4), splashShown });
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  await waitFor('the logo faded in', (s) => s.clock >= 1300 || s.scene !== 'Logo');
  await page.screenshot({ path: path.join(shotsDir, 'logo.png') });  // the logo, or the picture standing in for it
  await waitFor('the logo scene to end', (s) => s.scene !== 'Logo', { timeoutMs: 30000 });
  const looks = await page.evaluate(() => ({ looks: window.logoLooks, firstScene: window.logoLooks.firstScene }));
  assert.equal(looks.firstScene, 'Logo', 'the first screen is the logo');
  assert.ok(looks.looks.length > 0, 'the logo was looked at once it had faded in');
  for (const l of looks.looks) {
    assert.ok(l.lit > 0.01 || l.splashShown,
      `the logo is on the screen at ${l.clock} ms (${(l.lit * 100).toFixed(1)}% of the canvas lit, no logo picture)`);
  }
  const drawn = looks.looks.find((l) => l.lit > 0.01);
  assert.ok(drawn, `the canvas shows the logo while it is the scene (${looks.looks.length} looks, none lit)`);
  step(`the logo drawn at ${drawn.clock} ms (${(drawn.lit * 100).toFixed(1)}% of the screen lit)`);

  step('consent board');
  const asked = await waitFor('the consent board to accept touches',
    (s) => s.scene === 'Home' && s.home?.status === 'consent' && s.home.consentBoard?.isCompleted);
  const L = asked.layout;
  const B = L.uis.buttonSize;
  const [Ax, , , , , , , Ab] = L.tiles.map;
  await page.screenshot({ path: path.join(shotsDir, 'consent.png') });
  await tap(Ax, Ab - 0.25 * B - 2 * B);  // "yes"
  const answered = await waitFor('the home screen after "yes"', (s) => s.home?.status === 'doing');
  assert.equal(answered.files['optionfile.json'].consent, 'consent');

  step('swipe mode on the option board');
  const [, yH, b] = L.uis.levelbase;
  const left = 320 - L.aw / 2;
  await tap(left + 2.1 * b, yH);  // the option button
  await waitFor('the option board', (s) => s.home?.status === 'option' && s.home.optionBoard.isCompleted);
  const [, , W, H] = L.pos.map;
  await tap(320, 320 - 0.3 * H);  // picture 1: swipe
  await waitFor('swipe mode chosen', (s) => s.home.optionBoard.selectedIndex === 1);
  await tap(320 + 0.375 * W, 320 - 0.5 * H);  // close
  const home = await waitFor('the home screen again', (s) => s.home?.status === 'doing');
  assert.equal(home.files['optionfile.json'].button, 1);

  step('a hidden page loses its touch');
  const [ox, oy] = await toPage(left + 2.1 * b, yH);
  await page.finger.down(ox, oy);                 // a finger on the option button...
  await waitFor('the option button held', (s) => s.home.selectedIndex === 2);
  await setVisibility('hidden');                  // ...when the page goes to the background
  await setVisibility('visible');
  await page.finger.up();
  await page.waitForTimeout(700);
  const resumed = await state();
  assert.equal(resumed.home.status, 'doing', 'a touch the page lost presses nothing');
  assert.equal(resumed.home.selectedIndex, -1);

  await page.waitForTimeout(1500);  // the creatures and the prompt come to life
  await page.screenshot({ path: path.join(shotsDir, 'home.png') });

  step('a game with swipes');
  await tap(320, 320);
  await waitFor('the game', (s) => s.scene === 'Game' && s.game?.status === 'doing');
  // Right, down, left, up: direction codes 1 to 4.
  const swipes = [[150, 0, 1], [0, 150, 2], [-150, 0, 3], [0, -150, 4]];
  for (const [dx, dy, arrow] of swipes) {
    await swipe(320, 320, 320 + dx, 320 + dy);
    await waitFor(`the snake heading ${arrow}`, (s) => s.game.snake?.arrow === arrow, { timeoutMs: 3000 });
    await page.waitForTimeout(400);
  }
  const playing = await state();
  assert.equal(playing.game.status, 'doing', 'the game goes on after the swipes');
  await page.screenshot({ path: path.join(shotsDir, 'game.png') });

  step('pause board and its rewarded advertisement');
  const coinsBefore = playing.files['gamefile.json'].coin;
  const [px, py] = L.uis.pauseButton;
  await tap(px, py);
  const ad = await waitFor('the rewarded advertisement', (s) => s.ads?.overlay?.kind, { timeoutMs: 10000 });
  assert.equal(ad.game.status, 'pause');
  await waitFor('the end of the countdown', (s) => s.ads.overlay && s.ads.overlay.remainingMs === 0, { timeoutMs: 10000 });
  const top = 320 - L.ah / 2;
  await tap(320 + L.aw / 2 - 44, top + 44);  // the advertisement's close button
  // The reward is saved at once; the counter takes it when the flying coin lands, 2 s later.
  const rewarded = await waitFor('the reward and the board unlocked',
    (s) => !s.ads.overlay && s.files['gamefile.json'].coin === coinsBefore + 50 && s.coin.target === coinsBefore + 50 &&
      s.game.boards?.pause?.isCompleted);
  await page.screenshot({ path: path.join(shotsDir, 'pause.png') });
  await tap(Ax, Ab - 0.25 * B);  // "no": leave the game
  const back = await waitFor('the home screen after the game', (s) => s.scene === 'Home' && s.home?.status === 'doing');
  const saved = back.files['gamefile.json'];
  // Quitting from the pause board pays no score out as coins: only the advertisement's 50 came in, and
  // the first game's score is the best.
  assert.equal(saved.coin, coinsBefore + 50, 'the coins after quitting from the pause board');
  assert.equal(saved.best, rewarded.game.score, 'the score of the first game is the best score');
  assert.equal(back.coin.count, saved.coin);
  step(`coins ${saved.coin}, best ${saved.best} (score ${rewarded.game.score})`);

  step('reload');
  await page.evaluate(() => window.snakeFlush());
  await page.reload();
  const statuses = new Set();
  const again = await waitFor('the home screen after the reload', (s) => s.scene === 'Home' && s.home?.status === 'doing',
    { seen: (s) => s.home && statuses.add(s.home.status) });
  assert.ok(!statuses.has('consent'), 'no consent question after the reload');
  assert.equal(again.home.consentBoard, null, 'no consent board after the reload');
  assert.equal(again.files['gamefile.json'].coin, saved.coin);
  assert.equal(again.files['gamefile.json'].best, saved.best);
  assert.equal(again.coin.count, saved.coin, 'the coin counter shows the saved coins');
  assert.equal(again.best.count, saved.best, 'the best-score label shows the saved best score');


  step('a wider window letter-boxes the phone screen and still takes touches');
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.waitForTimeout(200);
  // The page as large as the engine's window allows (WebKit's comes near the size asked for).
  const box = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, pixels: canvas.width,
      windowWidth: window.innerWidth, windowHeight: window.innerHeight, ratio: window.devicePixelRatio };
  });
  const { windowWidth: ww, windowHeight: wh } = box;
  // The phone screen keeps the shape the game measured at start.
  assert.ok(Math.abs(box.height - wh) < 1 && Math.abs(box.width - wh * phoneShape) < 1, `portrait screen ${JSON.stringify(box)}`);
  assert.ok(Math.abs(box.left - (ww - box.width) / 2) < 1, 'centred');
  // As many pixels as it covers (665 across at 2 device pixels per CSS pixel: hardly finer than the art).
  assert.equal(box.pixels, Math.round(box.width * box.ratio), 'as many pixels as it covers');
  await tap(left + 2.1 * b, yH);  // the option button, where it is now
  await waitFor('the option board in the wide window', (s) => s.home.status === 'option');

  assert.deepEqual(back.errors, [], 'the game reported no errors');
  assert.deepEqual(problems, [], 'no console errors');
  step(`screenshots in ${shotsDir}`);
});
