// The game's key screens in the browser at today's phone sizes and a tablet's, for a person to
// look at and for the browser tests to check: the screen asked for is the one on top, and
// nothing drawn runs past an edge of the page.
//   node tests/web/key_screens.js [--site DIR] [--shots DIR]
// Each screen opens through the page's ?args= (the window program's --open options) in a
// fresh browser context; the runs are held still once under way, so the pictures do not depend
// on speed.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");

// Phones of today are 19.5:9 to 20:9; the tablet is 3:4.
const SIZES = [
  { name: "360x800", width: 360, height: 800 },
  { name: "390x844", width: 390, height: 844 },
  { name: "412x915", width: 412, height: 915 },
  { name: "768x1024", width: 768, height: 1024 },
];

// name, start options, the screen that must be on top. Every ad fills, so the revive is always
// offered and the banner's strip is part of the picture. The reward dial is the browser suite's
// own picture (level-1-passed.png): there a player's touches pass the level.
const SCREENS = [
  ["lobby", "--lang 0 --open UIStart", "UIStart"],
  ["daily_gift", "--lang 0 --open UIEveryDay", "UIEveryDay"],
  ["gift_box", "--lang 0 --open UIGiftBox:102", "UIGiftBox"],
  ["seven_day_ar", "--lang 2 --open UISevenDayLogin", "UISevenDayLogin"],
  ["role_shop", "--lang 0 --open UIRoleShop", "UIRoleShop"],
  ["countdown", "--lang 0 --level 3 --open start:countdown", "UIMain"],
  ["revive", "--lang 0 --level 3 --open start:fail", "UIRevive"],
];
// The revive offer runs on the clock once the run has ended: on a busy machine the run can be
// over, and the next day's calendar up, before the picture. The browser tests leave it to the
// desktop's screenshots, which count frames.
const STEADY = SCREENS.filter(([name]) => name !== "revive");

const { sleep } = require("./common.js");

// Opens one screen at one size; returns what was on top, what ran off an edge and the picture.
async function keyScreen(browser, base, size, [name, start, top], shots) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
    await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: 1,
                             hasTouch: true, isMobile: true });
    await page.goto(`${base}?ads=load=200ms,fill=1,splash=0&args=${encodeURIComponent(start)}`,
                    { waitUntil: "load" });
    await page.waitForFunction("window.skyhopFirstFrameMs > 0", { timeout: 60000 });
    const onTop = () => page.evaluate(() => window.skyhopInspect("top"));
    const end = Date.now() + 30000;
    while ((await onTop()) !== top && Date.now() < end) await sleep(200);
    // Screens pop in with an animation.
    await sleep(1500);
    const file = path.join(shots, `${name}-${size.name}.png`);
    await page.screenshot({ path: file });
    const found = await onTop();
    const offscreen = await page.evaluate(() => window.skyhopInspect("offscreen"));
    return { name: `${name} at ${size.name}`, top: found, wanted: top, offscreen, errors, file };
  } finally {
    await context.close().catch(() => {});
  }
}

// What is wrong with one key screen, or "" when it fits.
function problems(shot) {
  const out = [];
  if (shot.top !== shot.wanted) out.push(`${shot.top} is on top, not ${shot.wanted}`);
  for (const o of shot.offscreen || []) {
    const f = (v) => v.toFixed(3);
    out.push(`${o.path} runs off the page (${f(o.left)}, ${f(o.top)} to ${f(o.right)}, ${f(o.bottom)})`);
  }
  for (const e of shot.errors) out.push("console: " + e);
  return out.join("; ");
}

module.exports = { SIZES, SCREENS, STEADY, keyScreen, problems };

if (require.main === module) {
  const puppeteer = require("./need.js")("puppeteer-core");
  const { serve } = require("./serve.js");
  const { site, CHROMIUM } = require("./common.js");
  const shots = require("./common.js").shots("key-screens");
  (async () => {
    if (!fs.existsSync(path.join(site, "skyhop.wasm"))) {
      console.error(`key screens: no build in ${site}: run scripts/web --build-only`);
      process.exit(1);
    }
    fs.mkdirSync(shots, { recursive: true });
    const server = await serve(site, "127.0.0.1", 0);
    const base = `http://127.0.0.1:${server.address().port}/`;
    const flags = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
                   "--disable-background-networking"];
    if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "skyhop-shot-"));
    const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args: flags,
                                             userDataDir: profile });
    let failed = 0;
    try {
      for (const size of SIZES) {
        for (const screen of SCREENS) {
          const shot = await keyScreen(browser, base, size, screen, shots);
          const wrong = problems(shot);
          if (wrong) failed++;
          console.log(`${wrong ? "not ok" : "ok"} - ${shot.name}: ${shot.file}${wrong ? "\n  " + wrong : ""}`);
        }
      }
    } finally {
      await browser.close();
      server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
    process.exit(failed ? 1 : 0);
  })().catch((e) => { console.error(e); process.exit(1); });
}
