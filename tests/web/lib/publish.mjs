// Copies of the published site for the tests: with the page changed, and with a new build published
// over it, as a host gets one.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { siteIndex } from './siteServer.mjs';

export { siteIndex };

// Publishes a new build over the site in `dir`: the text table's file changes, and so its versioned
// name, the page and the worker. Resolves to { build, oldTable, newTable } (the table's site paths).
export function publishNextBuild(dir) {
  const index = siteIndex(dir);
  const build = index.build.split('').reverse().join('');
  const oldTable = index.bundle['/bundle/Res/script-1.csv'].url;
  const newTable = oldTable.replace(/\.[0-9a-f]{10}\./, '.0123456789.');
  fs.copyFileSync(path.join(dir, oldTable), path.join(dir, newTable));
  fs.rmSync(path.join(dir, oldTable));
  for (const name of ['index.html', 'sw.js']) {
    const file = path.join(dir, name);
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replaceAll(index.build, build).replaceAll(oldTable, newTable));
    for (const packed of ['.gz', '.br']) fs.rmSync(file + packed, { force: true });
  }
  for (const packed of ['.gz', '.br']) fs.rmSync(path.join(dir, oldTable + packed), { force: true });
  return { build, oldTable, newTable };
}

// A copy of the site in `dir` in a new temporary folder, its page rewritten by `editPage(html)` when
// given (and compressed again, as the host serves it). Returns the folder.
export function copySite(dir, editPage = null) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'snake-site-'));
  fs.cpSync(dir, copy, { recursive: true });
  if (!editPage) return copy;
  const file = path.join(copy, 'index.html');
  const page = editPage(fs.readFileSync(file, 'utf8'));
  fs.writeFileSync(file, page);
  fs.writeFileSync(file + '.gz', zlib.gzipSync(page));
  fs.writeFileSync(file + '.br', zlib.brotliCompressSync(page));
  return copy;
}

// The page with a script that calls `driver` (a function, run in the page) with `reportUrl`.
export const drivenBy = (driver, reportUrl) => (html) =>
  html.replace('</body>', `<script>(${driver})(${JSON.stringify(reportUrl)});</script></body>`);
