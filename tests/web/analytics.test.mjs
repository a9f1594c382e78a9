// The browser build's analytics sender against the loopback collector (tests/analytics/collector.py),
// in headless Chromium: a first visit cannot reach the collector (503) and keeps its events in
// IndexedDB; at the next visit the collector holds its batches while the frames are timed; once it answers,
// every event of both visits arrives once, signed and gzip-compressed, and no key shows on the console.
//
//   node analytics.test.mjs --dir BUILD_WEB [--chromium /usr/bin/chromium] [--shots DIR]
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { testArgs } from './lib/args.mjs';
import { serve } from './lib/serve.mjs';
import { launchPhone } from './lib/browser.mjs';

const args = testArgs();
const gameKey = '5c6bcb5402204249437fb5a7a80a4959';
const secret = '16813a12f718bc5c620f56944e1abc3ea13ccbac';
const step = (what) => console.log(`web analytics test: ${what}`);

// The collector on a free port of 127.0.0.1; resolves once it says which.
function startCollector() {
  const script = fileURLToPath(new URL('../analytics/collector.py', import.meta.url));
  const child = spawn('python3', [script, '--key', gameKey, '--secret', secret], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    child.on('error', reject);
    readline.createInterface({ input: child.stdout }).once('line', (line) => {
      const port = Number(line.split(' ')[1]);
      resolve({ child, endpoint: `http://127.0.0.1:${port}` });
    });
  });
}

const collector = await startCollector();
const control = (settings) => fetch(`${collector.endpoint}/control`, { method: 'POST', body: JSON.stringify(settings) });
const stats = async () => (await fetch(`${collector.endpoint}/stats`)).json();
async function until(what, test, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const s = await stats();
    if (test(s)) return s;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}: ${JSON.stringify(await stats()).slice(0, 1500)}`);
}
const withoutTimes = (events) => events.map(({ client_ts, ...rest }) => JSON.stringify(rest, Object.keys(rest).sort())).sort();

const { server, url } = await serve(args.siteDir);
const { context, page, problems, close } = await launchPhone({ chromiumPath: args.chromium });
const consoleLines = [];
page.on('console', (message) => consoleLines.push(message.text()));
try {
  // The site's settings, as its operator would publish them.
  const settings = {
    'analytics.gameKey': gameKey, 'analytics.secret': secret, 'analytics.endpoint': collector.endpoint,
    'analytics.intervalMs': '200', 'analytics.retryMs': '100', 'analytics.retryMaxMs': '400', 'analytics.timeoutMs': '4000',
  };
  // The browser context's route sees the service worker's fetch of the settings too.
  await context.route(`${url}settings.json`, (route) => route.fulfill({ contentType: 'application/json', body: JSON.stringify(settings) }));
  const dumpEvents = () => page.evaluate(() => (window.snakeState && window.snakeState() ? window.snakeState().analytics : null));
  async function visitEvents() {
    for (let i = 0; i < 100; ++i) {
      const events = await dumpEvents();
      if (events && events.length > 0) return events;
      await page.waitForTimeout(100);
    }
    throw new Error('the game logged no analytics event');
  }

  step('a first visit while the collector answers 503');
  await control({ mode: '503' });
  await page.goto(url);
  const first = await visitEvents();
  await until('two init attempts, the second after a back-off', (s) => s.init >= 2);
  assert.equal((await stats()).accepted.length, 0);

  step('the next visit while the collector holds every batch');
  await page.goto('about:blank');  // the first visit is over: what the collector counts next is the second's
  await control({ mode: 'hang' });
  const before = (await stats()).init;
  await page.goto(url);
  const second = await visitEvents();
  await until('a batch held by the collector', (s) => s.init > before && s.requests.some((r) => r.mode === 'hang'));
  // Frame gaps over two seconds while the request hangs.
  const frames = await page.evaluate(() => new Promise((resolve) => {
    const gaps = [];
    let last = performance.now();
    const frame = (now) => {
      gaps.push(now - last);
      last = now;
      if (gaps.length < 120) requestAnimationFrame(frame);
      else resolve({ longest: Math.max(...gaps.slice(1)), mean: gaps.slice(1).reduce((a, b) => a + b, 0) / (gaps.length - 1) });
    };
    requestAnimationFrame(frame);
  }));
  step(`frames while the collector hangs: longest ${frames.longest.toFixed(1)} ms, mean ${frames.mean.toFixed(1)} ms`);
  assert.ok(frames.longest < 100, `no frame waits on the collector (longest ${frames.longest} ms)`);

  step('the collector answers again');
  await control({ mode: 'ok' });
  const expected = withoutTimes([...first, ...(await dumpEvents())]);
  const done = await until('both visits delivered', (s) => s.accepted.length >= expected.length);
  assert.deepEqual(done.faults, [], 'signatures match the raw bodies; no key in a body');
  assert.deepEqual(withoutTimes(done.accepted), expected, 'every event of both visits, each once');
  assert.ok(done.requests.every((r) => r.gzip), 'every batch gzip-compressed');
  assert.ok(second.length > 0);
  await page.waitForTimeout(500);
  assert.equal((await stats()).accepted.length, expected.length, 'nothing sent twice');

  assert.ok(consoleLines.some((line) => line.includes('snake: analytics:') && line.includes('503')), 'the 503 is told');
  for (const line of consoleLines) {
    assert.ok(!line.includes(secret) && !line.includes(gameKey.slice(0, 16)), `no key on the console: ${line}`);
  }
  // The browser reports each refused or failed request itself; those are the collector's answers, not faults.
  const real = problems.filter((p) => !p.includes('Failed to load resource') && !p.includes('net::ERR_'));
  assert.deepEqual(real, [], 'no console error or uncaught exception');
  step('passed');
} catch (error) {
  console.log(`the page's console:\n${consoleLines.join('\n')}`);
  throw error;
} finally {
  await close();
  server.close();
  collector.child.kill();
}
