// Pictures decoded smaller than their files, on a large tablet (1024 x 1366, 2 device pixels, a canvas
// of 3.2 pixels a unit): a shrinking decode holds the whole picture before it is shrunk, so they would
// take turns; but each picture's art is now chosen as fine as the game draws it, so the tablet's logo
// and home screen decode every picture as it is and none is shrunk.
//
//   node shrink.test.mjs --dir SITE_DIR [--chromium /usr/bin/chromium] [--shots DIR]
import assert from 'node:assert/strict';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';

// Counts the decodes asked to shrink their picture and how many of them ran at once at most.
const watchShrinking = () => {
  const decode = window.createImageBitmap;
  const seen = { shrunk: 0, running: 0, most: 0 };
  window.snakeShrinking = seen;
  window.createImageBitmap = function(source, options) {
    const shrinks = options && (options.resizeWidth || options.resizeHeight);
    if (!shrinks) return decode.apply(this, arguments);
    ++seen.shrunk;
    seen.most = Math.max(seen.most, ++seen.running);
    const done = () => { --seen.running; };
    const decoding = decode.apply(this, arguments);
    decoding.then(done, done);
    return decoding;
  };
};

await browserTest(async (t) => {
  const { step } = t;
  const { url } = await t.serve();
  const { page, problems } = await t.phone({ pixelRatio: 2, width: 1024, height: 1366 });
  const game = gamePage(page);
  await page.addInitScript(watchShrinking);
  step(`opening ${url}`);
  await page.goto(url);
  await game.waitFor('the consent board', (s) => s.scene === 'Home' && s.home?.status === 'consent' &&
    s.home.consentBoard?.isCompleted, { timeoutMs: 30000 });
  await page.waitForFunction(() => window.snakePictures().decoding === 0, null, { timeout: 15000 });
  const seen = await page.evaluate(() => window.snakeShrinking);
  step(`${seen.shrunk} pictures shrunk as they were decoded, at most ${seen.most} at once`);
  assert.equal(seen.shrunk, 0, `the tablet's pictures come as fine as they are drawn, none shrunk: ${JSON.stringify(seen)}`);
  const held = (await page.evaluate(() => window.snakePictures().held)).filter((p) => /@\dx\./.test(p));
  assert.ok(held.length >= 2, `the tablet's home screen draws dense art: ${held.join(', ')}`);
  assert.deepEqual(problems, []);
});
