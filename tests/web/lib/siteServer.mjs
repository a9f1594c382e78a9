// The site served by our own server (tools/web/serve.py), as `./run web` serves it: content types,
// the pre-compressed copies and cache lifetimes as a static host gives them. Every response is logged,
// so a test can count the bytes the server sent.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { within } from './wait.mjs';

// The site's own index, as the page carries it.
export function siteIndex(dir) {
  const page = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
  return JSON.parse(page.match(/var snakeSite = (\{.*?\});<\/script>/)[1]);
}

const serveTool = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../tools/web/serve.py');

// Resolves to { url, responses, bytesSent(), offline(on), close() } once the server listens on a free
// port. offline(true) stops the server (the page meets refused connections, as with no network) and
// offline(false) starts it again on the same port. `options` are more of serve.py's options
// (['--timeout', '1']).
export async function serveSite(dir, options = []) {
  const responses = [];  // { method, path, status, encoding, bytes }
  let running = await start(dir, '0', responses, options);
  const port = new URL(running.url).port;
  return {
    url: running.url,
    responses,
    bytesSent: () => responses.reduce((sum, r) => sum + r.bytes, 0),
    offline: async (on) => {
      if (on && running) { await running.close(); running = null; }
      if (!on && !running) running = await start(dir, port, responses, options);
    },
    close: async () => { if (running) await running.close(); running = null; },
  };
}

function start(dir, port, responses, options) {
  const child = spawn('python3', [serveTool, '--port', port, '--log', ...options, dir],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  // Should the test's process end without closing it (a failure past every finally), the server goes too.
  const killOnExit = () => child.kill();
  process.on('exit', killOnExit);
  child.once('exit', () => process.off('exit', killOnExit));
  const listening = new Promise((resolve, reject) => {
    let buffered = '';
    let url = null;
    child.on('exit', (code) => { if (!url) reject(new Error(`serve.py exited (${code}) before it listened`)); });
    child.stdout.on('data', (chunk) => {
      buffered += chunk;
      let end;
      while ((end = buffered.indexOf('\n')) >= 0) {
        const line = buffered.slice(0, end);
        buffered = buffered.slice(end + 1);
        if (!url) {
          url = line.match(/at (http:\S+)/)?.[1];
          if (!url) { reject(new Error(`serve.py: ${line}`)); return; }
          resolve({ url, close: () => new Promise((done) => {
            if (child.exitCode !== null || child.signalCode !== null) { done(); return; }
            child.once('exit', done);
            child.kill();
          }) });
          continue;
        }
        const [method, pathName, status, encoding, bytes] = line.split(' ');
        responses.push({ method, path: pathName, status: Number(status), encoding, bytes: Number(bytes) });
      }
    });
  });
  return within('serve.py to listen', listening, 10000).catch((error) => { child.kill(); throw error; });
}
