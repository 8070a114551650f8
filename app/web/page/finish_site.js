// The last step of the web build: stamps the page and its worker with the build's id (a hash
// of what it ships), and writes a .br and a .gz beside each file worth compressing, so the
// server sends the smallest one the browser accepts.
//   node finish_site.js PAGE_DIR SITE_DIR
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const [pageDir, site] = process.argv.slice(2);
if (!pageDir || !site) {
  console.error("finish_site: usage: node finish_site.js PAGE_DIR SITE_DIR");
  process.exit(2);
}

// What the game loads at start; the worker keeps exactly these. PNGs are compressed already.
const SHIPPED = ["index.html", "phone.js", "host.js", "tapes.js", "skyhop.js", "skyhop.wasm",
                 "skyhop.data", "manifest.webmanifest", "icon-192.png", "icon-512.png"];
// The page asks for these with ?v=ID.
const VERSIONED = ["phone.js", "host.js", "tapes.js", "skyhop.js", "skyhop.wasm", "skyhop.data"];
const STAMPED = ["index.html", "sw.js"];
const COMPRESSED = /\.(html|js|wasm|data|webmanifest|json)$/;

const read = (dir, name) => {
  try {
    return fs.readFileSync(path.join(dir, name));
  } catch (e) {
    console.error(`finish_site: cannot read ${path.join(dir, name)}: ${e.message}`);
    process.exit(1);
  }
};

const hash = crypto.createHash("sha256");
for (const name of SHIPPED.concat(["sw.js"])) {
  hash.update(name).update(read(STAMPED.includes(name) ? pageDir : site, name));
}
const build = hash.digest("hex").slice(0, 12);

for (const name of STAMPED) {
  const text = read(pageDir, name).toString("utf8").replaceAll("@SKYHOP_BUILD@", build)
    .replace("@SKYHOP_FILES@", JSON.stringify(SHIPPED))
    .replace("@SKYHOP_VERSIONED@", JSON.stringify(VERSIONED));
  fs.writeFileSync(path.join(site, name), text);
}
// The server reads it to tell this build's addresses (?v=ID), which may be cached for good.
fs.writeFileSync(path.join(site, "build-id"), build + "\n");

// Compressing is most of this step's time: a file whose sources did not change keeps its
// copies (they are newer than it).
for (const name of SHIPPED.concat(["sw.js"]).filter((n) => COMPRESSED.test(n))) {
  const file = path.join(site, name);
  const data = fs.readFileSync(file);
  const mtime = fs.statSync(file).mtimeMs;
  const fresh = (ext) => fs.existsSync(file + ext) && fs.statSync(file + ext).mtimeMs >= mtime;
  if (!fresh(".br")) {
    const br = zlib.brotliCompressSync(data, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
    } });
    fs.writeFileSync(file + ".br", br);
  }
  if (!fresh(".gz")) fs.writeFileSync(file + ".gz", zlib.gzipSync(data, { level: 9 }));
}
