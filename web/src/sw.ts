/// <reference lib="webworker" />
// The service worker: keeps every file of the site so that the page opens offline after the
// first visit, and serves the pages cross-origin isolated so that a running Vorschlag search
// can be stopped without ending the core worker. Self-contained: no imports.

const sw = self as unknown as ServiceWorkerGlobalScope;
// Filled in by the build: the site's files and a version that changes with their contents.
const FILES: string[] = JSON.parse('__KESTA_FILES__');
const CACHE = 'kesta-__KESTA_VERSION__';

sw.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new URL(f, sw.registration.scope).href)))
      .then(() => sw.skipWaiting()),
  );
});

sw.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('kesta-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => sw.clients.claim()),
  );
});

function isolated(response: Response): Response {
  if (response.type === 'opaque' || response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

sw.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      const key = request.mode === 'navigate' ? new URL('index.html', sw.registration.scope).href : request;
      const cached = await cache.match(key, { ignoreSearch: true });
      if (cached) return isolated(cached);
      return isolated(await fetch(request));
    })(),
  );
});
