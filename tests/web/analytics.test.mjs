// The browser build's analytics sender against the loopback collector (tests/analytics/collector.py),
// in headless Chromium: a first visit cannot reach the collector (503) and keeps its events in
// IndexedDB; at the next visit the collector holds its batches while the frames are timed; once it answers,
// every event of both visits arrives once, signed and gzip-compressed, and no key shows on the console;
// the collector's clock is more than a day off then, so the times stay the page's own. The page, an
// iPhone's Safari by its user agent, then goes to the background three times: each time its session
// ends with its length, which leaves out the time away; back after the session time-out it opens a new
// session, back sooner it goes on with the same one. A third visit, its collector's clock an hour ahead,
// sends its events in that time, and 2.4 MB of them in bodies each within the collector's 1 MiB.
//
//   node analytics.test.mjs --dir BUILD_WEB [--chromium /usr/bin/chromium] [--shots DIR]
import assert from 'node:assert/strict';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { child } from './lib/engines.mjs';
import { browserTest } from './lib/runner.mjs';
import { waitUntil, within } from './lib/wait.mjs';

const gameKey = '5c6bcb5402204249437fb5a7a80a4959';
const secret = '16813a12f718bc5c620f56944e1abc3ea13ccbac';

// The collector on a free port of 127.0.0.1, stopped at the test's end; resolves to { endpoint } once
// it says which port.
async function startCollector(t) {
  const script = fileURLToPath(new URL('../analytics/collector.py', import.meta.url));
  const collector = child('python3', [script, '--key', gameKey, '--secret', secret]);
  t.defer(collector.stop);
  t.onFailure(() => console.error(`the collector's last messages:\n${collector.log()}`));
  const line = await within('the collector to say its port', Promise.race([
    new Promise((resolve) => readline.createInterface({ input: collector.proc.stdout }).once('line', resolve)),
    collector.exited.then(() => { throw new Error(`the collector ended: ${collector.log()}`); })]), 10000);
  return { endpoint: `http://127.0.0.1:${Number(line.split(' ')[1])}` };
}

const withoutTimes = (events) => events.map(({ client_ts, ...rest }) => JSON.stringify(rest, Object.keys(rest).sort())).sort();
const withTimes = (events) => events.map((e) => JSON.stringify(e, Object.keys(e).sort())).sort();
const day = 24 * 60 * 60;
const iPhone = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_4_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
  'Version/17.4 Mobile/15E148 Safari/604.1';

await browserTest(async (t) => {
  const { step } = t;
  const collector = await startCollector(t);
  const control = (settings) => fetch(`${collector.endpoint}/control`, { method: 'POST', body: JSON.stringify(settings) });
  const stats = async () => (await fetch(`${collector.endpoint}/stats`)).json();
  // The collector's stats once `test` holds of them.
  const until = (what, test, timeoutMs = 20000) => waitUntil(what, stats, { timeoutMs, pollMs: 100, test,
    show: (s) => JSON.stringify(s)?.slice(0, 1500) });

  const { url } = await t.serve();
  const { context, page, problems } = await t.phone({ options: { userAgent: iPhone } });
  const consoleLines = [];
  page.on('console', (message) => consoleLines.push(message.text()));
  t.onFailure(() => console.log(`the page's console:\n${consoleLines.join('\n')}`));
  // The site's settings, as its operator would publish them. The request time-out outlasts every step:
  // a request the page gave up on while a loaded machine's collector was still taking it would be
  // taken and sent again, and "each once" below could not be told from that.
  const settings = {
    'analytics.gameKey': gameKey, 'analytics.secret': secret, 'analytics.endpoint': collector.endpoint,
    'analytics.intervalMs': '200', 'analytics.retryMs': '1000', 'analytics.retryMaxMs': '1000', 'analytics.timeoutMs': '60000',
    'analytics.sessionTimeoutMs': '3000',
  };
  // The browser context's route sees the service worker's fetch of the settings too.
  await context.route(`${url}settings.json`, (route) => route.fulfill({ contentType: 'application/json', body: JSON.stringify(settings) }));
  const dumpEvents = () => page.evaluate(() => (window.snakeState && window.snakeState() ? window.snakeState().analytics : null));
  const visitEvents = () => waitUntil('an analytics event logged by the game', dumpEvents,
    { timeoutMs: 10000, pollMs: 100, test: (events) => events?.length > 0 });

  // The page going to the background and coming back, as a phone's browser tells it; resolves to the
  // page's time of it.
  const setVisible = (visible) => page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (v ? 'visible' : 'hidden') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => !v });
    document.dispatchEvent(new Event('visibilitychange'));
    return performance.now();
  }, visible);

  step('a first visit while the collector answers 503');
  await control({ mode: '503' });
  await page.goto(url);
  await visitEvents();
  await until('two init attempts, the second after a back-off', (s) => s.init >= 2);
  assert.equal((await stats()).accepted.length, 0);
  // Sent to the background before it closes: its session's end is kept with the rest.
  await setVisible(false);
  await page.waitForTimeout(300);
  const first = await dumpEvents();
  assert.equal(first.at(-1).category, 'session_end');

  step('the next visit while the collector holds every batch, its clock more than a day ahead');
  await page.goto('about:blank');  // the first visit is over: what the collector counts next is the second's
  await control({ mode: 'hang', serverOffset: day + 3600 });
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
  const sent = [...first, ...(await dumpEvents())];
  const expected = withoutTimes(sent);
  const done = await until('both visits delivered', (s) => s.accepted.length >= expected.length);
  assert.deepEqual(done.faults, [], 'signatures match the raw bodies; no key in a body');
  assert.deepEqual(withoutTimes(done.accepted), expected, 'every event of both visits, each once');
  assert.deepEqual(withTimes(done.accepted), withTimes(sent), 'a clock more than a day off is not believed: the times are the page\'s own');
  const told = consoleLines.map((line) => Number(line.match(/the collector's clock is (-?[0-9]+) s off/)?.[1])).find(Boolean);
  assert.ok(Math.abs(told - (day + 3600)) <= 1, `and that is told (${told} s)`);
  assert.ok(done.requests.every((r) => r.gzip), 'every batch gzip-compressed');
  assert.equal(second[0].category, 'user');
  assert.equal(second[0].session_num, first[0].session_num + 1, 'the second visit is the next session');
  await page.waitForTimeout(500);
  assert.equal((await stats()).accepted.length, expected.length, 'nothing sent twice');
  const described = done.accepted[0];
  assert.deepEqual([described.platform, described.os_version, described.device, described.manufacturer],
    ['ios', 'ios 17.4.1', 'iPhone', 'apple'], 'the system as the user agent tells it');

  step('the page goes to the background, comes back after the session time-out, goes again, and comes back sooner');
  const taken = expected.length;
  const session = second[0].session_num;
  await setVisible(false);
  await page.waitForTimeout(3500);
  const shown = await setVisible(true);
  await page.waitForTimeout(1200);
  const hidden = await setVisible(false);
  await page.waitForTimeout(1500);  // half the session time-out: the same session goes on
  const back = await setVisible(true);
  await page.waitForTimeout(1000);
  const gone = await setVisible(false);
  const ended = await until('three session ends', (s) => s.accepted.slice(taken).filter((e) => e.category === 'session_end').length >= 3);
  const later = ended.accepted.slice(taken).map((e) => `${e.category} ${e.session_num}`);
  assert.deepEqual(later, [`session_end ${session}`, `user ${session + 1}`, `session_end ${session + 1}`, `session_end ${session + 1}`]);
  const [end1, user2, end2, end3] = ended.accepted.slice(taken);
  assert.ok(end1.length >= 1, `the visible second visit lasted seconds (${end1.length})`);
  assert.ok(end2.length >= 1 && end2.length <= 3, `the new session lasted the 1.2 s it was shown (${end2.length})`);
  assert.equal(end1.session_id, second[0].session_id);
  assert.notEqual(user2.session_id, end1.session_id);
  assert.equal(end2.session_id, user2.session_id);
  assert.equal(end3.session_id, user2.session_id, 'back within the time-out, the same session');
  // Whole seconds shown, never the 1.5 s away (a frame's lag either way allowed).
  const playedMs = (hidden - shown) + (gone - back);
  assert.ok(end3.length * 1000 <= playedMs + 150 && end3.length * 1000 > playedMs - 1150,
    `the session's length is its ${Math.round(playedMs)} ms on screen, without the ${Math.round(back - hidden)} ms away (${end3.length} s)`);
  assert.deepEqual(ended.faults, [], 'session lengths and the system fields within the value rules');

  step('a third visit, the collector\'s clock an hour ahead: 2.4 MB of events that compress little');
  await control({ serverOffset: 3600, largestBody: 1 << 20 });
  const requestsBefore = ended.requests.length;
  await page.reload();
  const third = await visitEvents();
  // Straight into the visit's queue, after its first event: events of this visit, sent in the server's time.
  const big = await page.evaluate(async (base) => {
    const name = (await indexedDB.databases()).map((d) => d.name).find((n) => n.endsWith('-analytics'));
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open(name);
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    let seed = 7;  // xorshift: text that gzip cannot shrink much
    const random = () => {
      seed ^= seed << 13; seed ^= seed >>> 17; seed ^= seed << 5;
      return (seed >>> 0) / 4294967296;
    };
    const events = [];
    for (let i = 0; i < 300; ++i) {
      let text = '';
      for (let j = 0; j < 8000; ++j) text += String.fromCharCode(0x21 + Math.floor(random() * 94));
      events.push({ ...base, category: 'error', severity: 'debug', message: text, event_id: `big:${i}` });
    }
    const tx = db.transaction('queue', 'readwrite');
    for (const event of events) tx.objectStore('queue').add(JSON.stringify(event));
    await new Promise((resolve, reject) => { tx.oncomplete = resolve; tx.onerror = () => reject(tx.error); });
    return events;
  }, third[0]);
  const isBig = (e) => e.event_id?.startsWith('big:');
  const arrived = await until('the large events delivered', (s) => s.accepted.filter(isBig).length >= big.length || s.oversized.length > 0, 30000);
  assert.deepEqual(arrived.oversized, [], 'no body over the collector\'s 1 MiB');
  const bigRequests = arrived.requests.slice(requestsBefore).filter((r) => r.bytes > 100000);
  assert.ok(bigRequests.length >= 2 && bigRequests.every((r) => r.sentBytes <= 1 << 20),
    `split into bodies within 1 MiB: ${bigRequests.map((r) => r.sentBytes).join(', ')}`);
  const bigArrived = arrived.accepted.filter(isBig);
  assert.deepEqual(withoutTimes(bigArrived), withoutTimes(big), 'each once');
  // The offset is measured in whole seconds on both sides of a request that may cross a second.
  const late = bigArrived.filter((e) => Math.abs(e.client_ts - big[Number(e.event_id.slice(4))].client_ts - 3600) > 1);
  assert.deepEqual(late.map((e) => e.event_id), [], 'in the server\'s time, an hour ahead');

  assert.ok(consoleLines.some((line) => line.includes('snake: analytics:') && line.includes('503')), 'the 503 is told');
  for (const line of consoleLines) {
    assert.ok(!line.includes(secret) && !line.includes(gameKey.slice(0, 16)), `no key on the console: ${line}`);
  }
  // The browser reports each refused or failed request itself; those are the collector's answers, not faults.
  const real = problems.filter((p) => !p.includes('Failed to load resource') && !p.includes('net::ERR_'));
  assert.deepEqual(real, [], 'no console error or uncaught exception');
});
