// The game's key screens in the browser at phone size, for a person to look at:
//   node tests/web/key_screens.js [--site DIR] [--shots DIR]
// Each screen opens through the page's ?args= (the window program's --open options) on a fresh
// profile; the runs are held still once under way, so the pictures do not depend on speed.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve } = require("./serve.js");

const args = process.argv.slice(2);
const option = (flag, fallback) => (args.includes(flag) ? args[args.indexOf(flag) + 1] : fallback);
const root = path.resolve(__dirname, "../..");
const site = path.resolve(option("--site", path.join(root, "build/web/site")));
const shots = path.resolve(option("--shots", path.join(root, "build/web/key-screens")));
const CHROMIUM = process.env.SKYHOP_CHROMIUM || "/usr/bin/chromium";
const VIEW = { width: 405, height: 720 };  // a 9:16 phone

// name, start options, seconds to wait for the screen. The reward dial is the browser suite's
// own picture (level-1-passed.png): there a player's touches pass the level.
const SCREENS = [
  ["lobby", "--lang 0 --open UIStart", 6],
  ["countdown", "--lang 0 --level 3 --open start:countdown", 8],
  ["run_pickups", "--lang 0 --level 3 --open start:run", 12],
  ["auto_jump", "--lang 0 --level 3 --open start:autojump", 12],
  ["revive", "--lang 0 --level 3 --open start:fail", 14],
  ["role_shop", "--lang 0 --open UIRoleShop", 10],
  ["seven_day_ar", "--lang 2 --open UISevenDayLogin", 6],
];

(async () => {
  fs.mkdirSync(shots, { recursive: true });
  const server = await serve(site, "127.0.0.1", 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const flags = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
                 "--disable-background-networking", `--window-size=${VIEW.width},${VIEW.height}`];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  let failed = 0;
  for (const [name, start, seconds] of SCREENS) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "skyhop-shot-"));
    const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true,
                                             args: flags, userDataDir: profile });
    try {
      const page = await browser.newPage();
      await page.setViewport({ ...VIEW, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
      const errors = [];
      page.on("pageerror", (e) => errors.push(String(e)));
      await page.goto(`${base}?ads=load=200ms,splash=0&args=${encodeURIComponent(start)}`,
                      { waitUntil: "load" });
      await new Promise((r) => setTimeout(r, seconds * 1000));
      const file = path.join(shots, `${name}.png`);
      await page.screenshot({ path: file });
      console.log(`${errors.length ? "not ok" : "ok"} - ${name}: ${file}`);
      if (errors.length) { failed++; console.log("  " + errors.join("\n  ")); }
    } finally {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
  server.close();
  process.exit(failed ? 1 : 0);
})().catch((e) => { console.error(e); process.exit(1); });
