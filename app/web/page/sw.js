// Keeps the game's files so it starts with the network off. The network is asked first, so a
// new build is picked up at once; the kept copy answers when there is no network.
"use strict";
const CACHE = "skyhop";
const FILES = ["./", "index.html", "host.js", "tapes.js", "skyhop.js", "skyhop.wasm", "skyhop.data",
               "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          // The address's query (?ads=...) does not make another file.
          caches.open(CACHE).then((cache) => cache.put(request.url.split("?")[0], copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error())));
});
