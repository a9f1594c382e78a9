// The browser figures of ./run bench, each beside its budget, written as JSON rows for the bench
// report: { figure, value (null when it could not be measured), bound "atMost" | "atLeast", budget, unit }.
//
//   node webBench.mjs --dir SITE_DIR --out FILE [--chromium /usr/bin/chromium] [--seconds 30]
import fs from 'node:fs';
import { testArgs } from '../../tests/web/lib/args.mjs';
import { serveSite } from '../../tests/web/lib/siteServer.mjs';
import { bareCanvasMemory } from './bareCanvas.mjs';
import { playFrames } from './frames.mjs';
import { lighthouseFigures } from './lighthouse.mjs';
import { firstVisitBytes, loadingFigures } from './loading.mjs';
import { referenceFrames } from './reference.mjs';

const args = testArgs();
const seconds = Number(args.seconds ?? 30);
const rows = [];
const row = (figure, value, bound, budget, unit) =>
  rows.push({ figure, value: Number.isFinite(value) ? value : null, bound, budget, unit });
const MB = 1e6;
// A figure in other units; one that was not measured stays so.
const per = (value, unit) => (value === null || value === undefined ? NaN : value / unit);
const round = (v, digits = 0) => (Number.isFinite(v) ? v.toFixed(digits) : '?');

// The renderer's resident memory in play comes with its peak, its shares and its floor: what the same
// profile holds for a bare page with nothing but a canvas of the game's size drawn every frame.
const floorOf = (play, pixelRatio, width, height) => play?.canvas && bareCanvasMemory({ chromiumPath: args.chromium,
  pixelRatio, width, height, canvasWidth: play.canvas[0], canvasHeight: play.canvas[1] });
const residentDetail = (play) => {
  const r = play?.renderer;
  return `peak ${round(r?.peakMiB)} MiB; its own ${round(r?.anonMiB)}, files ${round(r?.fileMiB)}, shared ${round(r?.sharedMiB)} MiB; ` +
    `a bare page with a canvas of ${play?.canvas?.join(' x ') ?? '?'}: ${round(play?.floor?.residentMiB)} MiB`;
};

// Each group is measured on its own, so one that fails leaves its figures missing and the rest stand.
async function measure(what, fn) {
  console.error(`web bench: ${what}...`);
  try {
    await fn();
  } catch (error) {
    console.error(`web bench: ${what} failed: ${error.message}`);
  }
}

// Served as `./run web` serves it, as a static host would: the pre-compressed copies and cache lifetimes
// are part of what a phone downloads.
const server = await serveSite(args.siteDir);
const { url } = server;
try {
  let loading = null;
  await measure('first and repeat visits', async () => { loading = await loadingFigures({ url, served: server.bytesSent, chromiumPath: args.chromium }); });
  row('Web, first visit, bytes transferred (phone, dpr 3)', per(loading?.firstVisitBytes, MB), 'atMost', 1.5, 'MB');
  // Other screens fetch the art of their own density: each within the same budget.
  for (const [width, height, pixelRatio, what] of [[360, 800, 2, 'small phone'], [412, 915, 2.625, 'large phone'],
    [820, 1180, 2, 'tablet'], [1024, 1366, 2, 'large tablet']]) {
    let bytes = null;
    await measure(`first visit at ${width} x ${height} x ${pixelRatio}`, async () => {
      bytes = await firstVisitBytes({ url, served: server.bytesSent, chromiumPath: args.chromium, width, height, pixelRatio });
    });
    row(`Web, first visit, bytes transferred (${what}, ${width} x ${height} x ${pixelRatio})`, per(bytes, MB), 'atMost', 1.5, 'MB');
  }
  for (const [name, v] of [['first', loading?.first], ['repeat', loading?.repeat]]) {
    row(`Web, ${name} visit, navigation to logo (4x CPU, fast 3G)`, per(v?.logoMs, 1000), 'atMost', name === 'first' ? 3 : 1, 's');
    // The home screen is due when the logo's 3.2 s are over or the last byte is in, whichever is later.
    const due = v && Math.max(v.logoMs + 3200, v.lastByteMs);
    row(`Web, ${name} visit, home screen past the logo's end and the last byte ` +
        `(home at ${round(per(v?.homeMs, 1000), 1)} s, last byte ${round(per(v?.lastByteMs, 1000), 1)} s)`,
        v && (v.homeMs - due) / 1000, 'atMost', 0.5, 's');
  }

  let calm = null, slow = null;
  await measure(`${seconds} s of play at dpr 3`, async () => {
    calm = await playFrames({ url, chromiumPath: args.chromium, pixelRatio: 3, seconds });
  });
  row(`Web, ${seconds} s of play at dpr 3: frames over 20 ms after the first second ` +
      `(of ${calm?.frames ?? '?'}, p95 ${round(calm?.p95, 1)} ms, longest ${round(calm?.max, 1)} ms)`,
      calm?.over20, 'atMost', 0, 'frames');
  row('Web, decoded pictures held in play (phone, 390 x 844 x 3)', per(calm?.imageBytes, MB), 'atMost', 40, 'MB');
  await measure('the floor at dpr 3: a bare page with a canvas of the game\'s', async () => { if (calm) calm.floor = await floorOf(calm, 3, 390, 844); });
  row(`Web, renderer process resident in play (phone, 390 x 844 x 3, ${residentDetail(calm)})`, calm?.rendererMiB, 'atMost', 200, 'MiB');
  // A large tablet, its canvas at the densest the canvas is drawn: its pictures and its renderer within
  // budgets of their own.
  let tablet = null;
  await measure('play on a large tablet, 1024 x 1366 x 2', async () => {
    tablet = await playFrames({ url, chromiumPath: args.chromium, pixelRatio: 2, width: 1024, height: 1366, seconds: 10 });
  });
  row('Web, decoded pictures held in play (large tablet, 1024 x 1366 x 2)', per(tablet?.imageBytes, MB), 'atMost', 64, 'MB');
  await measure('the floor on a large tablet: a bare page with a canvas of the game\'s', async () => { if (tablet) tablet.floor = await floorOf(tablet, 2, 1024, 1366); });
  row(`Web, renderer process resident in play (large tablet, 1024 x 1366 x 2, ${residentDetail(tablet)})`,
      tablet?.rendererMiB, 'atMost', 256, 'MiB');
  await measure(`${seconds} s of play at dpr 3 with 4x CPU`, async () => {
    slow = await playFrames({ url, chromiumPath: args.chromium, pixelRatio: 3, cpuRate: 4, seconds });
  });
  row(`Web, ${seconds} s of play at dpr 3 with 4x CPU (p95 ${round(slow?.p95, 1)} ms)`, slow?.fps, 'atLeast', 30, 'fps');
  // The game's own frames replayed by a bare page at the same size, in the same conditions.
  let bare = null;
  await measure('a bare page replaying the game\'s frames, dpr 3 with 4x CPU', async () => {
    bare = await referenceFrames({ url, chromiumPath: args.chromium, pixelRatio: 3, cpuRate: 4, seconds: Math.min(seconds, 15) });
  });
  const gameMs = slow?.fps ? 1000 / slow.fps : NaN;
  row(`Web, frame time at dpr 3 with 4x CPU against a bare page replaying the game's frames (game ${round(gameMs, 1)} ms, ` +
      `bare page ${round(bare?.frameMs, 1)} ms, ${round(bare?.drawImages)} drawImage a frame, ${bare?.width ?? '?'} x ${bare?.height ?? '?'} pixels)`,
      gameMs / (bare?.frameMs ?? NaN), 'atMost', 1.2, 'times');

  let lh = null;
  await measure('Lighthouse', async () => { lh = await lighthouseFigures({ url, chromiumPath: args.chromium }); });
  if (lh?.runtimeError) console.error(`web bench: Lighthouse: ${lh.runtimeError}`);
  if (lh?.failed?.length) console.error(`web bench: Lighthouse audits below 0.9: ${lh.failed.join('; ')}`);
  row('Web, Lighthouse first contentful paint (its phone, slow 4G)', per(lh?.fcpMs, 1000), 'atMost', 1.8, 's');
  row('Web, Lighthouse largest contentful paint (its phone, slow 4G)', per(lh?.lcpMs, 1000), 'atMost', 1.8, 's');
  row('Web, Lighthouse cumulative layout shift', per(lh?.cls, 1), 'atMost', 0, '');
  row('Web, Lighthouse performance score', per(lh?.performance, 0.01), 'atLeast', 90, 'points');
  row('Web, Lighthouse accessibility score', per(lh?.accessibility, 0.01), 'atLeast', 90, 'points');
  row('Web, Lighthouse total byte weight', per(lh?.byteWeight, MB), 'atMost', 1.5, 'MB');
  row('Web, Lighthouse best-practices score', per(lh?.bestPractices, 0.01), 'atLeast', 90, 'points');
} finally {
  await server.close();
}
fs.writeFileSync(args.out, JSON.stringify(rows, null, 2) + '\n');
for (const r of rows) console.error(`web bench: ${r.figure}: ${r.value === null ? 'not measured' : r.value.toFixed(2)} ${r.unit}`);
