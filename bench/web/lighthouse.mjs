// Lighthouse's view of the browser build (its default phone: simulated slow 4G and a slower CPU). A
// canvas page gives it no largest contentful paint, so the figures taken are the first contentful
// paint, the total byte weight and the best-practices score.
import lighthouse from 'lighthouse';
import * as chromeLauncher from 'chrome-launcher';
import { chromiumFlags } from '../../tests/web/lib/browser.mjs';

export async function lighthouseFigures({ url, chromiumPath }) {
  // Without a sandbox, as Playwright starts it for the other figures (the sandbox refuses to run as root).
  const chrome = await chromeLauncher.launch({ chromePath: chromiumPath,
    chromeFlags: ['--headless=new', '--no-sandbox', ...chromiumFlags] });
  try {
    const result = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error',
      onlyCategories: ['performance', 'best-practices'] });
    const { audits, categories } = result.lhr;
    return {
      fcpMs: audits['first-contentful-paint']?.numericValue,
      byteWeight: audits['total-byte-weight']?.numericValue,
      bestPractices: categories['best-practices']?.score,
      runtimeError: result.lhr.runtimeError?.message,
    };
  } finally {
    await chrome.kill();
  }
}
