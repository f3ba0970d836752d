// Keeps the game playable without a network: every file of the game is cached when the worker is
// installed, and each request goes to the network first (so a new build is picked up at once) and
// falls back to the cache when the network cannot answer. The saved keys live in local storage,
// which needs none of this.
const CACHE = 'salon-@SALON_WEB_VERSION@';
const FILES = ['./', 'index.html', 'game.js', 'game.wasm', 'game.data', 'Quicksand-Bold.ttf',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'@SALON_WEB_PAGES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('salon-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error())));
});
