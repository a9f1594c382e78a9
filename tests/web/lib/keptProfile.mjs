// A browser as a player has it: the engine's own program on a profile folder kept from one start to
// the next, ended the hard way (every process of it killed at once, as a phone ends an app or a
// battery dies) and started again on the same folder. No driver can follow a browser across that (and
// WebKit's driver keeps no profile at all), so the page drives itself: the test puts a script in the
// page, and the script reports back to a server of the test's (reportServer).
//
// keptProfileBrowser(args, engine) resolves to { profile, start(url), kill(), log(), close() }: start() opens the
// browser on url, kill() ends every process of it and resolves once they are gone, close() kills it
// and removes the profile.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromiumFlags } from './browser.mjs';
import { child, silentSoundCard, virtualDisplay } from './engines.mjs';

// What a fresh Firefox profile would otherwise show or ask first, and the restore of the killed session.
const firefoxPrefs = {
  'browser.shell.checkDefaultBrowser': false, 'browser.startup.homepage_override.mstone': 'ignore',
  'browser.aboutwelcome.enabled': false, 'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false, 'browser.sessionstore.resume_from_crash': false,
  'toolkit.startup.max_resumed_crashes': -1, 'browser.startup.page': 0, 'app.update.disabledForTesting': true,
  'intl.accept_languages': 'en-US', 'intl.locale.requested': 'en-US',
};

// The ids of the running processes whose command line names `folder`.
function processesOf(folder) {
  return fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name)).filter((pid) => {
    try { return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(folder); } catch { return false; }
  }).map(Number).filter((pid) => pid !== process.pid);
}

export async function keptProfileBrowser(args, engine) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `snake-kept-${engine}-`));
  const helpers = [];  // the sound card and the display, for as long as the test runs
  let env = { ...process.env };
  if (engine === 'firefox') {
    const sound = await silentSoundCard();
    helpers.push(sound);
    // A phone's shape: a headless Firefox takes its window size from these alone.
    env = { ...env, PULSE_SERVER: sound.address, MOZ_HEADLESS_WIDTH: '390', MOZ_HEADLESS_HEIGHT: '844' };
    fs.writeFileSync(path.join(profile, 'user.js'),
      Object.entries(firefoxPrefs).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(''));
  }
  if (engine === 'webkit') {
    const { xvfb, display } = await virtualDisplay('1280x1024x24');
    helpers.push(xvfb);
    // WebKitGTK keeps a browser's data where the XDG folders say.
    env = { ...env, DISPLAY: `:${display}`, HOME: profile, XDG_DATA_HOME: path.join(profile, 'data'),
      XDG_CACHE_HOME: path.join(profile, 'cache'), XDG_CONFIG_HOME: path.join(profile, 'config') };
  }
  const command = (url) => ({
    // No sandbox, as the driven Chromium of the other tests (it refuses one to root, as in CI).
    chromium: [args.chromium, ['--headless=new', '--no-sandbox', `--user-data-dir=${profile}`, ...chromiumFlags,
      '--window-size=390,844', '--lang=en-US', url]],
    firefox: [args.firefox, ['--headless', '--no-remote', '--profile', profile, url]],
    webkit: [args.miniBrowser, [url]],
  })[engine];

  let running = null;
  let lastLog = '';
  const kill = async () => {
    if (!running) return;
    const { proc, exited, log } = running;
    lastLog = log();
    running = null;
    // The browser leads a process group of its own: the group goes at once, children and all.
    try { process.kill(-proc.pid, 'SIGKILL'); } catch (error) { if (error.code !== 'ESRCH') throw error; }
    // And any of its processes that left the group (a browser may start itself again): each names
    // the profile folder, which is this test's alone.
    for (const pid of processesOf(profile)) {
      try { process.kill(pid, 'SIGKILL'); } catch { /* gone meanwhile */ }
    }
    await exited;
  };
  return {
    profile,
    start: async (url) => {
      if (running) throw new Error('the browser is running already');
      const [program, argv] = command(url);
      running = child(program, argv, { env, detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
    },
    kill,
    // The end of the browser's own messages (of the running one, else of the last one), for a failure.
    log: () => (running ? running.log() : lastLog),
    close: async () => {
      await kill();
      for (const helper of helpers.reverse()) await helper.stop();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Where a page that drives itself reports to: { url, next(what, timeoutMs, test), close() }. The page
// posts JSON with a field `what` to url (from any origin); next() resolves to the first report of that
// kind for which test(report) holds, taking it and every report before it off the list, and throws
// after timeoutMs.
export async function reportServer() {
  const reports = [];
  let wake = () => {};
  const server = http.createServer((req, res) => {
    let body = '';
    req.on('data', (d) => { body = (body + d).slice(0, 65536); });
    req.on('end', () => {
      res.writeHead(204, { 'Access-Control-Allow-Origin': '*' }).end();
      try { reports.push(JSON.parse(body)); } catch { return; }
      wake();
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const next = async (what, timeoutMs, test = () => true) => {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const found = reports.findIndex((r) => r.what === what && test(r));
      if (found >= 0) return reports.splice(0, found + 1)[found];
      const left = end - Date.now();
      if (left <= 0) throw new Error(`timed out waiting for the page's "${what}" report; last: ${JSON.stringify(reports.at(-1))}`);
      await new Promise((resolve) => { const t = setTimeout(resolve, left); wake = () => { clearTimeout(t); resolve(); }; });
    }
  };
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    next,
    forget: () => { reports.length = 0; },
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
