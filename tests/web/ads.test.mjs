// The browser build's real ad network, in headless Chromium, against a stand-in for the ad script
// (ad-placement-standin.js, served where the real script would come from) and a site settings file
// naming a publisher. The game is driven with its keys, fast:
//   - before the consent answer nothing is requested; the script comes after the first frame, async,
//     in test mode; the banner strip sits below the screen and shows once an ad fills it;
//   - pauses with the game's offer of the rewarded ad: "Watch" (+50 coins once, sound held and game
//     frozen while it shows), "No thanks" (no ad, no coins), a dismissed ad, and no ad ready (no offer),
//     each with one end for the board; the offer in Korean for a Korean game;
//   - from a save one game short of the interstitial: a break the service caps leaves the count and
//     the events as they were, the next game's end shows one; the sound switch reaches adConfig;
//   - "no" to consent asks for non-personalised ads, and an unfilled banner stays hidden;
//   - a window 1600 px wide gets a banner of at most 1200 px, centred;
//   - a consent tool on the page (a stand-in __tcfapi): its answer is the game's, requests wait for it;
//   - an ad script that cannot load: no ads, one console line; no publisher (a settings file whose
//     values are not of their form): the simulated network;
//   - nothing of the service holds the game (with short deadlines): a consent tool that throws, never
//     answers or answers garbage leaves the game's own question and the loads to the game's answer;
//     an ad script that never comes; breaks that never call back, stop at beforeAd, or a reward whose
//     show function does nothing end "failed" at their deadline, and the game goes on.
//
//   node ads.test.mjs --dir BUILD_WEB [--chromium /usr/bin/chromium] [--shots DIR]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { testArgs } from './lib/args.mjs';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';
import { waitUntil } from './lib/wait.mjs';

const { shotsDir } = testArgs();
const standInScript = fs.readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), 'ad-placement-standin.js'), 'utf8');
const AD_SCRIPT = 'https://pagead2.googlesyndication.com/pagead/js/adsbygoogle.js*';
const CLIENT = 'ca-pub-0000000000000001';
const SLOT = '1234567890';

// The site's address and one browser, from the test's frame at the end; each scenario has a context
// (profile) of that browser of its own, so they can run side by side.
let url, browser;

// A fresh phone-sized page. `settings` is served as the site's settings.json (null: the build's own);
// `script` answers the ad script's request: 'standIn', 'fail' or 'hold' (never answered). Nothing leaves the machine.
// `preset` steers the stand-in from its first request; `initScript` runs in the page before its own;
// `deadlines` are the page's ad deadlines (Module.webAdsDeadlines), for a test that waits them out.
async function open(name, { settings = null, script = 'standIn', expectConsole = [], viewport = { width: 390, height: 844 },
  preset = null, initScript = null, locale = 'en-US', deadlines = null } = {}) {
  const context = await browser.newContext({
    viewport, deviceScaleFactor: 2, isMobile: viewport.width < viewport.height, hasTouch: true, locale,
  });
  if (preset) await context.addInitScript((p) => { window.adStandInPreset = p; }, preset);
  if (initScript) await context.addInitScript(initScript);
  if (deadlines) await context.addInitScript((d) => { window.Module = { webAdsDeadlines: d }; }, deadlines);
  // Whether the game ran when the ad script's tag went in, noted at once in the page (a check made
  // when the request reaches the test would come too late to tell).
  await context.addInitScript(() => {
    window.adScriptTagWhileRunning = [];
    new MutationObserver((records) => {
      for (const record of records) {
        for (const node of record.addedNodes) {
          if (node.tagName !== 'SCRIPT' || !/adsbygoogle\.js/.test(node.src)) continue;
          window.adScriptTagWhileRunning.push(typeof window.snakeState === 'function' && window.snakeState() !== null);
        }
      }
    }).observe(document, { childList: true, subtree: true });
  });
  const problems = [];
  const consoleLines = [];
  const scriptRequests = [];
  let page;
  await context.route(/^https?:\/\/(?!127\.0\.0\.1)/, (route) => route.abort());
  await context.route(AD_SCRIPT, async (route) => {
    scriptRequests.push({ url: route.request().url() });
    if (script === 'fail') return route.abort();
    if (script === 'hold') return undefined;
    return route.fulfill({ contentType: 'text/javascript', body: standInScript });
  });
  if (settings) {
    await context.route(`${url}settings.json`, (route) => route.fulfill({ contentType: 'application/json', body: JSON.stringify(settings) }));
  }
  page = await context.newPage();
  page.on('console', (message) => {
    consoleLines.push(`${message.type()}: ${message.text()}`);
    const expected = expectConsole.some((pattern) => pattern.test(message.text()));
    if (message.type() === 'error' && !expected) problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));

  const game = gamePage(page);
  const { state, tap } = game;
  const waitFor = (what, test, { timeoutMs = 10000 } = {}) => game.waitFor(`${name}: ${what}`, test, { timeoutMs, pollMs: 25 });
  const press = (key) => page.keyboard.press(key);
  const standIn = (fn, arg) => page.evaluate(fn, arg);
  const adsLog = () => page.evaluate(() => Module.webAds.log.map((e) => e.filter(Boolean).join(' ')));
  const coins = (s) => s.files['gamefile.json']?.coin ?? 0;
  const designs = (s, id) => s.analytics.filter((e) => e.category === 'design' && e.event_id === id).length;

  await page.goto(url);
  const close = async (error) => {
    if (error) {
      await page.screenshot({ path: path.join(shotsDir, `ads-${name}-failure.png`) }).catch(() => {});
      console.error(`${name}: console:\n  ${consoleLines.join('\n  ')}`);
    }
    await context.close();
  };
  return { page, state, waitFor, press, tap, standIn, adsLog, coins, designs, problems, consoleLines, scriptRequests, close };
}

// Answers the consent question with a key and waits for the home screen.
async function answerConsent(p, key) {
  await p.waitFor('the consent board', (s) => s.home?.status === 'consent' && s.home.consentBoard?.isCompleted,
    { timeoutMs: 30000 });
  await p.press(key);
  return p.waitFor('the home screen', (s) => s.home?.status === 'doing');
}

async function startGame(p) {
  await p.press('Enter');
  return p.waitFor('a game', (s) => s.scene === 'Game' && s.game?.status === 'doing');
}

// A save one game short of the interstitial, written as the game saves (a new file renamed over the
// old one, which stores it), then a fresh page; resolves with the home screen's state.
async function oneGameShort(p) {
  await p.page.evaluate(() => {
    const file = '/documents/gamefile.json';
    const games = JSON.parse(FS.readFile(file, { encoding: 'utf8' }));
    FS.writeFile(file + '.new', JSON.stringify({ ...games, adsCount: 1 }));
    FS.rename(file + '.new', file);
    return window.snakeFlush();
  });
  await p.page.reload();
  return p.waitFor('home from the save', (s) => s.home?.status === 'doing');
}

// Pauses the game; resolves with the state once the pause board has its advertisement's answer.
async function pauseAndWait(p) {
  const before = await p.state();
  await p.press('Escape');
  await p.waitFor('the pause board', (s) => s.game.status === 'pause');
  const after = await p.waitFor('the pause board unlocked', (s) => s.game.boards?.pause?.isCompleted && s.ads.status === 'closed');
  return { before, after };
}

// The game frozen and silent while the stand-in holds an ad on screen: its clock stands still, no
// frame runs, the sound is held (and the audio context suspended, when there is one).
async function checkHeld(p, type) {
  await p.waitFor(`the ${type} ad on screen`, () => p.standIn(() => window.adStandIn.showing), { timeoutMs: 10000 });
  const first = await p.state();
  await p.page.waitForTimeout(300);
  const second = await p.state();
  assert.equal(second.clock, first.clock, `the game's clock stands still under the ${type} ad`);
  const sound = await p.page.evaluate(() => Module.soundState());
  assert.equal(sound.held, true, `the sound is held under the ${type} ad`);
  assert.notEqual(sound.context, 'running', `no sound plays under the ${type} ad`);
  await p.standIn(() => window.adStandIn.release());
  await p.waitFor('the game running again', async (s) => s.clock > second.clock);
  const released = await p.page.evaluate(() => Module.soundState());
  assert.equal(released.held, false, 'the sound comes back after the ad');
  return first;
}

// Each scenario is a whole game in a page of its own: more of them at once than the machine has
// cores only starves them all, and their waits then run out on a two-core machine.
const slots = Math.max(2, os.availableParallelism());
let running = 0;
const queued = [];
async function slot() {
  if (running >= slots) await new Promise((resolve) => queued.push(resolve));
  running += 1;
}
function release() {
  running -= 1;
  queued.shift()?.();
}

const failures = [];
async function scenario(name, options, body) {
  await slot();
  try {
    await play(name, options, body);
  } finally {
    release();
  }
}

async function play(name, options, body) {
  const started = Date.now();
  const p = await open(name, options);
  try {
    await body(p);
    assert.deepEqual(p.problems, [], `${name}: no console errors`);
    console.log(`ads test: ${name}: passed (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    await p.close();
  } catch (error) {
    failures.push(`${name}: ${error.stack ?? error}`);
    await p.close(error);
  }
}

const publisher = { 'ads.web.client': CLIENT, 'ads.web.bannerSlot': SLOT, 'ads.web.test': 'on' };
// Deadlines short enough for the test to wait them out (the page's own are seconds to minutes).
const short = { script: 1500, consentTool: 1500, start: 1000, play: 1500, done: 500 };

// Consent tools that fail the page, each as a script run before the page's own: [name, tool, the
// state the page's side ends in, the console lines about the tool].
const brokenTools = [
  ['throws', () => { window.__tcfapi = () => { throw new Error('the tool is broken'); }; }, 'none',
    [/the consent tool threw/]],
  ['never answers', () => { window.__tcfapi = () => {}; }, 'silent', [/consent tool gave no answer/]],
  ['answers garbage', () => {
    window.__tcfapi = (command, version, callback) => setTimeout(() => {
      callback('tcloaded', true);
      callback({ eventStatus: 'tcloaded', gdprApplies: 'yes', purpose: 5, vendor: null }, true);
      callback({ eventStatus: 'useractioncomplete', gdprApplies: true, get purpose() { throw new Error('a getter'); } }, true);
    }, 50);
  }, 'silent', [/not of the TCF's form/, /consent tool gave no answer/]],
];

// Pauses with a reward offer open and takes it ("Watch"); resolves with the time the board took to
// unlock after the tap and the request's events.
async function watchOffered(p) {
  await p.page.waitForFunction(() => Module.webAds.isLoaded('rewardedInterstitial'), null, { timeout: 10000 });
  const logLength = (await p.adsLog()).length;
  await p.press('Escape');
  await p.page.waitForFunction(() => Module.webAds.offerOpen, null, { timeout: 5000 });
  await p.tap(215, 410);
  const tapped = Date.now();
  await p.waitFor('the board unlocked', (s) => s.game.boards?.pause?.isCompleted && s.ads.status === 'closed');
  const events = (await p.adsLog()).slice(logLength).filter((e) => / rewardedInterstitial/.test(e) && !/^(offer|loaded)/.test(e))
    .map((e) => e.replace(' rewardedInterstitial', ''));
  // The request's own events: up to its end (the next offer's break may follow).
  const end = events.findIndex((e) => /^(failed|closed) /.test(e));
  return { ms: Date.now() - tapped, events: events.slice(0, end + 1) };
}

// A game ended from its pause board (no reward offered: the board unlocks at once); resolves with the
// time from the leaving key to the home screen.
async function leaveGame(p) {
  await startGame(p);
  await pauseAndWait(p);
  await p.press('KeyN');
  const left = Date.now();
  const home = await p.waitFor('home after the game', (s) => s.scene === 'Home' && s.home?.status === 'doing');
  return { ms: Date.now() - left, home };
}

// The scenarios run side by side: most of their time is the game's own animations.
await browserTest(async (t) => {
  ({ url } = await t.serve());
  browser = await t.chromium();
  await Promise.all([
    scenario('publisher', { settings: publisher }, async (p) => {
      // Before the answer: the script is there (after the first frame, async, test mode), nothing asked.
      await p.waitFor('the consent board', (s) => s.home?.status === 'consent', { timeoutMs: 30000 });
      const tag = await p.page.waitForFunction(() => {
        const s = document.querySelector('script[src*="adsbygoogle.js"]');
        return s && { src: s.src, async: s.async, test: s.getAttribute('data-adbreak-test') };
      }).then((h) => h.jsonValue());
      assert.equal(tag.src, `https://pagead2.googlesyndication.com/pagead/js/adsbygoogle.js?client=${CLIENT}`);
      assert.equal(tag.async, true);
      assert.equal(tag.test, 'on');
      assert.equal(p.scriptRequests.length, 1);
      // Before the program runs the page has no snakeState yet, or one that answers null.
      assert.deepEqual(await p.page.evaluate(() => window.adScriptTagWhileRunning), [true], 'the script is asked for only once the game runs');
      await p.page.waitForFunction(() => window.adStandIn);
      await p.page.waitForTimeout(300);
      assert.deepEqual(await p.standIn(() => window.adStandIn.calls.map((c) => c.what)), [], 'no request before the consent answer');
      const layout = await p.page.evaluate(() => {
        const c = document.getElementById('screen').getBoundingClientRect();
        const b = document.getElementById('banner');
        return { canvasBottom: c.bottom, canvasWidth: c.width, height: innerHeight, banner: b.getBoundingClientRect().toJSON(), visibility: b.style.visibility };
      });
      assert.ok(layout.canvasBottom <= layout.height - 50 + 0.5, `the letterbox leaves room for the strip: ${JSON.stringify(layout)}`);
      assert.equal(layout.banner.top, layout.canvasBottom);
      assert.equal(layout.banner.width, layout.canvasWidth);
      assert.equal(layout.visibility, 'hidden', 'no banner before an ad fills it');

      await answerConsent(p, 'KeyY');
      const banner = await p.page.waitForFunction(() => {
        const b = document.getElementById('banner');
        const unit = b.querySelector('ins.adsbygoogle');
        return b.style.visibility === 'visible' && unit && {
          client: unit.getAttribute('data-ad-client'), slot: unit.getAttribute('data-ad-slot'),
          width: unit.getBoundingClientRect().width, height: unit.getBoundingClientRect().height,
          strip: b.getBoundingClientRect().width,
        };
      }, null, { timeout: 5000 }).then((h) => h.jsonValue());
      assert.deepEqual([banner.client, banner.slot, banner.height], [CLIENT, SLOT, 50]);
      assert.equal(banner.width, Math.floor(banner.strip), 'the banner unit is sized to the strip');
      const asked = await p.standIn(() => window.adStandIn.calls);
      assert.ok(asked.length > 0 && asked.every((c) => c.npa === 0 && c.paused === 0), `personalised requests after "yes": ${JSON.stringify(asked)}`);
      assert.equal(asked[0].what, 'adConfig');

      assert.deepEqual(JSON.parse(asked[0].detail), { preloadAdBreaks: 'on', sound: 'on' });

      // The first reward offer was placed at start ('viewed'); each pause's end places the next one:
      // the declined offer took 'viewed' too, then 'dismissed', then none ready for the games below.
      await p.standIn(() => {
        window.adStandIn.rewards.push('viewed', 'dismissed', ...Array(20).fill('frequencyCapped'));
        window.adStandIn.holdAd = true;
      });
      await startGame(p);

      // [what happens, the player's answer on the offer (none: no offer), coins, the request's events]
      const cases = [
        ['viewed', 'Watch', 50, ['displayed', 'reward', 'closed viewed']],
        ['declined', 'No thanks', 0, ['closed declined']],
        ['dismissed', 'Watch', 0, ['displayed', 'closed dismissed']],
        ['none ready', null, 0, []],
      ];
      for (const [what, answer, reward, ends] of cases) {
        const before = await p.state();
        const logLength = (await p.adsLog()).length;
        await p.press('Escape');
        await p.waitFor('the pause board', (s) => s.game.status === 'pause');
        if (answer) {
          await p.page.waitForFunction(() => Module.webAds.offerOpen, null, { timeout: 5000 });
          const shown = await p.standIn(() => window.adStandIn.showing);
          assert.equal(shown, null, `"${what}": no ad before the player chose one`);
          if (what === 'viewed') await p.page.screenshot({ path: path.join(shotsDir, 'ads-offer.png') });
          await p.tap(answer === 'Watch' ? 215 : 425, 410);
          if (answer === 'Watch') await checkHeld(p, `rewarded (${what})`);
        }
        const after = await p.waitFor(`the board unlocked after "${what}"`, (s) => s.game.boards?.pause?.isCompleted && s.ads.status === 'closed');
        // The coins reach the save file when their animation has run; a second call back would pay twice.
        if (reward) await p.waitFor(`${reward} coins`, (s) => p.coins(s) >= p.coins(before) + reward, { timeoutMs: 5000 });
        await p.page.waitForTimeout(300);
        const settled = await p.state();
        assert.equal(p.coins(settled) - p.coins(before), reward, `"${what}": ${reward} coins`);
        const log = (await p.adsLog()).slice(logLength);
        const events = log.filter((e) => / rewardedInterstitial/.test(e) && !/^(failed|offer|loaded)/.test(e))
          .map((e) => e.replace(' rewardedInterstitial', ''));
        assert.deepEqual(events, ends, `"${what}": the board's request ends once`);
        assert.equal(log.filter((e) => e === 'offer rewardedInterstitial Earn 50 coins').length, answer ? 1 : 0, `"${what}": the offer`);
        assert.equal(p.designs(settled, 'ads:pause') - p.designs(before, 'ads:pause'), answer === 'Watch' ? 1 : 0,
          `"${what}": "ads:pause" only for an ad on screen`);
        console.log(`ads test:   pause "${what}": ${reward} coins, board unlocked, events ${JSON.stringify(events)}`);
        assert.equal(after.game.status, 'pause');
        await p.press('KeyY');  // resume
        await p.waitFor('the game again', (s) => s.game.status === 'doing');
      }
      await p.page.screenshot({ path: path.join(shotsDir, 'ads-publisher.png') });
    }),
    // From a save one game short: the 7th game's break is capped, the 8th shows the interstitial.
    scenario('interstitial', { settings: publisher, preset: { rewards: Array(20).fill('frequencyCapped'),
      interstitials: ['frequencyCapped', 'viewed'], holdAd: true } }, async (p) => {
      await answerConsent(p, 'KeyY');
      const home = await oneGameShort(p);
      assert.equal(home.files['gamefile.json'].adsCount, 1);

      // The sound switch on the home screen, off and on again: the service hears each change.
      await p.page.waitForFunction(() => window.adStandIn?.calls.some((c) => c.what === 'adConfig'));
      const soundSaid = () => p.standIn(() => window.adStandIn.calls.filter((c) => c.what === 'adConfig').map((c) => JSON.parse(c.detail).sound));
      assert.deepEqual(await soundSaid(), ['on']);
      const L = home.layout;
      for (const [on, said] of [[false, ['on', 'off']], [true, ['on', 'off', 'on']]]) {
        await p.tap(37.5, 320 - L.ah / 2 + 96);
        await p.waitFor(`sound ${on ? 'on' : 'off'}`, (s) => s.files['optionfile.json'].sound === on);
        await p.page.waitForFunction((n) => window.adStandIn.calls.filter((c) => c.what === 'adConfig').length === n, said.length);
        assert.deepEqual(await soundSaid(), said, 'adConfig follows the sound switch');
      }

      const endGame = async (n) => {
        await startGame(p);
        await pauseAndWait(p);  // no rewarded ad ready: the board unlocks at once
        await p.press('KeyN');  // leave the game
      };
      await endGame(7);
      const capped = await p.waitFor('home after the capped break', (s) => s.scene === 'Home' && s.home?.status === 'doing');
      assert.equal(capped.files['gamefile.json'].adsCount, 0, 'no ad showed: the count is as it was');
      assert.equal(p.designs(capped, 'ads:full'), 0, 'no "ads:full" without an ad');
      const log = await p.adsLog();
      assert.ok(log.includes('failed interstitial frequencyCapped'), JSON.stringify(log));
      assert.ok(!log.includes('displayed interstitial'));

      await endGame(8);
      const under = await checkHeld(p, 'interstitial');
      assert.equal(under.scene, 'Game', 'the interstitial shows before the game leaves');
      const shown = await p.waitFor('home after game 8', (s) => s.scene === 'Home' && s.home?.status === 'doing');
      assert.equal(shown.files['gamefile.json'].adsCount, 4, 'the count starts again from 4');
      assert.equal(p.designs(shown, 'ads:full'), 1);
      const breaks = await p.standIn(() => window.adStandIn.calls.filter((c) => c.what === 'adBreak' && c.detail.startsWith('next')).length);
      assert.equal(breaks, 2, 'the next game end tried again');
    }),
    scenario('refused and unfilled', { settings: publisher }, async (p) => {
      await p.page.waitForFunction(() => window.adStandIn);
      await p.standIn(() => { window.adStandIn.banner = 'unfilled'; });
      await answerConsent(p, 'KeyN');
      await p.page.waitForFunction(() => window.adStandIn.calls.some((c) => c.what === 'displayUnit') &&
        document.querySelector('#banner ins')?.getAttribute('data-ad-status') === 'unfilled');
      await p.page.waitForTimeout(100);
      const asked = await p.standIn(() => window.adStandIn.calls);
      assert.ok(asked.every((c) => c.npa === 1), `non-personalised requests after "no": ${JSON.stringify(asked)}`);
      const strip = await p.page.evaluate(() => document.getElementById('banner').style.visibility);
      assert.equal(strip, 'hidden', 'an unfilled banner stays hidden');
      assert.ok((await p.adsLog()).includes('failed banner unfilled'));

      // How each end of an interstitial's ad break reaches the game, straight through the page's side.
      // The reward offer open now is ended "ignored" by the first; the game offers it again after "viewed".
      await p.page.waitForFunction(() => Module.webAds.isLoaded('rewardedInterstitial'));
      const ends = { notReady: 'failed', timeout: 'failed', error: 'failed', noAdPreloaded: 'failed',
                     frequencyCapped: 'failed', ignored: 'failed', other: 'failed', viewed: 'closed' };
      await p.page.waitForFunction(() => Module.webAds.ready);
      for (const [status, phase] of Object.entries(ends)) {
        const from = await p.page.evaluate((breakStatus) => {
          const from = Module.webAds.log.length;
          window.adStandIn.interstitials.push(breakStatus);
          Module.webAds.show('interstitial');
          return from;
        }, status);
        const seen = await waitUntil(`the end of an interstitial ending "${status}"`, () => p.page.evaluate((first) => {
          const events = Module.webAds.log.slice(first).filter((e) => e[1] === 'interstitial');
          if (!events.some((e) => e[0] !== 'displayed')) return null;
          return { events: events.map((e) => e.join(' ')), held: Module.webAds.holding };
        }, from), { timeoutMs: 5000, pollMs: 10 });
        // Only an ad that played says "displayed" first.
        const events = [...(phase === 'closed' ? ['displayed interstitial '] : []), `${phase} interstitial ${status}`];
        assert.deepEqual(seen, { events, held: false }, `an interstitial ending "${status}"`);
      }
      assert.ok((await p.adsLog()).includes('failed rewardedInterstitial ignored'), 'the open reward offer ended');
      await p.page.waitForFunction(() => Module.webAds.isLoaded('rewardedInterstitial'), null, { timeout: 3000 });
    }),
    // The offer speaks the game's language; "No thanks" here too leaves the board unlocked, no coins.
    scenario('offer in Korean', { settings: publisher, locale: 'ko-KR' }, async (p) => {
      await answerConsent(p, 'KeyY');
      await p.page.waitForFunction(() => Module.webAds.isLoaded('rewardedInterstitial'));
      const before = await startGame(p);
      await p.press('Escape');
      await p.page.waitForFunction(() => Module.webAds.offerOpen, null, { timeout: 5000 });
      assert.ok((await p.adsLog()).includes('offer rewardedInterstitial 코인 50개 받기'), JSON.stringify(await p.adsLog()));
      await p.tap(425, 410);
      const after = await p.waitFor('the board unlocked', (s) => s.game.boards?.pause?.isCompleted && s.ads.status === 'closed');
      assert.equal(after.files['optionfile.json'].lang, 2);
      assert.equal(p.coins(after), p.coins(before));
    }),
    scenario('wide window', { settings: publisher, viewport: { width: 1600, height: 900 } }, async (p) => {
      await answerConsent(p, 'KeyY');
      const banner = await p.page.waitForFunction(() => {
        const b = document.getElementById('banner');
        const unit = b.querySelector('ins.adsbygoogle');
        return b.style.visibility === 'visible' && unit && { unit: unit.getBoundingClientRect().toJSON(), strip: b.getBoundingClientRect().toJSON() };
      }, null, { timeout: 5000 }).then((h) => h.jsonValue());
      assert.equal(banner.strip.width, 1600);
      assert.equal(banner.unit.width, 1200, 'a display unit is at most 1200 px wide');
      assert.ok(Math.abs(banner.unit.left + banner.unit.width / 2 - 800) <= 1, `centred: ${JSON.stringify(banner)}`);
    }),
    // A consent tool on the page (a stand-in for a TCF v2.2 CMP, answering when the test says).
    scenario('consent tool', { settings: publisher, initScript: () => {
      const listeners = [];
      window.__tcfapi = (command, version, callback) => {
        if (command === 'addEventListener' && version === 2) listeners.push(callback);
      };
      window.tcfStandIn = {
        answer(consent, eventStatus) {
          const yes = { 1: consent, 3: consent, 4: consent };
          listeners.forEach((l) => l({ eventStatus, gdprApplies: true, purpose: { consents: yes }, vendor: { consents: { 755: consent } } }, true));
        },
      };
    } }, async (p) => {
      const calls = () => p.standIn(() => window.adStandIn?.calls ?? []);
      // A first visit: the game's board opens while the tool's dialog is up; the tool's "no" answers both.
      await p.waitFor('the consent board', (s) => s.home?.status === 'consent' && s.home.consentBoard?.isCompleted, { timeoutMs: 30000 });
      await p.page.evaluate(() => window.tcfStandIn.answer(false, 'useractioncomplete'));
      const answered = await p.waitFor('the board answered by the tool', (s) => s.home?.status === 'doing');
      assert.equal(answered.files['optionfile.json'].consent, 'not');
      await p.page.waitForFunction(() => window.adStandIn.calls.some((c) => c.what === 'displayUnit'));
      assert.ok((await calls()).every((c) => c.npa === 1), 'non-personalised, as the tool said');

      // A later visit: the game has its answer, yet nothing is asked for before the tool's.
      await p.page.reload();
      await p.waitFor('home', (s) => s.home?.status === 'doing');
      await p.page.waitForFunction(() => window.adStandIn);
      await p.page.waitForTimeout(500);
      assert.deepEqual(await calls(), [], 'requests wait for the consent tool');
      await p.page.evaluate(() => window.tcfStandIn.answer(true, 'tcloaded'));
      await p.page.waitForFunction(() => window.adStandIn.calls.some((c) => c.what === 'displayUnit'));
      assert.ok((await calls()).every((c) => c.npa === 0 && c.paused === 0), 'personalised, as the tool said');
      const s = await p.state();
      assert.equal(s.home.status, 'doing', 'the game did not ask again');
      assert.equal(s.files['optionfile.json'].consent, 'not', "the game's stored answer stays");
    }),
    scenario('script fails', { settings: publisher, script: 'fail', expectConsole: [/Failed to load resource/] }, async (p) => {
      await answerConsent(p, 'KeyY');
      await startGame(p);
      const { before, after } = await pauseAndWait(p);
      assert.equal(p.coins(after), p.coins(before), 'no ad, no coins');
      const lines = p.consoleLines.filter((l) => l.includes('advertisement script could not be loaded'));
      assert.equal(lines.length, 1, 'the console says so once');
    }),
    ...brokenTools.map(([what, tool, cmp, lines]) => scenario(`consent tool that ${what}`,
      { settings: publisher, initScript: tool, deadlines: short }, async (p) => {
        // The game's own question, answered by the player; the loads go with that answer.
        await answerConsent(p, 'KeyY');
        await p.page.waitForFunction(() => window.adStandIn?.calls.some((c) => c.what === 'adConfig'), null, { timeout: 10000 });
        assert.ok((await p.standIn(() => window.adStandIn.calls)).every((c) => c.npa === 0), 'personalised, as the player said');
        assert.equal(await p.page.evaluate(() => Module.webAds.cmp), cmp);
        for (const line of lines) {
          assert.equal(p.consoleLines.filter((l) => line.test(l)).length, 1, `one console line ${line}: ${JSON.stringify(p.consoleLines)}`);
        }
        const s = await startGame(p);
        assert.equal(s.files['optionfile.json'].consent, 'consent', "the game's own answer");
      })),
    scenario('script held', { settings: publisher, script: 'hold', deadlines: short }, async (p) => {
      await answerConsent(p, 'KeyY');
      await startGame(p);
      const { before, after } = await pauseAndWait(p);
      assert.equal(p.coins(after), p.coins(before), 'no ad, no coins');
      await p.page.waitForFunction(() => Module.webAds.script === 'late', null, { timeout: 5000 });
      const lines = p.consoleLines.filter((l) => l.includes('advertisement script has not come within 1.5 s'));
      assert.equal(lines.length, 1, 'the console says so once');
    }),
    // A service that never ends its breaks: each ends "failed" at its deadline, and the game goes on.
    scenario('breaks that never end', { settings: publisher, deadlines: short,
      preset: { rewards: ['deaf', 'stuck', ...Array(20).fill('frequencyCapped')], interstitials: ['silent', 'stuck'] } }, async (p) => {
      await answerConsent(p, 'KeyY');
      await oneGameShort(p);
      const before = await startGame(p);

      const deaf = await watchOffered(p);
      assert.deepEqual(deaf.events, ['deadline shown', 'failed timeout'], 'a reward whose show does nothing ends at its deadline');
      assert.ok(deaf.ms >= short.start - 100 && deaf.ms < short.start + 4000, `the board unlocked after ${deaf.ms} ms`);
      await p.press('KeyY');
      await p.waitFor('the game again', (s) => s.game.status === 'doing');

      const stuck = watchOffered(p);
      await p.waitFor('the stuck ad on screen', () => p.standIn(() => window.adStandIn.showing === 'reward'), { timeoutMs: 10000 });
      const held = await p.state();
      await p.page.waitForTimeout(300);
      assert.equal((await p.state()).clock, held.clock, 'the game stands still under the ad');
      const { ms, events } = await stuck;
      assert.deepEqual(events, ['displayed', 'deadline playing', 'failed timeout'], 'an ad that never ends ends at its deadline');
      assert.ok(ms < short.play + 4000, `the board unlocked ${ms} ms after the tap`);
      const after = await p.waitFor('the game running again', (s) => s.clock > held.clock);
      assert.equal(p.coins(after), p.coins(before), 'no reward for either');
      await p.press('KeyN');
      await p.waitFor('home', (s) => s.scene === 'Home' && s.home?.status === 'doing');
      assert.ok((await p.adsLog()).includes('failed interstitial timeout'), 'the silent interstitial ended at its deadline');

      const second = await leaveGame(p);
      assert.ok(second.ms < short.start + short.play + 4000, `home ${second.ms} ms after the stuck interstitial`);
      const log = await p.adsLog();
      assert.equal(log.filter((e) => e === 'failed interstitial timeout').length, 2, JSON.stringify(log));
      assert.equal(second.home.files['gamefile.json'].adsCount, 4, 'the ad that reached the screen counts');
      // Each counts as the network's failure of the request: a debug report, the caller called back.
      const reports = second.home.errors.filter((e) => e.severity === 'Debug').map((e) => e.message);
      assert.deepEqual(reports.filter((m) => m.startsWith('timeout')),
        ['timeout status pause', 'timeout status pause', 'timeout status full', 'timeout status full'], JSON.stringify(reports));
      assert.equal(await p.page.evaluate(() => Module.webAds.holding), false, 'the game is not held');
    }),
    // Values not of their form are left out: here every one, so the page has no publisher.
    scenario('no publisher', { settings: { 'ads.web.client': 'ca-pub-1"><script>', 'ads.web.bannerSlot': '12ab', 'ads.web.test': 1, other: 'x' } }, async (p) => {
      await answerConsent(p, 'KeyY');
      const refused = p.consoleLines.filter((l) => l.startsWith('warning: settings.json: left out:'));
      assert.equal(refused.length, 1, `one line about the settings file: ${JSON.stringify(p.consoleLines)}`);
      for (const key of ['ads.web.client', 'ads.web.bannerSlot', 'ads.web.test', 'other']) assert.ok(refused[0].includes(key), key);
      const s = await p.waitFor('the simulated banner', (s) => s.ads.bannerVisible);
      assert.equal(s.ads.isConsented, true);
      const page = await p.page.evaluate(() => ({ script: !!document.querySelector('script[src*="adsbygoogle"]'), strip: !!document.getElementById('banner') }));
      assert.deepEqual(page, { script: false, strip: false }, 'no ad script and no strip without a publisher');
      assert.equal(p.scriptRequests.length, 0);
    }),
  ]);
  if (failures.length) throw new Error(`${failures.length} of the scenarios failed:\n\n${failures.join('\n\n')}`);
});
