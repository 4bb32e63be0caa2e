// The page's service worker: keeps the page, the engine build the browser runs and, once a phrase
// standard has been chosen, the phrase data, so that the page installs and opens without a
// network once it has been opened. gen-service-worker.py
// writes the cache's name (the version and a hash of the built files) and the page's files.
'use strict';

const kCache = '@QUILLORA_CACHE@';
const kPage = [@QUILLORA_FILES@];

// Installing keeps the page's own files; the page names its engine build once it runs.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(['./', ...kPage]))
    .then(() => self.skipWaiting()));
});

// A new version takes over at once and drops the files of the old one.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('quillora-') &&
      name !== kCache).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  const { keep } = event.data || {};
  if (!Array.isArray(keep)) return;
  const [port] = event.ports;
  // Files fetched through this worker are kept already: only the others are fetched again.
  event.waitUntil(caches.open(kCache).then(async (cache) => {
    const kept = await Promise.all(keep.map((name) => cache.match(name)));
    await cache.addAll(keep.filter((_, i) => !kept[i]));
  }).then(() => port && port.postMessage(true), () => port && port.postMessage(false)));
});

// Kept files first, the network for the rest, which is kept too. A query such as ?portable
// names the same file; its copy is a new response, so that a page or worker loaded with the
// query still sees it in its own address (a kept response would bring the address it was kept
// under).
self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const kept = await cache.match(request);
    if (kept) return kept;
    const same = await cache.match(request, { ignoreSearch: true });
    if (same) return new Response(same.body, same);
    const response = await fetch(request);
    if (response.ok) cache.put(request, response.clone());
    return response;
  }));
});
