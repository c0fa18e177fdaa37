// Offline play: the page's files, cached under the build they belong to. Written into the built
// page by scripts/web-package.py, which puts in the build id (a hash of every file the page loads)
// and the list of those files.
//
// A new build's worker caches the whole new build beside the old one and waits; the old worker
// goes on answering the pages that run the old build. A page tells the waiting worker to take
// over once it has loaded all it needs (page.js, after the first frame); the new worker then
// deletes the old cache, and the next load is the new build from end to end. A page is never
// answered from two builds.
"use strict";
const BUILD = "@HALFLIGHT_BUILD_ID@";
const CACHE = "halflight-" + BUILD;
const FILES = @HALFLIGHT_FILES@;

self.addEventListener("install", (event) => {
  // Past the browser's HTTP cache: the files must be this build's.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((name) => new Request(name, { cache: "reload" })))));
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith("halflight-") && name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const folder = new URL("./", self.location);
  if (url.origin !== folder.origin || !url.pathname.startsWith(folder.pathname)) return;
  // The page is one file whatever its query (?scene=...); the folder's own address is the page.
  const name = url.pathname.slice(folder.pathname.length) || "index.html";
  if (!FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name))
    .then((cached) => cached || fetch(request)));
});
