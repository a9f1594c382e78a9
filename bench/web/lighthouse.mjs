// Lighthouse's view of the browser build (its default phone: simulated slow 4G and a slower CPU): the
// first and the largest contentful paint (the page's logo picture, shown until the canvas draws it),
// the layout shift (none: the picture stands where the canvas draws the logo), the total byte weight
// and the performance, accessibility and best-practices scores.
import lighthouse from 'lighthouse';
import * as chromeLauncher from 'chrome-launcher';
import { chromiumFlags } from '../../tests/web/lib/browser.mjs';

export async function lighthouseFigures({ url, chromiumPath }) {
  // Without a sandbox, as Playwright starts it for the other figures (the sandbox refuses to run as root).
  const chrome = await chromeLauncher.launch({ chromePath: chromiumPath,
    chromeFlags: ['--headless=new', '--no-sandbox', ...chromiumFlags] });
  try {
    const result = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error',
      onlyCategories: ['performance', 'accessibility', 'best-practices'] });
    const { audits, categories } = result.lhr;
    return {
      fcpMs: audits['first-contentful-paint']?.numericValue,
      lcpMs: audits['largest-contentful-paint']?.numericValue,
      cls: audits['cumulative-layout-shift']?.numericValue,
      byteWeight: audits['total-byte-weight']?.numericValue,
      performance: categories.performance?.score,
      accessibility: categories.accessibility?.score,
      failed: Object.values(audits).filter((a) => a.score !== null && a.score < 0.9 &&
        ['binary', 'numeric'].includes(a.scoreDisplayMode)).map((a) => `${a.id} ${a.displayValue ?? a.score}`),
      bestPractices: categories['best-practices']?.score,
      runtimeError: result.lhr.runtimeError?.message,
    };
  } finally {
    await chrome.kill();
  }
}
