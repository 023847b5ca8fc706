// The service worker of the site (web/site.mjs fills in the version and the
// files): it keeps every file of the site, so that the page starts with no
// network after the first visit. Each version has its own cache; a new one
// is fetched in the background at the next visit, and the visit after that
// starts with it.
'use strict';
const VERSION = '__ALGO_VERSION__';
const FILES = ['__ALGO_FILES__'];
const CACHE = 'algo-' + VERSION;

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Asked of the server again, not of the browser's cache, which may still
    // hold the files of the version before.
    await cache.addAll(FILES.map(f => new Request(f, {cache: 'no-cache'})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('algo-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The kept files first (the page's address with any ?keys= or ?clock=);
// anything else from the network, kept too once fetched (a teacher's key
// script), and from the cache when the network fails.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The class server's answers (an event stream among them) are never kept.
  if (request.url.startsWith(new URL('api/', self.registration.scope).href)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, {ignoreSearch: request.mode === 'navigate'});
    if (kept) return kept;
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (e) {
      const any = await cache.match(request, {ignoreSearch: true});
      if (any) return any;
      throw e;
    }
  })());
});
