// engines: chromium firefox webkit
// A first visit asks the host for each file once: the page, the program, the logo (which the page
// shows and the game draws) and the rest of the bundle, counted at the host. The browser runs on a
// profile of its own as a player's does (keptProfile.mjs): a driven WebKit keeps no HTTP cache for
// its service worker, and so fetches every file twice.
//
//   node requests.test.mjs --dir SITE_DIR [--engine chromium] [--shots DIR]
import assert from 'node:assert/strict';
import { browserTest } from './lib/runner.mjs';
import { sleep } from './lib/wait.mjs';

// Runs in the page: reports, every 200 ms, whether the game is on its home screen and the worker in charge.
function drive(reportUrl) {
  setInterval(() => {
    const s = window.snakeState && window.snakeState();
    fetch(reportUrl, { method: 'POST', mode: 'no-cors', body: JSON.stringify({ what: 'state',
      home: s?.scene === 'Home' && !!s.home?.consentBoard?.isCompleted, controlled: !!navigator.serviceWorker.controller }) });
  }, 200);
}

await browserTest(async (t) => {
  const { engine, step } = t;
  const { reports, server, browser } = await t.selfDriven(drive);
  step(`${engine}: a first visit, to the home screen and the worker in charge`);
  await browser.start(server.url);
  await reports.next('state', 30000, (s) => s.home && s.controlled);
  await sleep(1000);  // the worker's own requests settled
  const counts = {};
  for (const r of server.responses) {
    // What the host sends whole (a revalidation answered 304 sends nothing again); the worker and the
    // settings are asked for at every start by design.
    if (r.status === 200 && r.path !== '/sw.js' && r.path !== '/settings.json') counts[r.path] = (counts[r.path] ?? 0) + 1;
  }
  const twice = Object.entries(counts).filter(([, n]) => n > 1);
  step(`${Object.keys(counts).length} files, ${server.responses.length} requests; more than once: ${JSON.stringify(twice)}`);
  assert.deepEqual(twice, [], 'each file asked for once');
});
