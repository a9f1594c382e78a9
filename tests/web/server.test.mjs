// The published site as its server sends it, without a browser, so once for every engine: exactly
// the files the page, its manifest and its worker name, each carrying its content hash; types,
// compressed copies and cache lifetimes; nothing from outside the site, no answer for what is no path,
// and a client that trickles or says nothing cut off.
//
//   node server.test.mjs --dir SITE_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { browserTest } from './lib/runner.mjs';
import { siteIndex } from './lib/siteServer.mjs';
import { waitUntil } from './lib/wait.mjs';

function filesBelow(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const rel = prefix + entry.name;
    if (entry.isSymbolicLink()) return [`${rel} (symlink)`];
    return entry.isDirectory() ? filesBelow(path.join(dir, entry.name), rel + '/') : [rel];
  });
}

await browserTest(async (t) => {
  const { args, step } = t;
  step('the site holds exactly what the page, its manifest and its worker name');
  const index = siteIndex(args.siteDir);
  const manifestName = fs.readFileSync(path.join(args.siteDir, 'index.html'), 'utf8').match(/rel="manifest" href="([^"]+)"/)[1];
  const manifest = JSON.parse(fs.readFileSync(path.join(args.siteDir, manifestName), 'utf8'));
  const touchIcon = fs.readFileSync(path.join(args.siteDir, 'index.html'), 'utf8').match(/rel="apple-touch-icon" href="([^"]+)"/)[1];
  const named = new Set(['index.html', 'sw.js', 'settings.json', manifestName, touchIcon, ...Object.values(index.program),
    ...Object.values(index.bundle).map((e) => e.url), ...manifest.icons.map((i) => i.src)]);
  const present = filesBelow(args.siteDir);
  const stray = present.filter((f) => !named.has(f.replace(/\.(gz|br)$/, '')));
  assert.deepEqual(stray, [], 'nothing in the site that no page, manifest or worker names');
  for (const f of named) assert.ok(present.includes(f), `${f} is in the site`);
  for (const f of named) {
    if (['index.html', 'sw.js', 'settings.json'].includes(f)) continue;
    assert.match(f, /\.[0-9a-f]{10}\.[a-z0-9]+$/, `${f} carries its content hash`);
  }
  assert.ok(present.includes(index.program['index.wasm'] + '.br') || present.includes(index.program['index.wasm'] + '.gz'),
    'the program is pre-compressed');
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'portrait');
  assert.deepEqual(manifest.icons.map((i) => [i.sizes, i.purpose]),
    [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]);

  step('the server sends nothing from outside the site, refuses what is no path, drops idle connections');
  {
    const tiny = fs.mkdtempSync(path.join(os.tmpdir(), 'snake-tiny-site-'));
    const outside = path.join(tiny, '..', `${path.basename(tiny)}-outside.txt`);
    fs.writeFileSync(outside, 'not part of the site');
    fs.writeFileSync(path.join(tiny, 'index.html'), '<p>tiny</p>');
    fs.writeFileSync(path.join(tiny, 'sw.js'), '// the worker');
    fs.symlinkSync(outside, path.join(tiny, 'sw.js.br'));  // a compressed copy that is a way out
    t.defer(() => {
      fs.rmSync(tiny, { recursive: true, force: true });
      fs.rmSync(outside, { force: true });
    });
    const tinyServer = await t.serve({ dir: tiny, serverArgs: ['--timeout', '1', '--idle', '1'] });
    const worker = await fetch(tinyServer.url + 'sw.js', { headers: { 'Accept-Encoding': 'br' } });
    assert.equal(worker.headers.get('content-encoding'), null, 'the linked copy is not sent');
    assert.equal(await worker.text(), '// the worker');
    for (const bad of ['index.html%00.png', '%ff', 'a%0ab', '..%2findex.html']) {
      assert.equal((await fetch(tinyServer.url + bad)).status, 400, bad);
    }
    // A client trickling its request a byte at a time, or sending nothing, is cut off at the timeout.
    const { port, hostname } = new URL(tinyServer.url);
    const closedAfter = (request) => new Promise((resolve, reject) => {
      const began = Date.now();
      const socket = net.connect(Number(port), hostname);
      let sent = 0;
      const trickle = setInterval(() => { if (sent < request.length) socket.write(request[sent++]); }, 100);
      const limit = setTimeout(() => { socket.destroy(); reject(new Error('still open after 8 s')); }, 8000);
      socket.on('close', () => { clearInterval(trickle); clearTimeout(limit); resolve(Date.now() - began); });
      socket.on('error', () => {});
    });
    for (const request of ['GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ' + 'a'.repeat(100), '']) {
      const ms = await closedAfter(request);
      assert.ok(ms >= 900 && ms < 4000, `closed after ${ms} ms (${request ? 'trickling' : 'idle'})`);
    }
    // A request head is held to 64 KiB (431 past it, however it is made up); what a client sends
    // reaches the log with every byte outside printable ASCII shown as \xNN.
    const answer = (request) => new Promise((resolve, reject) => {
      const socket = net.connect(Number(port), hostname, () => socket.end(Buffer.from(request, 'latin1')));
      let got = '';
      const limit = setTimeout(() => { socket.destroy(); reject(new Error('no answer within 4 s')); }, 4000);
      socket.on('data', (chunk) => {
        got += chunk.toString('latin1');
        if (!got.includes('\r\n')) return;
        clearTimeout(limit);
        socket.destroy();
        resolve(got.slice(0, got.indexOf('\r\n')));
      });
      socket.on('error', () => {});
    });
    const manyHeaders = Array.from({ length: 90 }, (_, i) => `X-${i}: ${'b'.repeat(1000)}\r\n`).join('');
    for (const [head, status] of [[`X-Big: ${'a'.repeat(70 * 1024)}\r\n`, 431], [manyHeaders, 431],
      [`X-Big: ${'a'.repeat(60 * 1024)}\r\n`, 200]]) {
      assert.equal(await answer(`GET / HTTP/1.1\r\nHost: x\r\n${head}\r\n`), `HTTP/1.1 ${status} ` +
        (status === 431 ? 'Request Header Fields Too Large' : 'OK'), `${head.length} bytes of headers`);
    }
    assert.equal(await answer('GET /\x1b]0;owned\x07\x9b2J HTTP/1.1\r\nHost: x\r\n\r\n'), 'HTTP/1.1 400 Bad Request');
    // The line comes a moment after the answer.
    const logged = await waitUntil('the request logged',
      () => tinyServer.responses.find((r) => r.status === 400 && r.path.includes('owned')), { timeoutMs: 2000, pollMs: 20 });
    assert.equal(logged.path, '/\\x1b]0;owned\\x07\\x9b2J');
  }

  const server = await t.serve();
  step('types, compressed copies and cache lifetimes');
  const wasm = index.program['index.wasm'];
  const table = [
    // path, Accept-Encoding, type, encoding, cache
    [wasm, 'gzip, deflate, br', 'application/wasm', 'br', /immutable/],
    [wasm, 'gzip', 'application/wasm', 'gzip', /immutable/],
    [wasm, 'br;q=0, gzip', 'application/wasm', 'gzip', /immutable/],
    [wasm, '', 'application/wasm', null, /immutable/],
    ['', 'br', 'text/html; charset=utf-8', 'br', /^no-cache$/],
    ['sw.js', 'br', 'text/javascript; charset=utf-8', 'br', /^no-cache$/],
    ['settings.json', 'br', 'application/json', null, /^no-cache$/],
    [manifestName, 'br', 'application/manifest+json', 'br', /immutable/],
    [index.bundle['/bundle/Res/Logo/logo.png'].url, 'br', 'image/png', null, /immutable/],
  ];
  for (const [file, accept, type, encoding, cache] of table) {
    const response = await fetch(server.url + file, { headers: { 'Accept-Encoding': accept } });
    await response.arrayBuffer();
    assert.equal(response.status, 200, file);
    assert.equal(response.headers.get('content-type'), type, file);
    assert.equal(response.headers.get('content-encoding'), encoding, `${file} for "${accept}"`);
    assert.match(response.headers.get('cache-control'), cache, file);
  }
  for (const bad of ['../site.test.mjs', '%2e%2e/x', 'missing.js', '.hidden']) {
    assert.equal((await fetch(server.url + bad)).status, 404, bad);
  }
});
