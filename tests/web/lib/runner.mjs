// The one frame of every browser test: its command line, its progress lines, the browsers and the site
// it opens, the report of a failure and the end that closes everything, whatever happened.
//
//   await browserTest(async (t) => { ...the test's steps... });
//
// The test's name is its file's ("saves" for saves.test.mjs). The body gets t:
//   t.args                the command line (args.mjs), t.engine the engine it names (chromium by default)
//   t.step(what)          a progress line: "saves test: [12.3 s] what"
//   t.launch(options)     the engine's browser (launchEngine in engines.mjs)
//   t.phone(options)      headless Chromium on a phone (launchPhone in browser.mjs)
//   t.chromium()          a bare headless Chromium, for tests that make contexts of their own
//   t.kept()              the engine's own program on a profile kept across starts (keptProfile.mjs)
//   t.reports()           where a page that drives itself reports to (reportServer in keptProfile.mjs)
//   t.selfDriven(drive)   all three of a test whose page drives itself: resolves to { reports, server,
//                         browser }, the site served with drive(reportUrl) run in its page, and t.kept()
//   t.serve(options)      the site as `./run web` serves it (serve.py, through siteServer.mjs), from
//                         args.siteDir or options.dir; options.copy serves a copy the test may change
//                         (server.dir), options.page(html) edits the copy's page, options.holding puts a
//                         network in front that can hold requests (network.mjs), options.serverArgs are
//                         more of serve.py's options. Every page served carries the probe of each engine
//                         launched before that needs one (engines.mjs), so no console error goes unseen.
//   t.defer(fn)           fn runs at the end, before what was opened earlier is closed
//   t.onFailure(fn)       fn tells more about a failure (the page's console, say)
//   t.page                the page a failure's screenshot shows: the first launched browser's page,
//                         until the test names another
// Once the body ends the test says "passed". A failure is reported with a screenshot of t.page
// (failure.png in the screenshot folder), every launched browser's console errors and the last words of
// each kept-profile browser; then, either way, whatever was opened is closed in reverse order (each
// closing within a deadline, one that fails or hangs not keeping the others open) and the failure goes
// on, so that the test's process ends with it.
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';
import { testArgs } from './args.mjs';
import { chromiumFlags, launchPhone } from './browser.mjs';
import { launchEngine } from './engines.mjs';
import { keptProfileBrowser, reportServer } from './keptProfile.mjs';
import { networkTo } from './network.mjs';
import { copySite, drivenBy } from './publish.mjs';
import { serveSite } from './siteServer.mjs';
import { within } from './wait.mjs';

const CLOSE_MS = 20000;

export async function browserTest(body) {
  const name = path.basename(process.argv[1], '.test.mjs');
  const args = testArgs();
  const started = Date.now();
  const closers = [];    // [what, fn], closed last to first
  const reporters = [];  // more to tell about a failure
  const probes = [];     // page edits the launched engines need
  const problems = [];   // every launched browser's list of console errors
  const opened = (what, close) => closers.push([what, close]);

  const t = {
    args,
    engine: args.engine ?? 'chromium',
    page: null,
    step: (what) => console.log(`${name} test: [${((Date.now() - started) / 1000).toFixed(1)} s] ${what}`),
    defer: (fn) => opened('what the test left', fn),
    onFailure: (fn) => reporters.push(fn),
    launch: async (options) => {
      const browser = await launchEngine(args, options);
      opened(`the ${browser.engine} browser`, browser.close);
      watch(browser);
      if (browser.pageProbe) probes.push(browser.pageProbe);
      return browser;
    },
    phone: async (options = {}) => {
      const phone = await launchPhone({ chromiumPath: args.chromium, ...options });
      opened('Chromium', phone.close);
      watch(phone);
      return phone;
    },
    chromium: async () => {
      const browser = await chromium.launch({ executablePath: args.chromium, headless: true, args: chromiumFlags });
      opened('Chromium', () => browser.close());
      return browser;
    },
    kept: async () => {
      const browser = await keptProfileBrowser(args, t.engine);
      opened(`the kept-profile ${t.engine}`, browser.close);
      reporters.push(() => console.error(`the browser's last messages:\n${browser.log()}`));
      return browser;
    },
    reports: async () => {
      const reports = await reportServer();
      opened('the report server', reports.close);
      return reports;
    },
    selfDriven: async (drive) => {
      const reports = await t.reports();
      const server = await t.serve({ page: drivenBy(drive, reports.url) });
      return { reports, server, browser: await t.kept() };
    },
    serve: async ({ dir = args.siteDir, copy = false, page = null, holding = false, serverArgs = [] } = {}) => {
      const edits = [...probes, page].filter(Boolean);
      let root = dir;
      if (copy || edits.length) {
        root = copySite(dir, edits.length ? (html) => edits.reduce((edited, edit) => edit(edited), html) : null);
        opened('the copy of the site', () => fs.rmSync(root, { recursive: true, force: true }));
      }
      const site = await serveSite(root, serverArgs);
      opened('the site server', site.close);
      if (!holding) return { ...site, dir: root };
      const network = await networkTo(site.url);
      opened('the network in front of the site', network.close);
      return { ...site, ...network, dir: root, site };
    },
  };
  function watch(browser) {
    problems.push(browser.problems);
    t.page ??= browser.page;
  }

  try {
    await body(t);
    t.step('passed');
  } catch (error) {
    if (t.page) {
      await within('a screenshot of the failure', t.page.screenshot({ path: path.join(args.shotsDir, 'failure.png') }), 10000)
        .catch(() => {});
    }
    for (const list of problems) if (list.length) console.error(list.join('\n'));
    for (const report of reporters) {
      try { await report(); } catch (failed) { console.error(`(could not tell more: ${failed.message})`); }
    }
    throw error;
  } finally {
    for (const [what, close] of closers.reverse()) {
      await within(`closing ${what}`, Promise.resolve().then(close), CLOSE_MS).catch((failed) => console.error(failed.message));
    }
  }
}
