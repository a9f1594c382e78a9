// The browser build on a window wider than tall: the game lays itself out in a centred portrait column
// of the window's height, and the bands beside it take the colour of the screen below (here the dimming
// cover of the consent board). The board's panel is drawn as one shape: across its left border, the
// pixels run from the cover to the border to the panel's blue with no lighter line between.
//
//   node landscape.test.mjs --dir BUILD_WEB [--chromium /usr/bin/chromium] [--shots DIR]
import assert from 'node:assert/strict';
import path from 'node:path';
import { testArgs } from './lib/args.mjs';
import { serve } from './lib/serve.mjs';
import { launchPhone } from './lib/browser.mjs';

const args = testArgs();
const { siteDir, shotsDir } = args;
const step = (what) => console.log(`web landscape test: ${what}`);

const { server, url } = await serve(siteDir);
const { page, problems, close } = await launchPhone({
  chromiumPath: args.chromium, pixelRatio: 1, width: 1280, height: 720, options: { isMobile: false, hasTouch: false },
});

try {
  const state = () => page.evaluate(() => (window.snakeState ? window.snakeState() : null));
  async function waitFor(what, test, timeoutMs = 15000) {
    const end = Date.now() + timeoutMs;
    let last = null;
    while (Date.now() < end) {
      last = await state();
      if (last && test(last)) return last;
      await page.waitForTimeout(50);
    }
    throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last)?.slice(0, 2000)}`);
  }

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
    return { width: canvas.width, height: canvas.height, row, band: at(5, 5), farBand: at(canvas.width - 5, canvas.height - 5) };
  });
  assert.equal(picture.width, 1280, 'the canvas spans the window');
  const column = Math.round(picture.height / 2);
  const columnLeft = Math.floor((picture.width - column) / 2);
  const cover = picture.row[columnLeft + 2];
  assert.deepEqual(picture.band, cover, 'the left band shows the cover, as the column does');
  assert.deepEqual(picture.farBand, cover, 'so does the right band');

  // The panel is 0.75 of the play field wide around the centre; its left border lies near there.
  const scale = column / 640;
  const panelLeft = Math.round(picture.width / 2 - 0.75 * 320 * scale);
  const brightness = ([r, g, b]) => r + g + b;
  const blue = picture.row[Math.round(picture.width / 2 - 0.6 * 320 * scale)];
  assert.ok(blue[2] > 200 && blue[0] < 80, `the panel is blue (${blue})`);
  let seenBorder = false;
  for (let x = panelLeft - 6; x < panelLeft + 12; ++x) {
    const p = picture.row[x];
    if (brightness(p) < brightness(blue) - 60) seenBorder = true;
    // Between the dark border and the blue no pixel is lighter than the blue: no seam.
    if (seenBorder) assert.ok(brightness(p) <= brightness(blue) + 12, `no light line at x ${x}: ${p} beside ${blue}`);
  }
  assert.ok(seenBorder, 'the panel has its dark border');
  assert.deepEqual(problems, [], 'no console errors');
  step('passed');
} finally {
  await close();
  server.close();
}
