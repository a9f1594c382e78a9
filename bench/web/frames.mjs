// Frame times of the browser build in play: the page's animation frames timed by a counter in the
// page, over a game steered by the keyboard, on the phone profile (390 x 844 CSS pixels, touch,
// software rendering), optionally with the CPU slowed down through DevTools.
import { launchPhone } from '../../tests/web/lib/browser.mjs';
import { gamePage } from '../../tests/web/lib/game.mjs';
import { rendererMemory } from './processMemory.mjs';

// Records the time between animation frames from the first frame of the page on.
const frameCounter = () => {
  window.snakeFrameTimes = [];
  let last = null;
  const tick = (now) => {
    if (last !== null) window.snakeFrameTimes.push(now - last);
    last = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  // The game's own share of each frame: the engine's frame and its drawing, timed around the main loop.
  window.snakeWorkTimes = [];
  let began = 0;
  window.Module = {
    preMainLoop: () => { began = performance.now(); },
    postMainLoop: () => { window.snakeWorkTimes.push(performance.now() - began); },
  };
};

const sorted = (values) => [...values].sort((a, b) => a - b);
const percentile = (values, p) => {
  const s = sorted(values);
  return s.length ? s[Math.min(s.length - 1, Math.floor(p * s.length))] : NaN;
};

// Plays one game for `seconds` and returns the frame figures of that play, the first second left out,
// the bytes of decoded pictures the page then holds, its renderer process's resident memory (with its
// shares, residentShares) and the size of the game's canvas in pixels.
export async function playFrames({ url, chromiumPath, pixelRatio = 3, width = 390, height = 844, cpuRate = 1, seconds = 30 }) {
  const phone = await launchPhone({ chromiumPath, pixelRatio, width, height });
  const { page, context } = phone;
  try {
    await page.addInitScript(frameCounter);
    await page.goto(url);
    await gamePage(page).startGame();
    const cdp = await context.newCDPSession(page);
    if (cpuRate !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuRate });
    const [start, workStart] = await page.evaluate(() => [window.snakeFrameTimes.length, window.snakeWorkTimes.length]);
    const keys = ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown'];
    const end = Date.now() + seconds * 1000;
    for (let i = 0; Date.now() < end; ++i) {
      // A turn every 1.5 s keeps the snake on the field and the creatures coming.
      const key = keys[i % 4];
      await page.keyboard.down(key);
      await page.waitForTimeout(100);
      await page.keyboard.up(key);
      await page.waitForTimeout(1400);
    }
    const [times, work] = await page.evaluate(([a, b]) => [window.snakeFrameTimes.slice(a), window.snakeWorkTimes.slice(b)], [start, workStart]);
    if (cpuRate !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const imageBytes = await page.evaluate(() => (window.snakeImageBytes ? window.snakeImageBytes() : null));
    const renderer = rendererMemory(phone.profile);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('screen');
      return c ? [c.width, c.height] : null;
    });
    // The first second of the measured play is left out: the dense pictures may still be decoding.
    let skipped = 0, at = 0;
    while (skipped < times.length && at < 1000) at += times[skipped++];
    const play = times.slice(skipped);
    const total = play.reduce((a, b) => a + b, 0);
    return {
      frames: play.length,
      over20: play.filter((t) => t > 20).length,
      p95: percentile(play, 0.95),
      max: play.length ? Math.max(...play) : NaN,
      fps: play.length ? (play.length * 1000) / total : 0,
      workMedian: percentile(work.slice(skipped), 0.5),
      workP95: percentile(work.slice(skipped), 0.95),
      imageBytes,
      rendererMiB: renderer?.residentMiB ?? NaN,
      renderer,
      canvas,
    };
  } finally {
    await phone.close();
  }
}
