// Keeps one whole build of the game so it starts from the phone's own storage, network or not.
// Its bytes name the build, so a new build on the server installs a new worker in the
// background; that one waits, and takes over at the next start, when no page of the old build
// is open: a page never mixes files of two builds.
"use strict";
const BUILD = "@SKYHOP_BUILD@";
const FILES = @SKYHOP_FILES@;
const VERSIONED = @SKYHOP_VERSIONED@;
const CACHE = "skyhop-" + BUILD;

// The address each file is kept under: the one the page asks for.
function address(name) {
  if (name === "index.html") return "./";
  return VERSIONED.includes(name) ? name + "?v=" + BUILD : name;
}

self.addEventListener("install", (event) => {
  // The page that registered this worker has just loaded these: force-cache takes them from
  // the browser's own cache rather than the network.
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(FILES.map(async (name) => {
    const response = await fetch(address(name), { cache: name === "index.html" ? "no-cache" : "force-cache" });
    // A server already on a newer build answers this one's addresses with its own bytes and
    // says not to keep them; that build's worker will be the one to install.
    if (!response.ok || /no-store/.test(response.headers.get("Cache-Control") || "")) {
      throw new Error(`${name}: not this build's (${response.status})`);
    }
    if (name === "index.html" && !(await response.clone().text()).includes(BUILD)) {
      throw new Error("index.html: not this build's");
    }
    await cache.put(address(name), response);
  }))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  // Every address of the page (?ads=..., ?args=...) is the one page.
  const key = request.mode === "navigate" ? "./" : request;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = await cache.match(key, { ignoreVary: true });
    return hit || fetch(request);
  }));
});
