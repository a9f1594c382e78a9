// The three browser engines behind one page-like object, so a test is written once:
//   chromium  headless Chromium through Playwright (DevTools: crash, installability, throttling)
//   firefox   headless Firefox ESR through Puppeteer over WebDriver BiDi, with a silent sound card
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver (Selenium) on a virtual X display
//
// launchEngine() resolves to { engine, page, problems, can, newPage(), close() }. A page offers
// goto, reload, evaluate(fn, arg), waitForTimeout, waitForFunction, keyboard.press(code),
// touchscreen.tap(x, y), finger.down/move/up (one finger held across calls), screenshot({ path }),
// setViewportSize, devicePixelRatio() and close(). `can` says what only some engines do:
// `offline` (setOffline on the browser), `crash` (crash(page)), `cdp` (page.cdp() for DevTools) and
// `takeover` (a page of the site closed and another opened while a new service worker waits: WebKit's
// driver stops answering there).
// problems: the console errors and uncaught exceptions of every page, as lines.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { launchPhone, collectProblems } from './browser.mjs';
import { sleep, waitUntil, within } from './wait.mjs';

export const engines = ['chromium', 'firefox', 'webkit'];

// Resolves once `ready()` holds, polling; throws after timeoutMs (see waitUntil).
const until = (what, ready, timeoutMs = 10000, pollMs = 50) => waitUntil(what, ready, { timeoutMs, pollMs });

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// A child process that is ended (and waited for) by the returned stop().
export function child(command, argv, options = {}) {
  const proc = spawn(command, argv, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
  let log = '';
  proc.stderr?.on('data', (d) => { log = (log + d).slice(-4000); });
  // Should the test's process end without stopping it (a failure past every finally), it goes too.
  const killOnExit = () => proc.kill('SIGKILL');
  process.on('exit', killOnExit);
  const exited = new Promise((resolve) => proc.once('exit', (code) => { process.off('exit', killOnExit); resolve(code); }));
  const stop = async () => {
    if (proc.exitCode === null && proc.signalCode === null) proc.kill();
    await exited;
  };
  return { proc, stop, log: () => log, exited };
}

// Waits between polls and for a function of the page to hold, for the engines whose client has none.
function addWaits(page) {
  page.waitForTimeout = sleep;
  page.waitForFunction = (fn, arg, { timeout = 10000, polling = 100 } = {}) =>
    until('a condition on the page', () => page.evaluate(fn, arg), timeout, polling);
  page.devicePixelRatio = () => page.evaluate(() => window.devicePixelRatio);
  return page;
}

// Chromium: Playwright's page is already of this shape.
async function chromiumEngine({ args, width, height, pixelRatio, touch }) {
  const phone = await launchPhone({
    chromiumPath: args.chromium, pixelRatio, width, height,
    options: touch ? {} : { isMobile: false, hasTouch: false },
  });
  const { context, problems } = phone;
  const wrap = async (page) => {
    const cdp = await context.newCDPSession(page);
    const touchEvent = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    page.cdp = () => cdp;
    page.finger = {
      down: (x, y) => touchEvent('touchStart', [{ x, y }]),
      move: (x, y) => touchEvent('touchMove', [{ x, y }]),
      up: () => touchEvent('touchEnd', []),
    };
    page.devicePixelRatio = () => page.evaluate(() => window.devicePixelRatio);
    return page;
  };
  return {
    page: await wrap(phone.page),
    problems,
    can: { offline: true, crash: true, cdp: true, takeover: true },
    setOffline: (offline) => context.setOffline(offline),
    newPage: async () => {
      const page = await context.newPage();
      collectProblems(page, problems);
      return wrap(page);
    },
    // The renderer killed (DevTools Page.crash): resolves once the page is gone.
    crash: async (page) => {
      const crashed = new Promise((resolve) => page.once('crash', resolve));
      page.cdp().send('Page.crash').catch(() => {});  // never answered: the page is gone
      await crashed;
      await page.close().catch(() => {});
    },
    close: phone.close,
  };
}

// An Xvfb display of the given screen ('1280x1024x24'): resolves to { xvfb (a child), display (its
// number) } once Xvfb names it.
export async function virtualDisplay(screen) {
  const xvfb = child('Xvfb', ['-displayfd', '1', '-screen', '0', screen, '-nolisten', 'tcp']);
  const display = await within('Xvfb to name its display', Promise.race([
    new Promise((resolve) => xvfb.proc.stdout.once('data', (d) => resolve(String(d).trim()))),
    xvfb.exited.then(() => { throw new Error(`Xvfb ended: ${xvfb.log()}`); })]), 10000).catch(async (error) => {
    await xvfb.stop();
    throw error;
  });
  return { xvfb, display };
}

// A PulseAudio server with a null sink: Firefox starts Web Audio only where there is a sound card.
export async function silentSoundCard() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'snake-pulse-'));
  fs.writeFileSync(path.join(dir, 'default.pa'), ['load-module module-null-sink sink_name=silence',
    'load-module module-native-protocol-unix auth-anonymous=1', 'set-default-sink silence', ''].join('\n'));
  const env = { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir };
  const server = child('pulseaudio', ['-n', '-F', path.join(dir, 'default.pa'), '--exit-idle-time=-1',
    '--daemonize=no', '--use-pid-file=no', '--disallow-exit', '--log-target=stderr'], { env });
  const socket = path.join(dir, 'native');
  await Promise.race([until('the sound server', () => fs.existsSync(socket), 10000),
    server.exited.then(() => { throw new Error(`pulseaudio ended: ${server.log()}`); })]);
  return {
    address: `unix:${socket}`,
    stop: async () => { await server.stop(); fs.rmSync(dir, { recursive: true, force: true }); },
  };
}

async function firefoxEngine({ args, width, height, pixelRatio, touch }) {
  const { default: puppeteer } = await import('puppeteer-core');
  const sound = await silentSoundCard();
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi', executablePath: args.firefox, headless: true,
      env: { ...process.env, PULSE_SERVER: sound.address },
      extraPrefsFirefox: { 'intl.accept_languages': 'en-US', 'intl.locale.requested': 'en-US' },
    });
  } catch (error) {
    await sound.stop();
    throw error;
  }
  const problems = [];
  const wrap = async (page) => {
    collectProblems(page, problems);
    await page.setViewport({ width, height, deviceScaleFactor: pixelRatio, isMobile: touch, hasTouch: touch });
    const evaluate = page.evaluate.bind(page);
    page.evaluate = (fn, arg) => evaluate(fn, arg);
    const reload = page.reload.bind(page);
    page.reload = () => reload({ waitUntil: 'load' });
    page.setViewportSize = (size) => page.setViewport({ ...size, deviceScaleFactor: pixelRatio, isMobile: touch, hasTouch: touch });
    let held = null;
    page.finger = {
      down: async (x, y) => { held = await page.touchscreen.touchStart(x, y); },
      move: (x, y) => held.move(x, y),
      up: async () => { await held.end(); held = null; },
    };
    return addWaits(page);
  };
  const first = (await browser.pages())[0] ?? await browser.newPage();
  return {
    page: await wrap(first),
    problems,
    // Puppeteer's offline mode in Firefox fails even the requests the service worker answers (which
    // a phone without a network would not), so the tests' server goes away instead.
    can: { offline: false, crash: false, cdp: false, takeover: true },
    newPage: async () => wrap(await browser.newPage()),
    close: async () => { await browser.close().catch(() => {}); await sound.stop(); },
  };
}

// WebKit over classic WebDriver has no console to listen to: the page carries this probe (see
// pageProbe), and every evaluate brings back what it caught since.
const probeScript = `<script>(function(){var p=window.snakeTestProblems=[];var e=console.error;` +
  `console.error=function(){p.push('console error: '+Array.prototype.map.call(arguments,String).join(' '));` +
  `return e.apply(console,arguments)};addEventListener('error',function(v){p.push('page error: '+v.message)});` +
  `addEventListener('unhandledrejection',function(v){p.push('page error: '+(v.reason&&v.reason.message||v.reason))})})();</script>`;

// The page with the probe first in its head, for the engines that need one (else unchanged).
export function withProbe(html) {
  return html.replace('<head>', '<head>' + probeScript);
}

const webkitKeys = { Enter: '\uE007', Escape: '\uE00C', Space: ' ', ArrowLeft: '\uE012', ArrowUp: '\uE013',
  ArrowRight: '\uE014', ArrowDown: '\uE015' };

async function webkitEngine({ args, width, height, touch }) {
  const { Builder } = await import('selenium-webdriver');
  const { Command, Name } = await import('selenium-webdriver/lib/command.js');
  const { xvfb, display } = await virtualDisplay('1920x1200x24');
  const port = await freePort();
  const server = child(args.webkitDriver, [`--port=${port}`], { env: { ...process.env, DISPLAY: `:${display}` } });
  const stopAll = async () => { await server.stop(); await xvfb.stop(); };
  let driver;
  try {
    await until('WebKitWebDriver', () => fetch(`http://127.0.0.1:${port}/status`).then((r) => r.ok), 10000);
    driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: args.miniBrowser, args: ['--automation'] },
    }).build();
  } catch (error) {
    await stopAll();
    throw error;
  }
  // A script or a load that never ends fails its call rather than the whole test's time.
  await driver.manage().setTimeouts({ script: 10000, pageLoad: 20000 });
  const problems = [];
  let current = await driver.getWindowHandle();
  const on = async (handle) => {
    if (handle !== current) { await driver.switchTo().window(handle); current = handle; }
  };
  const actions = (list) => driver.execute(new Command(Name.ACTIONS).setParameter('actions', list));
  // Touches arrive as mouse pointer events in WebKitGTK; the game takes both alike.
  const pointer = (steps) => actions([{ type: 'pointer', id: 'finger', parameters: { pointerType: touch ? 'touch' : 'mouse' },
    actions: steps }]);
  const at = (x, y) => ({ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' });

  const wrap = async (handle) => {
    const page = {};
    const run = async (body, arg) => {
      await on(handle);
      const out = await driver.executeScript(`var run = ${body};` +
        'var caught = function() { return (window.snakeTestProblems || []).splice(0); };' +
        'var arg = arguments[0];' +
        'return Promise.resolve().then(function() { return run(arg); }).then(' +
        'function(v) { return {value: v === undefined ? null : v, problems: caught()}; },' +
        'function(e) { return {error: String(e && e.message || e), problems: caught()}; });', arg ?? null);
      problems.push(...out.problems);
      if ('error' in out) throw new Error(out.error);
      return out.value;
    };
    page.evaluate = (fn, arg) => run(String(fn), arg);
    const drain = () => page.evaluate(() => null).catch(() => {});
    page.goto = async (url) => { await on(handle); await drain(); await driver.get(url); };
    page.reload = async () => { await drain(); await driver.navigate().refresh(); };
    page.url = () => driver.getCurrentUrl();
    page.keyboard = {
      press: async (code) => {
        await on(handle);
        const key = webkitKeys[code] ?? (code.startsWith('Key') ? code.slice(3).toLowerCase() : code);
        await actions([{ type: 'key', id: 'keys', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }]);
      },
    };
    page.touchscreen = {
      tap: async (x, y) => { await on(handle); await pointer([at(x, y), { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]); },
    };
    page.finger = {
      down: async (x, y) => { await on(handle); await pointer([at(x, y), { type: 'pointerDown', button: 0 }]); },
      move: (x, y) => pointer([{ ...at(x, y), duration: 16 }]),
      up: () => pointer([{ type: 'pointerUp', button: 0 }]),
    };
    page.screenshot = async ({ path: file }) => {
      await on(handle);
      fs.writeFileSync(file, Buffer.from(await driver.takeScreenshot(), 'base64'));
    };
    // The window is sized so that its page is the size asked for, as near as the window allows.
    page.setViewportSize = async (size) => {
      await on(handle);
      await driver.manage().window().setRect(size);
      const [w, h] = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
      await driver.manage().window().setRect({ width: 2 * size.width - w, height: 2 * size.height - h });
    };
    page.close = async () => {
      await drain();
      await on(handle);
      await driver.close();
      const left = await driver.getAllWindowHandles();
      if (left.length) { current = left[0]; await driver.switchTo().window(current); }
    };
    await page.setViewportSize({ width, height });
    return addWaits(page);
  };
  return {
    page: await wrap(current),
    problems,
    pageProbe: withProbe,
    can: { offline: false, crash: false, cdp: false, takeover: false },
    newPage: async () => {
      await driver.switchTo().newWindow('tab');
      current = await driver.getWindowHandle();
      return wrap(current);
    },
    // A session that no longer answers is left to the driver's end.
    close: async () => { await Promise.race([driver.quit().catch(() => {}), sleep(5000)]); await stopAll(); },
  };
}

// Resolves to the engine named by --engine (chromium by default), with a page of width x height CSS
// pixels (at pixelRatio device pixels each, where the engine can set that; WebKit under Xvfb has 1).
export async function launchEngine(args, { width = 390, height = 844, pixelRatio = 2, touch = true } = {}) {
  const engine = args.engine ?? 'chromium';
  const make = { chromium: chromiumEngine, firefox: firefoxEngine, webkit: webkitEngine }[engine];
  if (!make) throw new Error(`unknown engine ${engine}; one of ${engines.join(', ')}`);
  const launched = await make({ args, width, height, pixelRatio, touch });
  return { engine, pageProbe: null, ...launched };
}

// The network gone or back: the engine's own switch where it has one, else the test's server drops
// every request (the page sees a refused connection, as a phone out of reach would).
export async function setOffline(browser, server, offline) {
  if (browser.can.offline) await browser.setOffline(offline);
  else await server.offline(offline);
}
