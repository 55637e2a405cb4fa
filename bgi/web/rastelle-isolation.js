// Cross-origin isolation for hosts that cannot send the headers: a program's threads need
// SharedArrayBuffer, which a browser gives only to a page sent with
// "Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: require-corp".
// Loaded by the page, this file registers itself as the page's service worker, which adds those
// headers to the page's own responses, and reloads the page once; run as the service worker, it
// does the adding. A host that sends the headers (bin/rastelle-serve) needs none of it.
if (typeof window === 'undefined') {
  self.addEventListener('install', () => self.skipWaiting());
  self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
  self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.cache === 'only-if-cached' && request.mode !== 'same-origin') return;
    if (new URL(request.url).origin !== self.location.origin) return;  // ours only
    event.respondWith(fetch(request).then((response) => {
      if (response.status === 0) return response;
      const headers = new Headers(response.headers);
      headers.set('Cross-Origin-Opener-Policy', 'same-origin');
      headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
      headers.set('Cross-Origin-Resource-Policy', 'same-origin');
      return new Response(response.body,
                          {status: response.status, statusText: response.statusText, headers});
    }));
  });
} else if (!window.crossOriginIsolated) {
  // Reloaded once by us already and still not isolated: say so instead of reloading for ever.
  const tried = sessionStorage.getItem('rastelle-isolation') === location.href;
  window.rastelleIsolation = 'unavailable';
  if (!tried && window.isSecureContext && navigator.serviceWorker) {
    window.rastelleIsolation = 'reloading';
    sessionStorage.setItem('rastelle-isolation', location.href);
    navigator.serviceWorker.register(document.currentScript.src)
        .then(() => navigator.serviceWorker.ready)
        .then(() => location.reload())
        .catch(() => { window.rastelleIsolation = 'unavailable'; });
  }
} else {
  sessionStorage.removeItem('rastelle-isolation');
}
