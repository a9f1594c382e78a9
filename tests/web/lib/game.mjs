// The running game as the browser tests see it: its state dump, waits on it, and touches and keys in
// canvas units.
import { waitUntil } from './wait.mjs';

export function gamePage(page) {
  const state = () => page.evaluate(() => (window.snakeState ? window.snakeState() : null));

  // Polls the state dump every pollMs until `test` holds (on the page of the site build `build`, when
  // given; a page that starts again meanwhile is waited for); `seen` watches every dump on the way.
  function waitFor(what, test, { timeoutMs = 15000, pollMs = 50, seen, build } = {}) {
    const onBuild = () => build === undefined || page.evaluate(() => window.snakeSite?.build).then((b) => b === build, () => false);
    const poll = async () => {
      const dump = await onBuild() ? await state().catch(() => null) : null;
      if (dump && seen) seen(dump);
      return dump;
    };
    return waitUntil(what, poll, { timeoutMs, pollMs, test: (dump) => dump && test(dump),
      show: (dump) => `state ${JSON.stringify(dump)?.slice(0, 2000)}` });
  }

  // Canvas units to page coordinates: the canvas of 640 x 640 units is letter-boxed onto the screen.
  const toPage = (x, y) => page.evaluate(([cx, cy]) => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const s = Math.min(r.width, r.height) / 640;
    return [r.left + (r.width - 640 * s) / 2 + cx * s, r.top + (r.height - 640 * s) / 2 + cy * s];
  }, [x, y]);

  const tap = async (x, y) => {
    const [px, py] = await toPage(x, y);
    await page.touchscreen.tap(px, py);
  };

  // The page going to the background and back, as the browser tells it.
  const setVisibility = (visibility) => page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => v });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => v === 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }, visibility);

  // From a fresh start to the home screen, the consent question (when it is asked) answered "yes" by
  // key; resolves to the home screen's state.
  async function reachHome() {
    const home = await waitFor('the home screen', (s) => s.scene === 'Home' &&
      (s.home?.status === 'doing' || (s.home?.status === 'consent' && s.home.consentBoard?.isCompleted)),
      { timeoutMs: 30000 });
    if (home.home.status !== 'consent') return home;
    await page.keyboard.press('KeyY');
    return waitFor('the home screen after the answer', (s) => s.home?.status === 'doing');
  }

  // From a fresh start to a game in play: the home screen reached, then Enter.
  async function startGame() {
    await reachHome();
    await page.keyboard.press('Enter');
    return waitFor('the game in play', (s) => s.scene === 'Game' && s.game?.status === 'doing');
  }

  // From a game in play: the pause key, the rewarded advertisement watched to its end and closed.
  // Resolves to the state once the reward is paid and the pause board takes touches.
  async function watchPauseAdvertisement() {
    const before = (await state()).files['gamefile.json'].coin;
    await page.keyboard.press('KeyP');
    await waitFor('the end of the advertisement countdown',
      (s) => s.ads?.overlay?.kind && s.ads.overlay.remainingMs === 0, { timeoutMs: 15000 });
    await closeAdvertisement();
    return waitFor('the reward', (s) => !s.ads.overlay && s.files['gamefile.json'].coin === before + 50);
  }

  // The close button of the advertisement on screen.
  async function closeAdvertisement() {
    const L = (await state()).layout;
    await tap(320 + L.aw / 2 - 44, 320 - L.ah / 2 + 44);
  }

  return { state, waitFor, toPage, tap, setVisibility, reachHome, startGame, watchPauseAdvertisement, closeAdvertisement };
}
