// A static file server for the browser build: right MIME types (wasm streaming needs them),
// the build's .br or .gz copy when the browser takes it, nothing outside its root. Addresses
// that carry this build's id (?v=ID) never change, so browsers may keep them for a year; the
// rest is checked again at every visit. Used by scripts/web and by the browser tests.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".json": "application/json",
};

// The codings the request accepts, best first: "br;q=0.5, gzip" -> ["gzip", "br"].
function acceptedCodings(header) {
  const codings = [];
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";").map((s) => s.trim());
    if (!name) continue;
    let q = 1;
    for (const p of params) {
      const m = /^q=([0-9.]+)$/.exec(p);
      if (m) q = Number(m[1]);
    }
    if (q > 0 && (name === "br" || name === "gzip")) codings.push({ name, q });
  }
  // Equal weights: brotli is the smaller one.
  codings.sort((a, b) => b.q - a.q || (a.name === "br" ? -1 : 1));
  return codings.map((c) => c.name);
}

function buildId(root) {
  try {
    return fs.readFileSync(path.join(root, "build-id"), "utf8").trim();
  } catch (e) {
    return "";
  }
}

// `requests` counts the answers per path, for tests that check what a visit fetched.
function serve(root, host, port) {
  root = path.resolve(root);
  const requests = new Map();
  const server = http.createServer((req, res) => {
    let url, name;
    try {
      url = new URL(req.url, "http://x");
      name = decodeURIComponent(url.pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(root, "." + name);
    // Paths stay inside the root, whatever the address says.
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    requests.set(name, (requests.get(name) || 0) + 1);
    const version = url.searchParams.get("v");
    const id = version ? buildId(root) : "";
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      // A stale ?v= gets today's bytes, which must not be kept under the old address.
      "Cache-Control": !version ? "no-cache"
        : version === id ? "public, max-age=31536000, immutable" : "no-store",
      Vary: "Accept-Encoding",
    };
    // The unversioned files are small; a visit asks again and gets a 304 if nothing changed.
    let stat = null;
    try {
      stat = fs.statSync(file);
    } catch (e) {
      // a 404 below
    }
    if (stat && !version) {
      const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
      headers["Last-Modified"] = modified.toUTCString();
      const since = Date.parse(req.headers["if-modified-since"] || "");
      if (since >= modified.getTime()) {
        res.writeHead(304, headers).end();
        return;
      }
    }
    const send = (target, coding) => fs.readFile(target, (err, data) => {
      if (err) {
        if (coding) return send(file, null);
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
        return;
      }
      if (coding) headers["Content-Encoding"] = coding;
      headers["Content-Length"] = data.length;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : data);
    });
    const coding = acceptedCodings(req.headers["accept-encoding"])
      .find((c) => fs.existsSync(file + (c === "br" ? ".br" : ".gz")));
    send(coding ? file + (coding === "br" ? ".br" : ".gz") : file, coding || null);
  });
  server.requests = requests;
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { serve, acceptedCodings };

if (require.main === module) {
  const args = process.argv.slice(2);
  const get = (flag, fallback) => {
    const i = args.indexOf(flag);
    return i >= 0 ? args[i + 1] : fallback;
  };
  const host = get("--host", "127.0.0.1");
  const port = Number(get("--port", "8080"));
  serve(get("--root", "."), host, port).then(
    () => console.log(`web: serving on http://${host}:${port}/ (Ctrl-C stops)`),
    (e) => {
      console.error(`cannot serve on ${host}:${port}: ${e.message}`);
      process.exit(1);
    });
}
