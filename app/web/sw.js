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

async function buildCaches() {
  const names = await caches.keys();
  return names.filter((name) => name.startsWith(PREFIX) && name !== CACHE);
}

// A file of this build: from an older build's cache when it has the same versioned name (the same
// bytes), else from the network (the browser's HTTP cache spares a second download of what the page
// has just fetched).
async function take(cache, old, url) {
  for (const name of old) {
    const hit = await (await caches.open(name)).match(url);
    if (hit) return cache.put(url, hit);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
  return cache.put(url, response);
}

async function install() {
  const cache = await caches.open(CACHE);
  const old = await buildCaches();
  // The page is fetched past the HTTP cache and must be this build's page.
  const page = await fetch(new Request(pageUrl, { cache: 'no-cache' }));
  const text = await page.clone().text();
  if (!page.ok || !text.includes(BUILD)) throw new Error('the site holds another build than this worker');
  await cache.put(pageUrl, page);
  await Promise.all([...known].map((url) => take(cache, old, url)));
  // The settings as they are now (the first visit read them before this worker was in charge), else
  // the last good copy an older build kept, for offline starts; a site without them has none.
  const settings = await fetch(new Request(settingsUrl, { cache: 'no-store' })).catch(() => null);
  if (settings?.ok) {
    await cache.put(settingsUrl, settings);
  } else {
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

async function respond(request, url) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(url);
  if (hit) return hit;
  const response = await fetch(request);
  if (response.ok && lazy.has(url)) await cache.put(url, response.clone());
  return response;
}

// The settings from the network first, so an edit takes effect at the next start; offline, from the
// last copy the network gave, and with none, an empty set (every setting at its default) rather
// than a failed request.
async function settings(request) {
  const cache = await caches.open(CACHE);
  let response;
  try {
    response = await fetch(request);
  } catch (err) {
    return (await cache.match(settingsUrl)) ??
      new Response('{}', { headers: { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' } });
  }
  if (response.ok) await cache.put(settingsUrl, response.clone());
  else if (response.status === 404 || response.status === 410) await cache.delete(settingsUrl);  // taken down
  else return (await cache.match(settingsUrl)) ?? response;  // a passing server fault
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.hash = '';
  if (request.mode === 'navigate') {
    if (url.href === pageUrl || url.href === pageUrl + 'index.html') event.respondWith(respond(request, pageUrl));
    return;
  }
  if (url.href === settingsUrl) {
    event.respondWith(settings(request));
    return;
  }
  // Only this build's files and the settings; anything else (other sites) is the network's.
  if (known.has(url.href) || lazy.has(url.href)) event.respondWith(respond(request, url.href));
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

// The page names the dense art it fetched before this worker was in charge, to keep it as well.
self.addEventListener('message', (event) => {
  const urls = (event.data && event.data.keep) || [];
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const href of urls) {
      const url = new URL(href, scope).href;
      if (lazy.has(url) && !(await cache.match(url))) await take(cache, [], url).catch(() => {});
    }
  })());
});
