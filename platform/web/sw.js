// Keeps the whole app in the browser's cache, so that it starts again
// without a network. It is registered once the page has the menu's files,
// and keeps those at its install: the browser has them from the page's own
// downloads and only asks the server whether they changed (every file has
// an ETag), so nothing is downloaded twice. The page hands over the rest's
// name once it has come (a message), and a file of the list that is fetched
// before it is kept is kept then. A new build has a new version (this file
// changes), which fetches the new files and drops the old ones.
const CACHE = 'kidcards-@KIDCARDS_VERSION_TAG@';
const FILES = [
  './',
@KIDCARDS_FILES@];
const LATER = ['kidcards-rest.data'];

self.addEventListener('install', (event) => {
  const now = FILES.filter((f) => !LATER.includes(f));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(now)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('kidcards-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

function listed(url) {
  const path = new URL(url).pathname;
  const name = path.slice(new URL(self.registration.scope).pathname.length);
  return FILES.includes(name) || (name === '' && FILES.includes('./'));
}

self.addEventListener('message', (event) => {
  const url = new URL(event.data && event.data.keep, self.registration.scope).href;
  if (!listed(url)) return;
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.match(url, { ignoreVary: true }).then((hit) => hit || cache.add(url))));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(event.request, { ignoreSearch: true, ignoreVary: true }).then((hit) => {
        if (hit) return hit;
        return fetch(event.request).then((response) => {
          if (response.ok && listed(event.request.url)) cache.put(event.request, response.clone());
          return response;
        });
      })));
});
