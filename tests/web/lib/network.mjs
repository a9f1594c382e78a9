// A network between the browser and the site's server that can fall silent: requests whose path a test
// names are held open with no answer, as a tunnel or one bar of signal leaves them, and go on to the
// server once it answers again. It stands in the test's process, not in the server: the server is the
// one players' site is served with (serve.py), and holding is no part of a host's job.
//
// networkTo(url) resolves to { url, hold(test), release(), held(), close() } once listening on a free
// port of the loopback interface. hold(test) holds every request whose path test(path) accepts, until
// release() passes them all on; held() lists the paths held so far, each time it was asked for.
import http from 'node:http';

export function networkTo(serverUrl) {
  const server = new URL(serverUrl);
  let holding = null;
  let parked = [];
  const heldPaths = [];
  const pass = (req, res) => {
    const onward = http.request({ host: server.hostname, port: server.port, method: req.method, path: req.url,
      headers: req.headers }, (answer) => {
      res.writeHead(answer.statusCode, answer.headers);
      answer.pipe(res);
    });
    // The server gone (stopped as offline, say): the browser meets a connection cut, as with no network.
    onward.on('error', () => req.socket.destroy());
    req.pipe(onward);
  };
  const proxy = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://localhost').pathname;
    if (holding && holding(name)) {
      heldPaths.push(name);
      parked.push([req, res]);
      return;
    }
    pass(req, res);
  });
  return new Promise((resolve) => proxy.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${proxy.address().port}/`,
    hold: (test) => { holding = test; },
    release: () => {
      holding = null;
      const waiting = parked;
      parked = [];
      for (const [req, res] of waiting) if (!res.destroyed && !req.socket.destroyed) pass(req, res);
    },
    held: () => heldPaths.slice(),
    close: () => {
      holding = null;
      parked = [];
      proxy.closeAllConnections();
      return new Promise((done) => proxy.close(done));
    },
  })));
}
