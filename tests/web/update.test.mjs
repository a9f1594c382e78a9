// engines: chromium firefox webkit
// A new build reaches a player who closes the browser rather than the game's page: the browser, on a
// profile kept across starts, is killed with the game open, a new build is published, and at the next
// start that finds the new worker waiting (the second start at the latest) the game runs the new
// build, its answer kept; from then on only the new build's cache is kept, at that start and the next.
//
//   node update.test.mjs --dir SITE_DIR [--engine chromium] [--shots DIR]
import assert from 'node:assert/strict';
import { publishNextBuild, siteIndex } from './lib/publish.mjs';
import { browserTest } from './lib/runner.mjs';
import { sleep } from './lib/wait.mjs';

// Runs in the page: answers the consent question and reports, every 200 ms, the build, the service
// worker's state and the site's caches.
function drive(reportUrl) {
  const report = (data) => fetch(reportUrl, { method: 'POST', mode: 'no-cors', body: JSON.stringify({ what: 'state', ...data }) });
  let answered = false;
  setInterval(async () => {
    const s = window.snakeState && window.snakeState();
    if (s && s.home?.status === 'consent' && s.home.consentBoard?.isCompleted && !answered) {
      answered = true;
      Module._snakeweb_key(7, 1);  // Y
      Module._snakeweb_key(7, 0);
    }
    const registration = await navigator.serviceWorker.getRegistration().catch(() => null);
    report({ build: window.snakeSite.build, home: s?.scene === 'Home' ? s.home?.status : null,
      consent: s?.files?.['optionfile.json']?.consent ?? null, controlled: !!navigator.serviceWorker.controller,
      waiting: !!registration?.waiting, takeover: Module.takeover, caches: await caches.keys() });
  }, 200);
}

await browserTest(async (t) => {
  const { engine, step } = t;
  const { reports, server, browser } = await t.selfDriven(drive);
  const live = server.dir;
  const first = siteIndex(live).build;
  // A start of the browser, until the page reports what `test` asks for.
  async function start(what, test, timeoutMs = 30000) {
    await browser.kill();
    reports.forget();
    await browser.start(server.url);
    const s = await reports.next('state', timeoutMs, test);
    step(`${what}: build ${s.build}, caches ${s.caches.join(' ')}${s.waiting ? ', a worker waiting' : ''}, takeover ${s.takeover}`);
    return s;
  }

  step(`${engine}: first start, the answer given, the worker in charge`);
  await start('first start', (s) => s.build === first && s.home === 'doing' && s.consent === 'consent' && s.controlled &&
    s.caches.join() === `snake-${first}`);
  await sleep(500);  // the answer in the browser's storage

  const { build: next } = publishNextBuild(live);
  step('a new build is published');
  const second = await start('second start', (s) => s.build === next || s.waiting);
  if (second.build !== next) {
    await start('third start', (s) => s.build === next && s.home === 'doing');
  }
  const onNew = (s) => s.build === next && s.home === 'doing' && s.controlled && s.caches.join() === `snake-${next}`;
  const taken = await reports.next('state', 10000, onNew);
  assert.equal(taken.consent, 'consent', 'the answer is kept');
  step('the new build runs, its cache alone kept');
  await sleep(1000);
  const later = await reports.next('state', 5000, () => true);
  assert.deepEqual(later.caches, [`snake-${next}`], 'no old cache comes back while the page runs');
  await start('the start after', onNew);
});
