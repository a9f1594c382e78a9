// The game's service worker: it keeps one build's files and serves them, with or without a network.
// A new build's worker fetches its whole set beside the old one and takes over only at the next
// start, once no page of the old build is open (asked by that start's page, see below); then the old
// build's cache is deleted. So a page and
// every file it loads always come from one build.
const BUILD = __BUILD__;
// The page ('./') and every file the first visit fetches.
const PRECACHE = __PRECACHE__;
// Dense art variants: kept once a screen has fetched them.
const LAZY = new Set(__LAZY__);
const PREFIX = 'snake-';
const CACHE = PREFIX + BUILD;
const scope = new URL('./', self.location.href);
const known = new Set(PRECACHE.filter((p) => p !== './').map((p) => new URL(p, scope).href));
const lazy = new Set([...LAZY].map((p) => new URL(p, scope).href));
const pageUrl = scope.href;
// The site operator's settings beside the page: not part of a build, edited in place.
const settingsUrl = new URL('settings.json', scope).href;

// A request of the worker's own is given up when no answer comes within ANSWER_MS or its body stops
// for STALL_MS: a network may connect and never answer, and a request left open keeps this worker
// busy (a new build's worker waits for an old one to be idle before it takes over). A slow network
// that keeps sending still gets a file of any size. `options.signal` gives it up sooner.
const ANSWER_MS = 10000;
const STALL_MS = 10000;

async function fetchWithin(request, options = {}) {
  const abort = new AbortController();
  const giveUp = () => abort.abort();
  if (options.signal?.aborted) giveUp();
  options.signal?.addEventListener('abort', giveUp, { once: true });
  let timer = setTimeout(giveUp, ANSWER_MS);
  let response;
  try {
    response = await fetch(request, { ...options, signal: abort.signal });
  } finally {
    clearTimeout(timer);
  }
  if (!response.body) return response;
  const reader = response.body.getReader();
  const body = new ReadableStream({
    async pull(controller) {
      timer = setTimeout(giveUp, STALL_MS);
      try {
        const { done, value } = await reader.read();
        if (done) controller.close();
        else controller.enqueue(value);
      } catch (err) {
        controller.error(err);
      } finally {
        clearTimeout(timer);
      }
    },
    cancel(reason) {
      clearTimeout(timer);
      return reader.cancel(reason);
    },
  });
  return new Response(body, { status: response.status, statusText: response.statusText, headers: response.headers });
}

async function buildCaches() {
  const names = await caches.keys();
  return names.filter((name) => name.startsWith(PREFIX) && name !== CACHE);
}

// A file of this build: from an older build's cache when it has the same versioned name (the same
// bytes), else from the network (the browser's HTTP cache spares a second download of what the page
// has just fetched). `signal` gives up the download.
async function take(cache, old, url, signal) {
  for (const name of old) {
    const hit = await (await caches.open(name)).match(url);
    if (hit) return cache.put(url, hit);
  }
  const response = await fetchWithin(url, { signal });
  if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
  return cache.put(url, response);
}

async function install() {
  const cache = await caches.open(CACHE);
  const old = await buildCaches();
  // The page is fetched past the HTTP cache and must be this build's page.
  const page = await fetchWithin(new Request(pageUrl, { cache: 'no-cache' }));
  const text = await page.clone().text();
  if (!page.ok || !text.includes(BUILD)) throw new Error('the site holds another build than this worker');
  await cache.put(pageUrl, page);
  await Promise.all([...known].map((url) => take(cache, old, url)));
  // The settings as they are now (the first visit read them before this worker was in charge), else
  // the last good copy an older build kept, for offline starts; a site without them has none.
  const settings = await revalidate(cache);
  if (!settings?.ok) {
    for (const name of old) {
      const copy = await (await caches.open(name)).match(settingsUrl);
      if (copy) { await cache.put(settingsUrl, copy); break; }
    }
  }
  // Dense art this device has used before, where the new build has the same files.
  for (const name of old) {
    for (const request of await (await caches.open(name)).keys()) {
      if (lazy.has(request.url)) await take(cache, [name], request.url);
    }
  }
}

self.addEventListener('install', (event) => event.waitUntil(install()));

// Other builds' caches, deleted by the build in charge (never while a newer one is on its way in, whose
// cache is one of them).
async function deleteOldCaches() {
  if (self.registration.installing || self.registration.waiting) return;
  await Promise.all((await buildCaches()).map((name) => caches.delete(name)));
}

self.addEventListener('activate', (event) => event.waitUntil((async () => {
  await deleteOldCaches();
  // The first visit's page is this build's own: it is served from here from now on.
  await self.clients.claim();
})()));

// Every start of a page of this build asks again, so no old build's cache outlives a start: at the
// take-over alone, WebKit kept them all (an old build's worker still answering then may open its
// cache anew).
self.addEventListener('message', (event) => {
  if (event.data && event.data.cleanUp) event.waitUntil(deleteOldCaches());
});

// Dense art not kept yet comes from the network: its answer within LAZY_ANSWER_MS and the whole file
// within LAZY_WHOLE_MS (a 600 kB picture at 10 kB/s), or the request is given up and the page asks
// again later. A request left open would keep this worker busy, and a new build's worker waits for
// an old one to be idle before it takes over.
const LAZY_ANSWER_MS = 10000;
const LAZY_WHOLE_MS = 60000;

// A file of this build from the cache; dense art not kept yet from the network, kept as it streams
// to the page.
async function respond(event, url) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(url);
  if (hit) return hit;
  if (!lazy.has(url)) return fetchWithin(event.request);
  const abort = new AbortController();
  let timer = setTimeout(() => abort.abort(), LAZY_ANSWER_MS);
  const response = await fetch(event.request, { signal: abort.signal }).finally(() => clearTimeout(timer));
  if (!response.ok) return response;
  timer = setTimeout(() => abort.abort(), LAZY_WHOLE_MS);
  event.waitUntil(cache.put(url, response.clone()).catch(() => {}).finally(() => clearTimeout(timer)));
  return response;
}

const noSettings = () =>
  new Response('{}', { headers: { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' } });

// How long the worker waits for the network's settings: a wait left open would keep this worker busy,
// and a new build's worker waits for an old one to be idle before it takes over.
const SETTINGS_WAIT_MS = 10000;

// The settings as the network has them now, kept for the next start: an edit of the operator's takes
// effect then. A file taken down (404, 410) takes the copy with it; a passing server fault or no
// network keeps it. Resolves to the network's response (read whole), or null without one in time.
async function revalidate(cache) {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), SETTINGS_WAIT_MS);
  try {
    const response = await fetch(new Request(settingsUrl, { cache: 'no-store', credentials: 'same-origin', signal: abort.signal }));
    const body = await response.arrayBuffer();
    const copy = new Response(body, { status: response.status, statusText: response.statusText, headers: response.headers });
    if (response.ok) await cache.put(settingsUrl, copy.clone());
    else if (response.status === 404 || response.status === 410) await cache.delete(settingsUrl);
    return copy;
  } catch (err) {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

// The settings from the copy this worker keeps, at once, while the network's answer is fetched for
// the next start (a silent network must not hold a start that has every file of the build here).
// With no copy yet, the network's answer, and with none, an empty set (every setting at its
// default) rather than a failed request; the page gives up on a network that does not answer.
async function settings(event) {
  const cache = await caches.open(CACHE);
  const copy = await cache.match(settingsUrl);
  const fresh = revalidate(cache);
  event.waitUntil(fresh);
  if (copy) return copy;
  return (await fresh) ?? noSettings();
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.hash = '';
  if (request.mode === 'navigate') {
    if (url.href === pageUrl || url.href === pageUrl + 'index.html') event.respondWith(respond(event, pageUrl));
    return;
  }
  if (url.href === settingsUrl) {
    event.respondWith(settings(event));
    return;
  }
  // Only this build's files and the settings; anything else (other sites) is the network's.
  if (known.has(url.href) || lazy.has(url.href)) event.respondWith(respond(event, url.href));
});

// A page starting while this worker waits asks it to take over at once: it does when that page is the
// only one of the site open, so no page of the old build loses its files mid-game, and the page starts
// again on this build. (A browser that is closed while the old build's page is open would otherwise
// keep this worker waiting at every start.)
self.addEventListener('message', (event) => {
  if (!event.data || !event.data.takeOver || !event.ports[0]) return;
  event.waitUntil((async () => {
    const open = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    const alone = open.length <= 1;
    if (alone) await self.skipWaiting();
    event.ports[0].postMessage({ takingOver: alone });
  })());
});

// The page names the dense art it fetched before this worker was in charge, to keep it as well:
// each file within LAZY_WHOLE_MS, as a screen's.
self.addEventListener('message', (event) => {
  const urls = (event.data && event.data.keep) || [];
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const href of urls) {
      const url = new URL(href, scope).href;
      if (!lazy.has(url) || await cache.match(url)) continue;
      const abort = new AbortController();
      const timer = setTimeout(() => abort.abort(), LAZY_WHOLE_MS);
      await take(cache, [], url, abort.signal).catch(() => {}).finally(() => clearTimeout(timer));
    }
  })());
});
