// Where the renderer's memory goes in play, for one profile: its resident memory read from the OS and
// split into its own pages, files and shared memory; Chromium's own account of it (memory-infra: the
// canvases, the heaps, shared memory); the game's decoded pictures, its wasm memory and JS heap; and the
// floor, a bare page with a canvas of the game's size. A part can be turned off to see its share.
//
//   node memoryShares.mjs --dir SITE_DIR [--width 390] [--height 844] [--dpr 3] [--seconds 8]
//                         [--without audio|groundLayer] [--chromium /usr/bin/chromium]
import { testArgs } from '../../tests/web/lib/args.mjs';
import { launchPhone } from '../../tests/web/lib/browser.mjs';
import { gamePage } from '../../tests/web/lib/game.mjs';
import { serveSite } from '../../tests/web/lib/siteServer.mjs';
import { within } from '../../tests/web/lib/wait.mjs';
import { bareCanvasMemory } from './bareCanvas.mjs';
import { rendererMemory } from './processMemory.mjs';

const MiB = 1024 * 1024;
const args = testArgs();
const width = Number(args.width ?? 390), height = Number(args.height ?? 844), pixelRatio = Number(args.dpr ?? 3);
const seconds = Number(args.seconds ?? 8);

// Parts of the game turned off before it starts, by name.
const without = {
  audio: () => {
    for (const name of ['AudioContext', 'webkitAudioContext', 'OfflineAudioContext', 'webkitOfflineAudioContext']) {
      Object.defineProperty(window, name, { value: undefined, configurable: true });
    }
  },
  groundLayer: () => {
    const off = setInterval(() => {
      if (window.Module?.groundLayer) { window.Module.groundLayer(false); clearInterval(off); }
    }, 20);
  },
};

// The allocators Chromium reports for the process `pid` (memory-infra, a detailed dump), in MiB by name.
async function allocatorsOf(cdp, pid) {
  const events = [];
  cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { transferMode: 'ReportEvents',
    traceConfig: { includedCategories: ['disabled-by-default-memory-infra'], memoryDumpConfig: { triggers: [] } } });
  await cdp.send('Tracing.requestMemoryDump', { levelOfDetail: 'detailed' });
  await cdp.send('Tracing.end');
  await within('the memory dump', complete, 30000);
  const dump = events.find((e) => e.ph === 'v' && e.pid === pid && e.args?.dumps?.allocators);
  const sizes = {};
  for (const [name, allocator] of Object.entries(dump?.args.dumps.allocators ?? {})) {
    if (allocator.attrs?.size) sizes[name] = parseInt(allocator.attrs.size.value, 16) / MiB;
  }
  return sizes;
}

// The wasm memory's size and how much of it holds anything (4 KiB pages not all zero), in MiB.
const wasmMemory = () => {
  if (typeof HEAP8 === 'undefined') return null;
  const words = new Int32Array(HEAP8.buffer);
  let used = 0;
  for (let page = 0; page < words.length; page += 1024) {
    for (let i = page; i < page + 1024; ++i) if (words[i]) { ++used; break; }
  }
  return { size: HEAP8.buffer.byteLength / 2 ** 20, used: used * 4096 / 2 ** 20 };
};

const show = (label, value) => console.log(`${label.padEnd(58)} ${Number.isFinite(value) ? value.toFixed(1) : '?'} MiB`);

const server = await serveSite(args.siteDir);
const phone = await launchPhone({ chromiumPath: args.chromium, pixelRatio, width, height });
try {
  const { page, context } = phone;
  for (const part of (args.without ?? '').split(',').filter(Boolean)) {
    if (!without[part]) throw new Error(`no part "${part}" to turn off (${Object.keys(without).join(', ')})`);
    await page.addInitScript(without[part]);
  }
  await page.goto(server.url);
  await gamePage(page).startGame();
  // A turn every 1.5 s, as the bench plays.
  const keys = ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown'];
  for (let i = 0; i < Math.ceil(seconds / 1.5); ++i) {
    await page.keyboard.press(keys[i % 4]);
    await page.waitForTimeout(1500);
  }
  const renderer = rendererMemory(phone.profile);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const game = await page.evaluate(`(() => ({ pictures: window.snakeImageBytes ? window.snakeImageBytes() : null,
    canvas: [document.getElementById('screen').width, document.getElementById('screen').height],
    wasm: (${wasmMemory})() }))()`);
  const sizes = await allocatorsOf(cdp, renderer.pid);
  console.log(`${width} x ${height} x ${pixelRatio}, canvas ${game.canvas.join(' x ')}, ${seconds} s of play` +
    `${args.without ? `, without ${args.without}` : ''}:`);
  show('renderer resident (peak ' + renderer.peakMiB.toFixed(0) + ' MiB)', renderer.residentMiB);
  show('  its own pages (heaps, pictures, canvases)', renderer.anonMiB);
  show('  files (the browser\'s program and libraries, fonts)', renderer.fileMiB);
  show('  shared memory (canvas frames on their way to the screen)', renderer.sharedMiB);
  console.log('Chromium\'s account (memory-infra):');
  for (const name of ['canvas', 'shared_memory', 'malloc', 'partition_alloc', 'v8', 'blink_gc', 'discardable', 'cc',
    'skia', 'font_caches', 'web_cache']) {
    if (sizes[name] !== undefined) show(`  ${name}`, sizes[name]);
  }
  console.log('The game\'s account:');
  show('  decoded pictures, with their copies and the ground layer', game.pictures / MiB);
  show(`  wasm memory in use (of ${game.wasm?.size.toFixed(0)} MiB)`, game.wasm?.used);
  show(`  JS heap used (of ${(metrics.JSHeapTotalSize / MiB).toFixed(1)} MiB)`, metrics.JSHeapUsedSize / MiB);
  const floor = await bareCanvasMemory({ chromiumPath: args.chromium, pixelRatio, width, height,
    canvasWidth: game.canvas[0], canvasHeight: game.canvas[1] });
  show('floor: a bare page with a canvas of that size', floor?.residentMiB);
  show('  of which shared memory', floor?.sharedMiB);
} finally {
  await phone.close();
  await server.close();
}
