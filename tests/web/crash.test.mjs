// engines: chromium firefox webkit
// What the coin counter shows is in the browser's storage: the browser, on a profile kept across
// starts, has every process killed at once 0, 5 and 20 ms after the counter shows the coins of a
// watched advertisement, and started again it has the new total, every save file whole.
//
// The page drives itself (keptProfile.mjs): it answers the consent question, starts a game, pauses,
// watches the advertisement, closes it and tells the test the moment its counter shows the reward;
// after a start it tells the test what it found.
//
//   node crash.test.mjs --dir SITE_DIR [--engine chromium] [--shots DIR]
import assert from 'node:assert/strict';
import { browserTest } from './lib/runner.mjs';
import { sleep } from './lib/wait.mjs';

// Runs in the page, after each of the game's frames (Module.postMainLoop), so a report leaves in the
// frame that shows what it reports.
function drive(reportUrl) {
  const report = (what, data) => fetch(reportUrl, { method: 'POST', mode: 'no-cors', body: JSON.stringify({ what, ...data }) });
  const key = (code) => { Module._snakeweb_key(code, 1); Module._snakeweb_key(code, 0); };  // the game's key numbers
  // A tap at a canvas point, as a finger gives it. The visible area (aw x ah canvas units around the
  // canvas's centre) is fitted into the page's screen element and centred there.
  const tap = (x, y, L) => {
    const canvas = document.getElementById('screen');
    const r = canvas.getBoundingClientRect();
    const s = Math.min(r.width / L.aw, r.height / L.ah);
    const at = { clientX: r.left + (r.width - L.aw * s) / 2 + (x - 320 + L.aw / 2) * s,
      clientY: r.top + (r.height - L.ah * s) / 2 + (y - 320 + L.ah / 2) * s,
      pointerId: 7, pointerType: 'touch', isPrimary: true, bubbles: true };
    canvas.dispatchEvent(new PointerEvent('pointerdown', at));
    canvas.dispatchEvent(new PointerEvent('pointerup', at));
  };
  let phase = 'start', before = 0, lastAct = 0;
  const act = (what) => { if (performance.now() - lastAct > 1000) { lastAct = performance.now(); what(); } };
  const frame = () => {
    const s = window.snakeState();
    if (!s) return;
    if (phase === 'start' && s.scene === 'Home' && s.home?.status === 'consent' && s.home.consentBoard?.isCompleted) act(() => key(7));
    if (phase === 'start' && s.scene === 'Home' && s.home?.status === 'doing') {
      before = s.coin.count;
      report('home', { coin: s.files['gamefile.json']?.coin ?? null, shown: s.coin.count,
        whole: ['optionfile.json', 'versionfile.json', 'gamefile.json', 'mapfile.json'].every((n) => s.files[n] && typeof s.files[n] === 'object'),
        consent: s.files['optionfile.json']?.consent ?? null, errors: s.errors });
      phase = 'play';
      lastAct = 0;
    }
    if (phase === 'play' && s.scene === 'Home' && s.home?.status === 'doing') act(() => key(5));
    if (phase === 'play' && s.game?.status === 'doing') act(() => key(4));
    if (phase === 'play' && s.ads?.overlay?.kind && s.ads.overlay.remainingMs === 0) {
      act(() => tap(320 + s.layout.aw / 2 - 44, 320 - s.layout.ah / 2 + 44, s.layout));
    }
    if (phase === 'play' && !s.ads?.overlay && s.coin.count === before + 50) {
      report('shown', { shown: s.coin.count });
      phase = 'shown';
    }
  };
  const begin = setInterval(() => {
    if (typeof Module === 'undefined' || !window.snakeState || !window.snakeState()) return;
    clearInterval(begin);
    Module.postMainLoop = frame;
  }, 20);
}

await browserTest(async (t) => {
  const { engine, step } = t;
  const { reports, server: { url }, browser } = await t.selfDriven(drive);
  step(`${engine}: first start on ${browser.profile}`);
  await browser.start(url);
  let home = await reports.next('home', 40000);
  for (const delayMs of [0, 5, 20]) {
    const shown = (await reports.next('shown', 40000)).shown;
    await sleep(delayMs);
    await browser.kill();
    reports.forget();
    await browser.start(url);
    home = await reports.next('home', 40000);
    step(`killed ${delayMs} ms after the counter showed ${shown}: ${home.coin} saved, ${home.shown} shown after the start`);
    assert.ok(home.whole, 'every save file is whole');
    assert.equal(home.consent, 'consent', 'the answer given before is kept');
    assert.equal(home.coin, shown, `killed ${delayMs} ms after the counter showed them, the coins are kept`);
    assert.equal(home.shown, shown, 'the counter shows the saved coins');
    assert.deepEqual(home.errors, [], 'the game reported no errors');
  }
});
