// The pictures the published game holds decoded, on a phone at 3 device pixels: the logo's go with the
// logo screen, and from the home screen into a game and back, twice over, the same pictures are held
// each time (nothing grows) and every frame on the way, the first of each screen among them, finds the
// pictures it draws decoded.
//
//   node pictures.test.mjs --dir SITE_DIR [--chromium /usr/bin/chromium] [--shots DIR]
import assert from 'node:assert/strict';
import path from 'node:path';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';

await browserTest(async (t) => {
  const { args, step } = t;
  const { url } = await t.serve();
  const { page, problems } = await t.phone({ pixelRatio: 3 });
  const game = gamePage(page);
  const pictures = () => page.evaluate(() => window.snakePictures());
  const logoHeld = (held) => held.some((p) => /\/Logo\//.test(p));

  step(`opening ${url}`);
  await page.goto(url);
  await game.waitFor('the logo screen', (s) => s.scene === 'Logo');
  await page.waitForFunction(() => window.snakePictures?.().held.length > 0, null, { timeout: 15000 });
  const onLogo = await pictures();
  assert.ok(logoHeld(onLogo.held), `the logo screen holds its logo: ${onLogo.held.join(', ')}`);
  // The count of draws that found no pixels starts once the logo is decoded and faded in (the page's
  // own logo picture covers it until then), so the change to the home screen is among what it watches.
  await page.waitForFunction(() => {
    const s = window.snakeState(), p = window.snakePictures();
    return s.scene !== 'Logo' || (s.clock >= 1300 && p.decoding === 0);
  }, null, { timeout: 15000 });
  const counted = await page.evaluate(() => ({ scene: window.snakeState().scene, ...window.snakePictures() }));
  assert.equal(counted.scene, 'Logo', 'the logo was decoded while its screen showed');
  const undecoded = counted.undecodedDraws;

  // The home screen asks for consent first.
  await game.waitFor('the consent board', (s) => s.scene === 'Home' && s.home?.status === 'consent' &&
    s.home.consentBoard?.isCompleted, { timeoutMs: 30000 });
  const home = await pictures();
  assert.ok(!logoHeld(home.held), `the logo went with its screen: ${home.held.join(', ')}`);
  assert.ok(home.held.some((p) => /\/titleEN[@.]/.test(p)) && !home.held.some((p) => /\/titleKO[@.]/.test(p)),
    `the home screen holds its language's title lines alone: ${home.held.join(', ')}`);
  await page.keyboard.press('KeyY');
  await game.waitFor('the home screen after the answer', (s) => s.home?.status === 'doing');
  await page.keyboard.press('Enter');
  await game.waitFor('the game in play', (s) => s.scene === 'Game' && s.game?.status === 'doing');
  const first = await pictures();

  // The game left from its pause board: the advertisement there closed at once, then "no".
  const leaveGame = async () => {
    await page.keyboard.press('Escape');
    await game.waitFor('the advertisement of the pause board', (s) => s.ads?.overlay?.kind, { timeoutMs: 10000 });
    await game.closeAdvertisement();
    await game.waitFor('the pause board unlocked', (s) => !s.ads.overlay && s.game.boards?.pause?.isCompleted);
    await page.keyboard.press('KeyN');
    await game.waitFor('the home screen after the game', (s) => s.scene === 'Home' && s.home?.status === 'doing');
  };

  const inGame = first.held, atHome = home.held;
  for (let round = 1; round <= 2; ++round) {
    await leaveGame();
    const back = await pictures();
    assert.deepEqual(back.held, atHome, `round ${round}: the home screen holds what it held before`);
    await page.keyboard.press('Enter');
    await game.waitFor('the game in play', (s) => s.scene === 'Game' && s.game?.status === 'doing');
    const played = await pictures();
    assert.deepEqual(played.held, inGame, `round ${round}: the game holds what it held before`);
    step(`round ${round}: ${played.held.length} pictures held in play, ${back.held.length} at home`);
  }
  assert.equal((await pictures()).undecodedDraws, undecoded, 'no frame since the logo waited for a decode');
  await page.screenshot({ path: path.join(args.shotsDir, 'pictures-game.png') });
  assert.deepEqual(problems, []);
});
