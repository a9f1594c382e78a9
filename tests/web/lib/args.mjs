// The browser tests' common command line:
//   node TEST.mjs --dir SITE_DIR [--engine chromium|firefox|webkit] [--chromium /usr/bin/chromium]
//                 [--firefox /usr/bin/firefox-esr] [--webkitDriver WebKitWebDriver] [--miniBrowser PATH]
//                 [--shots DIR] [--dpr 2]
// Returns every --name value pair, with the site folder, the browsers and the screenshot folder resolved.
import fs from 'node:fs';
import path from 'node:path';

export function testArgs(argv = process.argv.slice(2)) {
  const given = {};
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i].startsWith('--')) given[argv[i].slice(2)] = argv[i + 1];
  }
  const siteDir = path.resolve(given.dir ?? 'build-web');
  const shotsDir = path.resolve(given.shots ?? path.join(siteDir, 'screenshots'));
  fs.mkdirSync(shotsDir, { recursive: true });
  return {
    ...given, siteDir, shotsDir,
    chromium: given.chromium ?? '/usr/bin/chromium',
    firefox: given.firefox ?? '/usr/bin/firefox-esr',
    webkitDriver: given.webkitDriver ?? 'WebKitWebDriver',
    miniBrowser: given.miniBrowser ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  };
}
