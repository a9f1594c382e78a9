// Loading figures of the browser build on the phone profile: the bytes the first visit transfers (as
// served, compressed where the server compresses), and on a throttled phone (4 x CPU, a fast 3G link
// of 1.6 Mbit/s down, 750 kbit/s up, 150 ms latency) the time from navigation to the logo and to the
// home screen, on the first visit and on a repeat visit of the same browser profile.
import { launchPhone } from '../../tests/web/lib/browser.mjs';

export const fast3g = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

// Notes, in the page's own clock from navigation, when the game first shows each scene.
const sceneClock = () => {
  window.snakeSceneTimes = {};
  const look = () => {
    const state = window.snakeState ? window.snakeState() : null;
    if (state && !(state.scene in window.snakeSceneTimes)) window.snakeSceneTimes[state.scene] = performance.now();
    if (!('Home' in window.snakeSceneTimes)) setTimeout(look, 50);
  };
  look();
};

// One visit: navigates, waits for the home screen, and returns the times (ms from navigation), the
// bytes received and when the last of what came before the home screen arrived. The bytes are the
// server's count (`served`, bytes sent so far) where there is one: what the service worker fetches
// for the page (dense art it serves the page) passes the page's own count by.
async function visit(page, cdp, url, served) {
  let bytes = 0;
  const servedBefore = served?.();
  const arrivals = [];
  const started = Date.now();
  const finished = (e) => {
    bytes += e.encodedDataLength;
    arrivals.push(Date.now() - started);
  };
  cdp.on('Network.loadingFinished', finished);
  await page.goto(url);
  await page.waitForFunction(() => window.snakeSceneTimes && 'Home' in window.snakeSceneTimes, null,
    { timeout: 120000, polling: 200 });
  // What the home screen fetches once it is up belongs to the visit too.
  await page.waitForTimeout(2000);
  cdp.off('Network.loadingFinished', finished);
  if (served) bytes = served() - servedBefore;
  const times = await page.evaluate(() => window.snakeSceneTimes);
  const beforeHome = arrivals.filter((ms) => ms <= times.Home);
  return { logoMs: times.Logo, homeMs: times.Home, bytes, lastByteMs: beforeHome.length ? Math.max(...beforeHome) : 0 };
}

// The bytes of a first visit, unthrottled, on a screen of `width` x `height` CSS pixels at `pixelRatio`.
export async function firstVisitBytes({ url, served, chromiumPath, width, height, pixelRatio }) {
  const phone = await launchPhone({ chromiumPath, width, height, pixelRatio });
  try {
    const { page, context } = phone;
    await page.addInitScript(sceneClock);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    return (await visit(page, cdp, url, served)).bytes;
  } finally {
    await phone.close();
  }
}

// The first visit unthrottled (its bytes), then a first and a repeat visit throttled, in two profiles.
export async function loadingFigures({ url, served, chromiumPath, pixelRatio = 3 }) {
  const run = async (throttled, visits) => {
    const phone = await launchPhone({ chromiumPath, pixelRatio });
    try {
      const { page, context } = phone;
      await page.addInitScript(sceneClock);
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      if (throttled) {
        await cdp.send('Network.emulateNetworkConditions', fast3g);
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      }
      const results = [];
      for (let i = 0; i < visits; ++i) results.push(await visit(page, cdp, url, served));
      return results;
    } finally {
      await phone.close();
    }
  };
  const [plain] = await run(false, 1);
  const [first, repeat] = await run(true, 2);
  return { firstVisitBytes: plain.bytes, first, repeat };
}
