// engines: chromium firefox webkit
// The browser build on a window wider than tall: the game lays itself out in a centred portrait column
// of the window's height, and the bands beside it keep one dark grey under every screen (the consent
// board's cover, the home screen's green, the game). The board's panel is drawn as one shape: across
// each of its borders the pixels blend only the panel's blue and the border's grey, with no cover
// showing through between them.
//
//   node landscape.test.mjs --dir BUILD_WEB [--engine chromium] [--shots DIR]
import assert from 'node:assert/strict';
import path from 'node:path';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';

await browserTest(async (t) => {
  const { step } = t;
  const { shotsDir } = t.args;
  const browser = await t.launch({ pixelRatio: 1, width: 1280, height: 720, touch: false });
  const { page, problems } = browser;
  const { url } = await t.serve();

  const { waitFor } = gamePage(page);

  step(`opening ${url}`);
  await page.goto(url);
  const asked = await waitFor('the consent board open',
    (s) => s.scene === 'Home' && s.home?.status === 'consent' && s.home.consentBoard?.isCompleted);
  await page.waitForTimeout(600);  // the cover has faded in
  await page.screenshot({ path: path.join(shotsDir, 'consent-landscape.png') });

  const L = asked.layout;
  assert.ok(L.ah > L.aw, `the visible area is portrait (${L.aw} x ${L.ah})`);
  assert.equal(L.mode, 'phone');

  const picture = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const at = (x, y) => { const i = 4 * (y * canvas.width + x); return [data[i], data[i + 1], data[i + 2]]; };
    const y = Math.floor(canvas.height / 2);
    const row = [];
    for (let x = 0; x < canvas.width; ++x) row.push(at(x, y));
    return { width: canvas.width, height: canvas.height, row, band: at(5, 5), farBand: at(canvas.width - 5, canvas.height - 5),
      window: Math.round(window.innerWidth * window.devicePixelRatio) };
  });
  assert.equal(picture.width, picture.window, 'the canvas spans the window');
  const column = Math.round(picture.height / 2);
  const columnLeft = Math.floor((picture.width - column) / 2);
  const cover = picture.row[columnLeft + 2];
  const BAND = [32, 32, 32];
  assert.notDeepEqual(cover, BAND, 'the column shows the cover');
  assert.deepEqual(picture.band, BAND, 'the left band keeps its own colour under the cover');
  assert.deepEqual(picture.farBand, BAND, 'so does the right band');

  // Across each border of the panel, from inside outwards: the panel's blue, then the dark border, and
  // between the two no pixel lighter than the blue (the cover showing through a seam would be).
  const seams = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const at = (x, y) => { const i = 4 * (y * canvas.width + x); return [data[i], data[i + 1], data[i + 2]]; };
    const light = ([r, g, b]) => r + g + b;
    const cx = Math.floor(canvas.width / 2), cy = Math.floor(canvas.height / 2);
    const blue = at(cx - 60, Math.floor(canvas.height * 0.8));
    const found = [];
    let borders = 0;
    // From inside the panel outwards to the darkest pixel of its border: every pixel on the way is a
    // blend of the blue and the border's colour only, channel by channel (a seam mixes in the light
    // cover, whose red neither of the two has).
    const walk = (x, y, dx, dy) => {
      while (x > 0 && y > 0 && x < canvas.width - 1 && y < canvas.height - 1 && light(at(x, y)) >= light(blue) - 30) {
        x += dx; y += dy;
      }
      const way = [at(x - dx, y - dy)];
      let darkest = null;
      for (let i = 0; i < 6; ++i, x += dx, y += dy) {
        way.push(at(x, y));
        if (!darkest || light(at(x, y)) < light(darkest)) darkest = at(x, y);
        else break;
      }
      if (light(darkest) >= light(blue) - 60) return;
      ++borders;
      for (const p of way) {
        for (let c = 0; c < 3; ++c) {
          if (p[c] > Math.max(blue[c], darkest[c]) + 4 || p[c] < Math.min(blue[c], darkest[c]) - 4) {
            found.push([x, y, p]);
            return;
          }
        }
      }
    };
    // Rows through the panel's lower half (clear of the text), and columns beside the buttons.
    for (let k = 0; k < 12; ++k) {
      const y = Math.floor(canvas.height * (0.62 + 0.02 * k));
      walk(cx - 40, y, -1, 0);
      walk(cx + 40, y, 1, 0);
    }
    for (let k = 0; k < 12; ++k) {
      const x = Math.floor(cx - canvas.height * 0.18 + k * canvas.height * 0.01);
      walk(x, Math.floor(canvas.height * 0.75), 0, 1);
    }
    return { blue, found, borders };
  });
  assert.ok(seams.blue[2] > 200 && seams.blue[0] < 80, `the panel is blue (${seams.blue})`);
  assert.equal(seams.borders, 36, 'every line reaches the dark border');
  assert.deepEqual(seams.found, [], 'no light line between the panel and its border');

  // The same bands beside the home screen's green and beside the game.
  const bands = () => page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const g = canvas.getContext('2d');
    const at = (x, y) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3));
    return { left: at(5, 5), right: at(canvas.width - 5, canvas.height - 5), column: at(Math.floor(canvas.width / 2), 3) };
  });
  await page.keyboard.press('KeyY');
  await waitFor('the home screen', (s) => s.home?.status === 'doing');
  await page.waitForTimeout(600);  // the cover has faded out
  const home = await bands();
  await page.keyboard.press('Enter');
  await waitFor('the game in play', (s) => s.scene === 'Game' && s.game?.status === 'doing');
  const game = await bands();
  await page.screenshot({ path: path.join(shotsDir, 'game-landscape.png') });
  for (const [screen, seen] of [['home', home], ['game', game]]) {
    assert.notDeepEqual(seen.column, BAND, `the ${screen} screen shows in the column`);
    assert.deepEqual([seen.left, seen.right], [BAND, BAND], `the bands beside the ${screen} screen`);
  }
  assert.deepEqual(problems, [], 'no console errors');
});
