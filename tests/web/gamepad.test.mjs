// The browser build played with a game controller: a stand-in for navigator.getGamepads (a pad of the
// Gamepad API's standard layout that the test presses and tilts) answers the consent question with A,
// starts a game, steers with the stick (past half its travel, held until below 0.3) and the d-pad,
// pauses with Start (A does nothing while the advertisement covers the board), resumes with A, and lets
// go of its stick when it is unplugged. Its presses start no sound, so the screen says once that a
// touch or a key does, until one has.
//
//   node gamepad.test.mjs --dir BUILD_WEB [--chromium /usr/bin/chromium] [--shots DIR]
import assert from 'node:assert/strict';
import path from 'node:path';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';

// Runs in the page before its own scripts: the page's list of controllers is the stand-in's.
function installStandInPad() {
  const button = (down) => ({ pressed: down, touched: down, value: down ? 1 : 0 });
  const pad = {
    id: 'Stand-in controller (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    buttons: Array.from({ length: 17 }, () => button(false)), axes: [0, 0, 0, 0],
  };
  let listed = [null, null, null, null];
  Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => listed.slice() });
  const announce = (type) => {
    const event = new Event(type);
    Object.defineProperty(event, 'gamepad', { value: pad });
    window.dispatchEvent(event);
  };
  window.standInPad = {
    plug() { listed = [pad, null, null, null]; pad.connected = true; announce('gamepadconnected'); },
    unplug() { listed = [null, null, null, null]; pad.connected = false; announce('gamepaddisconnected'); },
    set(index, down) { pad.buttons[index] = button(down); pad.timestamp += 1; },
    stick(x, y) { pad.axes[0] = x; pad.axes[1] = y; pad.timestamp += 1; },
  };
}

// The standard layout's buttons.
const A = 0, START = 9, DOWN = 13;

await browserTest(async (t) => {
  const { step } = t;
  const { shotsDir } = t.args;
  const { url } = await t.serve();
  const { page, problems } = await t.phone();
  const { state, waitFor, closeAdvertisement } = gamePage(page);
  const pad = (method, ...values) => page.evaluate(([m, v]) => window.standInPad[m](...v), [method, values]);
  // A press long enough for a few frames to see it.
  const press = async (index) => {
    await pad('set', index, true);
    await page.waitForTimeout(120);
    await pad('set', index, false);
  };

  await page.addInitScript(installStandInPad);
  step(`opening ${url}`);
  await page.goto(url);
  await waitFor('the consent board to accept input',
    (s) => s.scene === 'Home' && s.home?.status === 'consent' && s.home.consentBoard?.isCompleted, { timeoutMs: 30000 });
  await pad('plug');
  await press(A);
  const home = await waitFor('the home screen after A', (s) => s.home?.status === 'doing');
  assert.equal(home.files['optionfile.json'].consent, 'consent', 'A is "yes"');

  step('a controller alone: the screen says once what lets the sound start');
  const hint = await page.waitForFunction(() => document.getElementById('soundHint')?.textContent, null, { timeout: 3000 })
    .then((h) => h.jsonValue());
  assert.equal(hint, 'Touch or press a key for sound');
  assert.equal((await page.evaluate(() => Module.soundState())).context, 'none', 'no sound before a touch or a key');
  assert.equal(await page.evaluate(() => document.querySelectorAll('#soundHint').length), 1);

  step('A starts a game');
  await press(A);
  await waitFor('the game in play', (s) => s.scene === 'Game' && s.game?.status === 'doing');

  step('the stick and the d-pad steer');
  // A few frames to look at each tilt.
  const arrowAt = async (x, y) => {
    await pad('stick', x, y);
    await page.waitForTimeout(300);
    return (await state()).game.control.arrow;
  };
  assert.equal(await arrowAt(0.45, 0.1), -1, 'short of half its travel the stick steers nothing');
  await pad('stick', 0.55, 0.1);
  await waitFor('the stick held right', (s) => s.game.control.arrow === 1 && s.game.snake.arrow === 1, { timeoutMs: 3000 });
  assert.equal(await arrowAt(0.7, 0.72), 1, 'a diagonal keeps the turn it had');
  assert.equal(await arrowAt(0.35, 0), 1, 'above 0.3 the stick keeps its direction');
  await pad('stick', 0.25, 0);
  await waitFor('the stick let go', (s) => s.game.control.arrow === -1, { timeoutMs: 3000 });
  await press(DOWN);
  await waitFor('the snake heading down', (s) => s.game.snake.arrow === 2, { timeoutMs: 3000 });

  step('Start pauses; A waits for the advertisement to go');
  await press(START);
  await waitFor('the pause board and its advertisement', (s) => s.game.status === 'pause' && s.ads?.overlay?.kind,
    { timeoutMs: 5000 });
  await press(A);
  const covered = await state();
  assert.equal(covered.game.status, 'pause', 'A under the advertisement does nothing');
  assert.equal(covered.game.boards.pause.target, 'none');
  await waitFor('the end of the countdown', (s) => s.ads.overlay && s.ads.overlay.remainingMs === 0, { timeoutMs: 10000 });
  await closeAdvertisement();
  assert.notEqual((await page.evaluate(() => Module.soundState())).context, 'none', 'the touch started the sound');
  assert.equal(await page.evaluate(() => document.getElementById('soundHint')), null, 'and the line went with it');
  await waitFor('the pause board unlocked', (s) => !s.ads.overlay && s.game.boards?.pause?.isCompleted, { timeoutMs: 5000 });
  await press(A);
  await waitFor('the game resumed', (s) => s.game.status === 'doing' && s.game.boards.pause.target === 'yes');

  step('a controller unplugged lets go of what it held');
  await pad('stick', -0.9, 0);
  await waitFor('the stick held left', (s) => s.game.control.arrow === 3, { timeoutMs: 3000 });
  await pad('unplug');
  await waitFor('the stick let go with the controller', (s) => s.game.control.arrow === -1, { timeoutMs: 3000 });
  await page.screenshot({ path: path.join(shotsDir, 'gamepad.png') });
  assert.equal(await page.evaluate(() => document.getElementById('soundHint')), null, 'said once only');

  const last = await state();
  assert.deepEqual(last.errors, [], 'the game reported no errors');
  assert.deepEqual(problems, [], 'no console errors');
  step(`screenshots in ${shotsDir}`);
});
