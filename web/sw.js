// The service worker of the site (web/offline.mjs puts the version and the
// files before its bundle, as ALGO_OFFLINE): it keeps the files a visit uses, so that the page starts with
// no network after the first visit. Each version has its own cache; a new one
// is fetched in the background at the next visit, and the visit after that
// starts with it. A page stays with its own version's files while it is open.
// @ts-check
const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));
/** @type {{version: string, visit: string[], files: string[]}} */
const offline = /** @type {any} */ (self).ALGO_OFFLINE;
const VERSION = offline.version;
const VISIT = offline.visit;  // fetched at install: what a visit uses
const FILES = offline.files;  // every file of this version, kept once used
const CACHE = 'algo-' + VERSION;
// Which version's cache each open page came from: {client id: cache name}.
const PAGES = 'algo-pages';

const here = new URL('./', worker.location.href).href;
const siteFile = url => (url.href === here ? 'index.html' : url.href.slice(here.length));

async function pages() {
  const kept = await (await caches.open(PAGES)).match('pages');
  return kept ? kept.json() : {};
}
// Forgets the pages that are closed (not the one just opening) and the
// caches no open page needs.
async function tidy(map, opening) {
  const open = new Set((await worker.clients.matchAll({includeUncontrolled: true})).map(c => c.id));
  for (const id of Object.keys(map)) if (!open.has(id) && id !== opening) delete map[id];
  await (await caches.open(PAGES)).put('pages', new Response(JSON.stringify(map)));
  const needed = new Set([CACHE, PAGES, ...Object.values(map)]);
  for (const name of await caches.keys())
    if (name.startsWith('algo-') && !needed.has(name)) await caches.delete(name);
}

worker.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Asked of the server again (a conditional request: the browser's copy
    // answers if unchanged), as the browser may hold the version before's.
    // The page at the address it was opened by (./ or index.html), so that
    // the browser's copy of it serves.
    const opened = (await worker.clients.matchAll({includeUncontrolled: true}))
        .map(c => new URL(c.url))
        .find(u => u.href.startsWith(here) && siteFile(new URL(u.pathname, u)) === 'index.html');
    const page = opened ? opened.pathname : 'index.html';
    const responses = await Promise.all(VISIT.map(async f => {
      const response = await fetch(new Request(f === 'index.html' ? page : f, {cache: 'no-cache'}));
      if (!response.ok) throw new Error(f + ': ' + response.status);
      return /** @type {[string, Response]} */ ([f, response]);
    }));
    for (const [f, response] of responses) await cache.put(f, response);
    await worker.skipWaiting();
  })());
});

worker.addEventListener('activate', event => {
  event.waitUntil((async () => {
    // The pages open now came with this version's files (the first visit's).
    const map = await pages();
    const open = await worker.clients.matchAll({includeUncontrolled: true});
    for (const client of open) map[client.id] ||= CACHE;
    await worker.clients.claim();
    await tidy(map);
  })());
});

// The site's own files from the cache of the page's version (the page's
// address with any ?keys= or ?clock=); anything else, such as a teacher's
// key script, from the network, kept only for when the network fails.
worker.addEventListener('fetch', event => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== worker.location.origin) return;
  // The class server's answers (an event stream among them) are never kept.
  if (request.url.startsWith(new URL('api/', worker.registration.scope).href)) return;
  const navigate = request.mode === 'navigate';
  const name = siteFile(new URL(url.pathname, url));
  const own = url.href.startsWith(here) && FILES.includes(name) && (navigate || !url.search);
  const mapped = pages();
  if (navigate && event.resultingClientId) {
    event.waitUntil(mapped.then(map => {
      map[event.resultingClientId] = CACHE;
      return tidy(map, event.resultingClientId);
    }));
  }
  event.respondWith((async () => {
    const map = await mapped;
    let cacheName = CACHE;
    if (!navigate && map[event.clientId] && (await caches.has(map[event.clientId])))
      cacheName = map[event.clientId];
    const cache = await caches.open(cacheName);
    if (own) {
      const kept = await cache.match(name);
      if (kept) return kept;
      const response = await fetch(request);
      if (response.ok && cacheName === CACHE && !url.search) await cache.put(name, response.clone());
      return response;
    }
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (e) {
      const kept = await cache.match(request);
      if (kept) return kept;
      throw e;
    }
  })());
});
