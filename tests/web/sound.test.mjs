// The browser's master bus, the page's own: sounds heaped on one another stay under -1 dB of full
// scale, and a sound heard alone keeps its level. Rendered offline through the bus the game plays
// through (an OfflineAudioContext: exact, and faster than real time).
//
//   node sound.test.mjs --dir SITE_DIR [--chromium /usr/bin/chromium] [--shots DIR]
import assert from 'node:assert/strict';
import { browserTest } from './lib/runner.mjs';

await browserTest(async (t) => {
  const { url } = await t.serve();
  const { page, problems } = await t.phone();
  await page.goto(url);
  await page.waitForFunction(() => typeof window.Module?.masterBus === 'function', null, { timeout: 30000 });
  // `copies` bursts of a 97 Hz tone peaking at `peak`, all starting together; the peak and the loudest
  // 100 ms (RMS, dB) of what comes out.
  const mix = (copies, peak) => page.evaluate(async ([copies, peak]) => {
    const rate = 44100;
    const context = new OfflineAudioContext(2, rate, rate);
    const input = Module.masterBus(context, context.destination);
    const burst = context.createBuffer(1, Math.round(0.3 * rate), rate);
    const data = burst.getChannelData(0);
    for (let i = 0; i < data.length; ++i) data[i] = peak * Math.sin(2 * Math.PI * 97 * i / rate);
    for (let i = 0; i < copies; ++i) {
      const source = context.createBufferSource();
      source.buffer = burst;
      source.connect(input);
      source.start(0.05);
    }
    const out = (await context.startRendering()).getChannelData(0);
    let top = 0, loudest = 0, sum = 0;
    const window = Math.round(0.1 * rate);
    for (let i = 0; i < out.length; ++i) {
      top = Math.max(top, Math.abs(out[i]));
      sum += out[i] * out[i];
      if (i >= window) sum -= out[i - window] * out[i - window];
      loudest = Math.max(loudest, sum);
    }
    return { peakDb: 20 * Math.log10(top), loudnessDb: 10 * Math.log10(loudest / window) };
  }, [copies, peak]);

  const alone = await mix(1, 0.7);
  const expected = 20 * Math.log10(0.7 / Math.SQRT2);
  assert.ok(Math.abs(alone.loudnessDb - expected) < 0.2, `a sound alone keeps its level: ${JSON.stringify(alone)}, expected ${expected}`);
  const stack = await mix(9, 0.85);
  assert.ok(stack.peakDb <= -1, `nine loud copies at once stay under -1 dBFS: ${JSON.stringify(stack)}`);
  assert.ok(stack.peakDb > -4, `and are limited, not silenced: ${JSON.stringify(stack)}`);
  assert.deepEqual(problems, []);
  t.step(`alone ${alone.loudnessDb.toFixed(2)} dB (expected ${expected.toFixed(2)}), nine at once peak ${stack.peakDb.toFixed(2)} dBFS`);
});
