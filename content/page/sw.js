// The offline worker of the web version: keeps a copy of the game so that it starts without a
// connection. Pages are asked of the network first, so a new release arrives at once; every other
// file is taken from the copy first, since a file's name changes whenever its bytes do.
const cacheName = 'lexorb-v1';

self.addEventListener('install', () => self.skipWaiting());

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name !== cacheName) await caches.delete(name);
    await self.clients.claim();
  })());
});

// Not waited for; a copy that cannot be stored is simply missing later.
function keep(request, response) {
  const copy = response.clone();
  caches.open(cacheName).then((cache) => cache.put(request, copy)).catch(() => {});
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const cached = () => caches.open(cacheName).then((cache) => cache.match(request));
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).then((response) => {
      keep(request, response);   // whatever its status: an error page offline beats none
      return response;
    }, () => cached().then((copy) => copy || Response.error())));
    return;
  }
  event.respondWith(cached().then((copy) => copy || fetch(request).then((response) => {
    if (response.ok) keep(request, response);
    return response;
  })));
});
