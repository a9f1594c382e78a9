// Pictures shrunk as they are decoded (a picture finer than the canvas draws it, decoded at the canvas's
// density): each is decoded whole before it is shrunk, so they take turns. On a large tablet each
// picture's art is chosen as fine as the game draws it, so its home screen shrinks none; asked for four
// at once, the picture store decodes them one at a time, each at the size it was asked for.
//
//   node shrink.test.mjs --dir SITE_DIR [--chromium /usr/bin/chromium] [--shots DIR]
import assert from 'node:assert/strict';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';
import { within } from './lib/wait.mjs';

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
  const home = await page.evaluate(() => ({ ...window.snakeShrinking }));
  assert.equal(home.shrunk, 0, `the tablet's pictures come as fine as they are drawn, none shrunk: ${JSON.stringify(home)}`);
  const held = (await page.evaluate(() => window.snakePictures().held)).filter((p) => /@\dx\./.test(p));
  assert.ok(held.length >= 2, `the tablet's home screen draws dense art: ${held.join(', ')}`);
  const pictures = ['button', 'dpad', 'option', 'tile'].map((name) => `/bundle/Res/UIs/${name}.png`);
  const decoded = await within('the shrinking decodes', page.evaluate((paths) => Promise.all(paths.map((path) => new Promise((done) => {
    const picture = WebPictures.readPicture(path);
    const entry = { image: null, scale: 1, width: picture.width, height: picture.height, path };
    WebPictures.decodeInto(entry, picture.bytes, path, 0.5, () => done([picture.width, picture.height,
      entry.image.width, entry.image.height]));
  }))), pictures), 15000);
  const seen = await page.evaluate(() => window.snakeShrinking);
  step(`${seen.shrunk} pictures shrunk as they were decoded, at most ${seen.most} at once`);
  assert.equal(seen.shrunk, pictures.length, `each picture was shrunk as it was decoded: ${JSON.stringify(seen)}`);
  assert.equal(seen.most, 1, 'the shrinking decodes took turns');
  for (const [width, height, shrunkWidth, shrunkHeight] of decoded) {
    assert.deepEqual([shrunkWidth, shrunkHeight], [Math.round(width / 2), Math.round(height / 2)], 'decoded at half its size');
  }
  assert.deepEqual(problems, []);
});
