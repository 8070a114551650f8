// The browser build in a second engine: Debian's firefox-esr under Xvfb (its headless mode has
// no WebGL here), driven through puppeteer-core's WebDriver BiDi: the page loads with no
// console error, a language is tapped and level 1 is passed with the mouse as the finger.
//   node tests/web/firefox.js [--site DIR] [--shots DIR]
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("./need.js")("puppeteer-core");
const { serve } = require("./serve.js");

const { site, sleep } = require("./common.js");

const shots = require("./common.js").shots("screenshots");
const FIREFOX = process.env.SKYHOP_FIREFOX || "/usr/bin/firefox-esr";
const VIEW = { width: 405, height: 720 };

// A private X server; resolves with its display once it listens (it writes the number).
function startXvfb() {
  return new Promise((resolve, reject) => {
    const x = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1024x900x24", "-nolisten", "tcp"],
                    { stdio: ["ignore", "ignore", "pipe", "pipe"] });
    let err = "";
    x.stderr.on("data", (d) => { err += d; });
    x.on("error", (e) => reject(new Error("cannot start Xvfb: " + e.message + " (scripts/web_deps.sh installs xvfb)")));
    x.on("exit", (code) => reject(new Error(`Xvfb exited with ${code}: ${err.trim().split("\n").pop()}`)));
    x.stdio[3].on("data", (d) => resolve({ display: ":" + String(d).trim(), stop: () => x.kill() }));
  });
}

async function main() {
  if (!fs.existsSync(FIREFOX)) throw new Error(`no browser at ${FIREFOX}: install Debian's firefox-esr (scripts/deps.sh)`);
  const x = await startXvfb();
  const server = await serve(site, "127.0.0.1", 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "skyhop-firefox-"));
  let browser = null;
  const seen = [];
  try {
    browser = await puppeteer.launch({
      browser: "firefox", executablePath: FIREFOX, headless: false, userDataDir: profile,
      env: { ...process.env, DISPLAY: x.display, MOZ_CRASHREPORTER_DISABLE: "1" },
      extraPrefsFirefox: { "media.autoplay.default": 0, "webgl.force-enabled": true },
      args: [`--width=${VIEW.width + 40}`, `--height=${VIEW.height + 160}`],
    });
    const page = await browser.newPage();
    await page.setViewport(VIEW);
    page.on("console", (m) => seen.push({ type: m.type(), text: m.text() }));
    page.on("pageerror", (e) => seen.push({ type: "error", text: String(e) }));
    const inspect = (q) => page.evaluate((x) => window.skyhopInspect(x), q);
    const centre = async (name) => {
      const end = Date.now() + 30000;
      for (;;) {
        const r = await inspect("rect:" + name);
        if (r && r.right > r.left) return { x: VIEW.width * (r.left + r.right) / 2, y: VIEW.height * (r.top + r.bottom) / 2 };
        if (Date.now() > end) throw new Error(`"${name}" did not show within 30 s`);
        await sleep(200);
      }
    };
    const tap = async (name) => {
      await centre(name);
      await sleep(700);  // the pop-in animation settles
      const at = await centre(name);
      await page.mouse.click(at.x, at.y);
    };

    await page.goto(base + "?ads=fill=0,splash=0", { waitUntil: "load" });
    await page.waitForFunction(() => window.skyhopFirstFrameMs > 0, { timeout: 90000, polling: 250 });
    console.log(`figure: firefox first frame ${Math.round(await page.evaluate(() => window.skyhopFirstFrameMs))} ms`);
    const errors = () => seen.filter((m) => m.type === "error");
    if (errors().length) throw new Error("console errors: " + JSON.stringify(errors()));
    console.log("ok - firefox: the page loads with no console error");

    await tap("French");
    await page.waitForFunction(() => window.skyhopInspect("pref:LanguageType") === 1, { timeout: 10000, polling: 250 });
    console.log("ok - firefox: a tap picks French");

    // Past the day's offers to the start button, then a finger held on the lane, swept gently.
    for (let i = 0; i < 5 && !(await inspect("top") === "UIStart" && await inspect("rect:OnBtnStart")); i++) {
      for (const close of ["OnBtnClose", "BtnClose", "OnClickReturn"]) if (await inspect("rect:" + close)) await tap(close);
      await sleep(800);
    }
    await tap("OnBtnStart");
    await sleep(1000);
    if (await inspect("rect:OnBtnOK")) await tap("OnBtnOK");
    const cx = VIEW.width / 2, y = VIEW.height * 0.7;
    await page.mouse.move(cx, y);
    await page.mouse.down();
    const end = Date.now() + 120000;
    let t = 0;
    let passed = false;
    while (Date.now() < end) {
      if (await inspect("rect:OnBtnThanks")) { passed = true; break; }
      await page.mouse.move(cx + Math.sin(t) * VIEW.width * 0.02, y);
      t += 0.3;
      await sleep(50);
    }
    await page.mouse.up();
    fs.mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: path.join(shots, "firefox-level-1.png") });
    if (!passed) throw new Error("level 1 was not passed within 2 minutes of play");
    if (errors().length) throw new Error("console errors: " + JSON.stringify(errors()));
    console.log("ok - firefox: level 1 is passed");
  } catch (e) {
    for (const m of seen.slice(-15)) console.log(`    [${m.type}] ${m.text}`);
    throw e;
  } finally {
    if (browser) await browser.close().catch(() => {});
    server.close();
    x.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().then(() => process.exit(0), (e) => {
  console.log("not ok - firefox: " + (e && e.message || e));
  process.exit(1);
});
