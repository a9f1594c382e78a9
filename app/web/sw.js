// The game's service worker: it keeps one build's files and serves them, with or without a network.
// A new build's worker fetches its whole set beside the old one and takes over only at the next
// start, once no page of the old build is open; then the old build's cache is deleted. So a page and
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

self.addEventListener('activate', (event) => event.waitUntil((async () => {
  await Promise.all((await buildCaches()).map((name) => caches.delete(name)));
  // The first visit's page is this build's own: it is served from here from now on.
  await self.clients.claim();
})()));

// How long a dense art file not kept yet may keep the worker waiting for the network's answer; the
// page asks again later (and gives up itself on a body that stops coming).
const LAZY_WAIT_MS = 10000;

// The response, or a failure once `ms` have passed without one.
function within(ms, response) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`no answer within ${ms / 1000} s`)), ms);
  });
  return Promise.race([response, late]).finally(() => clearTimeout(timer));
}

// A file of this build from the cache; dense art not kept yet from the network, kept as it streams
// to the page.
async function respond(event, url) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(url);
  if (hit) return hit;
  if (!lazy.has(url)) return fetch(event.request);
  const response = await within(LAZY_WAIT_MS, fetch(event.request));
  if (response.ok) event.waitUntil(cache.put(url, response.clone()).catch(() => {}));
  return response;
}

const noSettings = () =>
  new Response('{}', { headers: { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' } });

// The settings as the network has them now, kept for the next start: an edit of the operator's takes
// effect then. A file taken down (404, 410) takes the copy with it; a passing server fault or no
// network keeps it. Resolves to the network's response, or null without one.
async function revalidate(cache) {
  let response;
  try {
    response = await fetch(new Request(settingsUrl, { cache: 'no-store', credentials: 'same-origin' }));
  } catch (err) {
    return null;
  }
  if (response.ok) await cache.put(settingsUrl, response.clone());
  else if (response.status === 404 || response.status === 410) await cache.delete(settingsUrl);
  return response;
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
