// The browser renderer: the ground layer's bookkeeping on its own (a frame always shows exactly the
// draws it made, whether the layer stood in for some of them or not), then the published game on a
// phone at 3 device pixels: a canvas of the screen's own pixels, the two-times art for it, the layer
// in use in play, and the page's logo picture handing over to the canvas without moving: from the first
// paint it stands where the canvas draws the logo (no layout shift, as Chromium reports them).
//
//   node renderer.test.mjs --dir SITE_DIR [--chromium /usr/bin/chromium] [--shots DIR]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

// The layer's script as Emscripten links it, with a stand-in document whose canvases are lists.
function loadGroundLayer() {
  const library = {};
  const sandbox = {
    LibraryManager: { library },
    mergeInto: (into, more) => Object.assign(into, more),
    document: { createElement: () => { const ctx = { shown: [] }; return { width: 0, height: 0, getContext: () => ctx }; } },
  };
  vm.runInNewContext(fs.readFileSync(path.join(here, '../../engine/backends/web/ground_layer.js'), 'utf8'), sandbox);
  // Linked, the library's object is a global of its own name.
  sandbox.GroundLayer = library.$GroundLayer;
  return library.$GroundLayer;
}

// A painter over a screen that is the list of draws it shows; the layer's canvas holds its list too.
function listPainter() {
  const painter = {
    canvas: { width: 10, height: 10 },
    target: null,
    screen: [],
    copies: 0,
    clear() { painter.target.length = 0; },
    draw(key) { painter.target.push(key[1]); },
    copy(layer) { painter.copies++; painter.target.splice(0, painter.target.length, ...layer.getContext().shown); },
    withContext(ctx, fn) {
      const saved = painter.target;
      ctx.shown = [];
      painter.target = ctx.shown;
      fn();
      painter.target = saved;
    },
  };
  painter.target = painter.screen;
  return painter;
}

// Plays frames of draws (numbers: pictures; 't': a text) and returns, per frame, what the screen showed
// and whether the layer stood in.
function play(frames) {
  const layer = loadGroundLayer();
  const painter = listPainter();
  return frames.map((draws) => {
    painter.copies = 0;
    if (!layer.begin(painter, true)) painter.clear();
    for (const d of draws) {
      if (d === 't') { layer.interrupt(); painter.screen.push('t'); continue; }
      if (layer.offer(Float64Array.of(0, d))) continue;
      painter.draw(Float64Array.of(0, d));
    }
    layer.end();
    return { shown: [...painter.screen], layered: painter.copies > 0 };
  });
}

const ground = Array.from({ length: 12 }, (_, i) => i + 100);
const cases = [
  { what: 'the ground held still: from the third frame the layer stands in for it',
    frames: [[...ground, 1], [...ground, 2], [...ground, 3], [...ground, 4, 5]], layered: [false, false, true, true] },
  { what: 'a frame whose ground changes half way draws its left-out draws itself',
    frames: [[...ground, 1], [...ground, 1], [...ground.slice(0, 6), 7, ...ground.slice(7), 1]], layered: [false, false, false] },
  { what: 'a frame that ends inside the ground shows just its own draws',
    frames: [[...ground, 1], [...ground, 1], ground.slice(0, 5)], layered: [false, false, false] },
  { what: 'a text inside the ground ends the layer\'s part there',
    frames: [[...ground, 1], [...ground, 1], [...ground.slice(0, 3), 't', ...ground.slice(3)]], layered: [false, false, false] },
  { what: 'a picture after the ground that changes every few frames is left out of the layer',
    frames: Array.from({ length: 12 }, (_, i) => [...ground, Math.floor(i / 3) % 2 ? 50 : 51, ...ground.map((g) => g + 20)]),
    layered: [false, false, true, false, true, true, true, true, true, true, true, true] },
  { what: 'a run too short to be worth a copy is drawn as it comes',
    frames: [[1, 2, 3, 9], [1, 2, 3, 8], [1, 2, 3, 7]], layered: [false, false, false] },
];

await browserTest(async (t) => {
  const { step } = t;
  step('the ground layer\'s bookkeeping');
  for (const c of cases) {
    const shown = play(c.frames);
    shown.forEach((frame, i) => {
      assert.deepEqual(frame.shown, c.frames[i], `${c.what}: frame ${i} shows its own draws`);
      assert.equal(frame.layered, c.layered[i], `${c.what}: frame ${i} ${c.layered[i] ? 'uses' : 'does not use'} the layer`);
    });
  }

  const { url } = await t.serve();
  const { page, problems } = await t.phone({ pixelRatio: 3 });
  const game = gamePage(page);
  // Every layout shift of the page from its start, with the element that moved.
  await page.addInitScript(() => {
    window.layoutShifts = [];
    new PerformanceObserver((list) => {
      for (const shift of list.getEntries()) {
        window.layoutShifts.push({ value: shift.value, moved: shift.sources?.map((s) => s.node?.id ?? s.node?.nodeName) });
      }
    }).observe({ type: 'layout-shift', buffered: true });
  });
  step(`opening ${url}`);
  const response = await page.goto(url);
  // Read from the page as served: on a busy machine the canvas may have taken over by the load event.
  const splash = await page.evaluate((html) =>
    new DOMParser().parseFromString(html, 'text/html').getElementById('splash')?.alt, await response.text());
  assert.equal(splash, 'Snake Snacks', 'the page shows its logo as a picture from the first paint');
  const viewport = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
  assert.doesNotMatch(viewport, /user-scalable|maximum-scale/, 'the viewport leaves zoom to the reader');

  await game.startGame();
  const screen = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return { width: c.width, height: c.height, splash: !!document.getElementById('splash'),
      variants: window.SnakeBundle.fetchedVariants() };
  });
  assert.deepEqual([screen.width, screen.height], [390 * 3, 844 * 3], 'the canvas has every pixel of the screen');
  assert.equal(screen.splash, false, 'the canvas took over from the logo picture');
  assert.deepEqual(await page.evaluate(() => window.layoutShifts), [], 'nothing on the page moved');
  // At 1.83 pixels per unit each picture's art follows the size the game draws it at: the field's tiles
  // (64 units for a 32-unit frame) the four-times art, the boards' headings (400 for 512) the two-times,
  // the buttons (60 for 128) their base pictures.
  const fetched = (picture) => screen.variants.filter((u) => u.includes(picture)).map((u) => u.match(/@\d+x/)?.[0]);
  assert.deepEqual([fetched('/tile@'), fetched('/heading@'), fetched('/button@')], [['@4x'], ['@2x'], []],
    `the art of each picture's drawn size: ${screen.variants.join(', ')}`);

  step('in play the ground layer stands in for the ground');
  await page.waitForTimeout(2000);
  const layer = await page.evaluate(async () => {
    const L = window.GroundLayer, end = L.end;
    let frames = 0;
    L.end = function() { ++frames; return end.apply(this, arguments); };
    const before = L.copies;
    for (let i = 0; i < 30; ++i) await new Promise(requestAnimationFrame);
    L.end = end;
    return { frames, layered: L.copies - before, run: L.run?.length ?? 0, draws: L.last.length };
  });
  // Now and then a frame turns away from the ground (something appears on it) and draws it all.
  assert.ok(layer.frames > 0 && layer.layered >= layer.frames / 2, `the layer stood in on ${layer.layered} of ${layer.frames} frames`);
  assert.ok(layer.run >= layer.draws / 2, `the layer holds ${layer.run} of the frame's ${layer.draws} draws`);
  assert.deepEqual(problems, []);
});
