// A bare page of our own that replays the game's own frames, for a yardstick of the game's frame
// time: the calls of a stretch of play are recorded on the phone profile (every call and property set
// on the game canvas's context, the copy of its ground layer among them, so they are the game's draws
// as it makes them), their pictures copied as the game holds them (ImageBitmaps, and a canvas for the
// ground layer), and a page with nothing but a canvas of the same size makes the same calls again
// frame after frame while its frames are timed, as the game's are.
import { launchPhone } from '../../tests/web/lib/browser.mjs';
import { gamePage } from '../../tests/web/lib/game.mjs';

// Records the canvas calls on the game's canvas while window.snakeRecording is an array.
const callRecorder = () => {
  const proto = CanvasRenderingContext2D.prototype;
  const sources = new Map();  // picture (ImageBitmap, canvas) -> index
  window.snakeRecordedSources = [];
  const arg = (a) => {
    if (a && typeof a === 'object' && 'width' in a && !(a instanceof Path2D)) {
      if (!sources.has(a)) { sources.set(a, sources.size); window.snakeRecordedSources.push(a); }
      return { source: sources.get(a) };
    }
    return a;
  };
  const recording = (ctx) => window.snakeRecording && ctx.canvas && ctx.canvas.id === 'screen';
  for (const name of Object.getOwnPropertyNames(proto)) {
    const d = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof d.value === 'function' && !/^(get|is|measure|create)/.test(name)) {
      proto[name] = function(...args) {
        if (recording(this)) window.snakeRecording.push([name, args.map(arg)]);
        return d.value.apply(this, args);
      };
    } else if (d.set) {
      Object.defineProperty(proto, name, { ...d, set(v) {
        if (recording(this)) window.snakeRecording.push(['=' + name, [v]]);
        d.set.call(this, v);
      } });
    }
  }
};

// The frames of a stretch of play: { width, height, cssWidth, cssHeight, frames: [[call]], pictures: [data URL] }.
async function recordPlay(page, frameCount) {
  return page.evaluate(async (count) => {
    const frames = [];
    await new Promise((resolve) => {
      const tick = () => {
        if (window.snakeRecording) frames.push(window.snakeRecording);
        if (frames.length >= count) { window.snakeRecording = null; resolve(); return; }
        window.snakeRecording = [];
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    // The first frame began before the recording did.
    frames.shift();
    const pictures = window.snakeRecordedSources.map((s) => {
      const c = document.createElement('canvas');
      c.width = s.width;
      c.height = s.height;
      c.getContext('2d').drawImage(s, 0, 0);
      return { url: c.toDataURL(), bitmap: typeof ImageBitmap === 'function' && s instanceof ImageBitmap };
    });
    const screen = document.getElementById('screen');
    const rect = screen.getBoundingClientRect();
    return { width: screen.width, height: screen.height, cssWidth: rect.width, cssHeight: rect.height, frames, pictures };
  }, frameCount + 1);
}

// The bare page: makes the recorded frames again and again for `seconds`; returns its frame intervals.
async function replay(page, recorded, seconds) {
  await page.setContent('<!doctype html><html><body style="margin:0;background:#000"><canvas id="bare"></canvas></body></html>');
  return page.evaluate(async ({ rec, seconds }) => {
    const pictures = await Promise.all(rec.pictures.map(async ({ url, bitmap: asBitmap }) => {
      const bitmap = await createImageBitmap(await (await fetch(url)).blob());
      if (asBitmap) return bitmap;
      const c = document.createElement('canvas');
      c.width = bitmap.width;
      c.height = bitmap.height;
      c.getContext('2d').drawImage(bitmap, 0, 0);
      return c;
    }));
    const canvas = document.getElementById('bare');
    canvas.width = rec.width;
    canvas.height = rec.height;
    canvas.style.width = rec.cssWidth + 'px';
    canvas.style.height = rec.cssHeight + 'px';
    const ctx = canvas.getContext('2d', { alpha: false });
    const frames = rec.frames.map((calls) => calls.map(([name, args]) => [name,
      args.map((a) => (a && typeof a === 'object' && 'source' in a ? pictures[a.source] : a))]));
    const times = [];
    let last = null, n = 0;
    const end = performance.now() + seconds * 1000;
    await new Promise((resolve) => {
      const tick = (now) => {
        if (last !== null) times.push(now - last);
        last = now;
        for (const [name, args] of frames[n++ % frames.length]) {
          if (name[0] === '=') ctx[name.slice(1)] = args[0]; else ctx[name](...args);
        }
        if (now > end) resolve(); else requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    return times;
  }, { rec: recorded, seconds });
}

const mean = (values) => values.reduce((a, b) => a + b, 0) / Math.max(1, values.length);

// The bare page's mean frame time (ms, the first second left out) and its draw calls per frame.
export async function referenceFrames({ url, chromiumPath, pixelRatio = 3, cpuRate = 4, seconds = 10 }) {
  const phone = await launchPhone({ chromiumPath, pixelRatio });
  const { page, context } = phone;
  try {
    await page.addInitScript(callRecorder);
    await page.goto(url);
    await gamePage(page).startGame();
    await page.waitForTimeout(2000);
    const recorded = await recordPlay(page, 120);
    const drawImages = mean(recorded.frames.map((calls) => calls.filter(([name]) => name === 'drawImage').length));
    // A page of its own, without the recorder, and the game's page closed.
    const bare = await context.newPage();
    await page.close();
    const cdp = await context.newCDPSession(bare);
    if (cpuRate !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuRate });
    const times = await replay(bare, recorded, seconds);
    let skipped = 0, at = 0;
    while (skipped < times.length && at < 1000) at += times[skipped++];
    return { frameMs: mean(times.slice(skipped)), drawImages, width: recorded.width, height: recorded.height };
  } finally {
    await phone.close();
  }
}
