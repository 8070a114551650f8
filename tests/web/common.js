// What the browser scripts share: their command-line options and where things are.
"use strict";
const path = require("path");

const args = process.argv.slice(2);
const root = path.resolve(__dirname, "../..");

// The value after `flag` on the command line, or `fallback`.
function option(flag, fallback) {
  return args.includes(flag) ? args[args.indexOf(flag) + 1] : fallback;
}

module.exports = {
  args, root, option,
  site: path.resolve(option("--site", path.join(root, "build/web/site"))),
  // --shots DIR, else build/web/<name>.
  shots: (name) => path.resolve(option("--shots", path.join(root, "build/web", name))),
  CHROMIUM: process.env.SKYHOP_CHROMIUM || "/usr/bin/chromium",
  sleep: (ms) => new Promise((r) => setTimeout(r, ms)),
};
