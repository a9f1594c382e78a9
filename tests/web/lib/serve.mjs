// A static server of a folder on a free port of the loopback interface, nothing cached.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.data': 'application/octet-stream',
};

// Resolves to { server, url, offline, hold, release, held } once listening; server.close() stops it.
// `page`, when given, rewrites the page (index.html) as it is served; `offline(true)` makes the server
// drop every request unanswered, as a network that is gone, for the engines that cannot go offline
// themselves. `hold(test)` leaves every request whose path `test` accepts open with no answer, as a
// silent network does, until `release()` answers them all as usual; `held()` lists the paths held.
export function serve(dir, { page } = {}) {
  let dropping = false;
  let holding = null;
  let parked = [];
  const heldPaths = [];
  const root = path.resolve(dir);
  const answer = (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
    if (page && file === path.join(root, 'index.html')) res.end(page(fs.readFileSync(file, 'utf8')));
    else fs.createReadStream(file).pipe(res);
  };
  const server = http.createServer((req, res) => {
    if (dropping) { req.socket.destroy(); return; }
    const name = new URL(req.url, 'http://localhost').pathname;
    if (holding && holding(name)) {
      heldPaths.push(name);
      parked.push([req, res]);
      return;
    }
    answer(req, res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    server,
    url: `http://127.0.0.1:${server.address().port}/`,
    offline: (on) => { dropping = on; },
    hold: (test) => { holding = test; },
    release: () => {
      holding = null;
      const waiting = parked;
      parked = [];
      for (const [req, res] of waiting) if (!res.destroyed && !req.socket.destroyed) answer(req, res);
    },
    held: () => heldPaths.slice(),
  })));
}
