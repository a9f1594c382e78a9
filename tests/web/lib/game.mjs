// Driving the running game from a test: its state dump, waiting on it, and taps in canvas units.
export function gameDriver(page) {
  const state = () => page.evaluate(() => (window.snakeState ? window.snakeState() : null));
  // Polls the state dump until `test` holds (on the page of the site build `build`, when given; a
  // page that starts again meanwhile is waited for); `seen` watches every dump on the way.
  async function waitFor(what, test, { timeoutMs = 15000, build, seen } = {}) {
    const end = Date.now() + timeoutMs;
    let last = null;
    while (Date.now() < end) {
      const onBuild = build === undefined || await page.evaluate(() => window.snakeSite?.build).catch(() => null) === build;
      last = onBuild ? await state().catch(() => null) : null;
      if (last && seen) seen(last);
      if (last && test(last)) return last;
      await page.waitForTimeout(50);
    }
    throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last)?.slice(0, 2000)}`);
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
  return { state, waitFor, toPage, tap };
}
