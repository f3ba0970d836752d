// Keeps the game playable without a network, one version at a time. When this worker installs it
// fetches every file of its version (the list below, written by the build) into a cache of that
// version's own; only once all of them are there does it take over, whole, and the caches of
// older versions are dropped. Nothing is ever written into a cache afterwards, so an offline start
// never mixes the files of two versions. Requests go to the network first (a new deployment is
// seen at once); one that fails, or does not answer within a few seconds, is answered from this
// version's cache. The saved keys live in local storage, which needs none of this.
const VERSION = '@SALON_WEB_VERSION@';
const CACHE = 'salon-' + VERSION;
const FILES = ['./', 'index.html', 'game.js', 'game.wasm', 'game.data', 'Quicksand-Bold.woff2',
               'manifest.webmanifest', 'icon-32.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'@SALON_WEB_PAGES@];
const NETWORK_WAIT_MS = 4000;

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache: the files as the server has them now.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('salon-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The network's answer, or a failure once it has taken too long.
function fromNetwork(request) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the network is too slow')), NETWORK_WAIT_MS);
    fetch(request).then((response) => { clearTimeout(timer); resolve(response); },
                        (error) => { clearTimeout(timer); reject(error); });
  });
}

function fromCache(request) {
  return caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fromNetwork(request)
    .then((response) => response.ok ? response : fromCache(request).then((hit) => hit || response))
    .catch(() => fromCache(request).then((hit) => hit || Response.error())));
});
