// The web build's figures, measured the way phone browsers are judged (run by scripts/web_figures):
//   1. Lighthouse (pinned in this folder's lock file), mobile form factor with its default
//      simulated throttling, against the site served as scripts/web serves it, in Debian's
//      chromium: the four category scores, LCP, TBT, bytes sent, main-thread work.
//   2. A play run of level 30 by touch with the CPU throttled 4x: the main thread's time per
//      game frame (p50/p95/p99), and the first frame's time with and without throttling.
//   node tests/web/figures/figures.js [--site DIR] [--seconds N] [--skip-lighthouse]
// Prints figures only; it judges nothing.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const need = require("../need.js");

const puppeteer = need("puppeteer-core", "tests/web/setup.sh figures", __dirname);
const { serve } = require("../serve.js");

const { args, option, site, CHROMIUM, sleep } = require("../common.js");

const playSeconds = Number(option("--seconds", "60"));
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true };

function percentile(sorted, p) {
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor(p / 100 * sorted.length))];
}

async function launch(profile) {
  const flags = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
                 "--disable-background-networking"];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true, args: flags, userDataDir: profile });
}

async function lighthouseFigures(browser, url) {
  const { default: lighthouse } = await import("lighthouse");
  const page = await browser.newPage();
  const result = await lighthouse(url, { logLevel: "error", output: "json" }, undefined, page);
  await page.close();
  const lhr = result.lhr;
  const score = (id) => Math.round((lhr.categories[id].score || 0) * 100);
  const audit = (id) => lhr.audits[id] || {};
  const ms = (id) => Math.round(audit(id).numericValue || 0);
  console.log(`lighthouse ${lhr.lighthouseVersion}, ${lhr.configSettings.formFactor}, ` +
              `throttling ${lhr.configSettings.throttlingMethod}`);
  console.log(`  scores: performance ${score("performance")}, accessibility ${score("accessibility")}, ` +
              `best practices ${score("best-practices")}, SEO ${score("seo")}`);
  console.log(`  largest contentful paint ${(ms("largest-contentful-paint") / 1000).toFixed(1)} s, ` +
              `first contentful paint ${(ms("first-contentful-paint") / 1000).toFixed(1)} s`);
  console.log(`  total blocking time ${ms("total-blocking-time")} ms, main-thread work ` +
              `${(ms("mainthread-work-breakdown") / 1000).toFixed(1)} s, script evaluation ` +
              `${(ms("bootup-time") / 1000).toFixed(1)} s`);
  console.log(`  bytes sent ${Math.round((audit("total-byte-weight").numericValue || 0) / 1024)} KiB`);
  for (const [id, category] of Object.entries(lhr.categories)) {
    const failing = category.auditRefs
      .filter((r) => r.weight > 0 && lhr.audits[r.id].score !== null && lhr.audits[r.id].score < 0.9)
      .map((r) => r.id);
    if (failing.length) console.log(`  ${id} below 90: ${failing.join(", ")}`);
  }
}

// A fresh context, the CPU slowed `rate` times; each animation frame's callbacks timed. Frames
// count only while `counting()` in the page says so.
async function openTimed(browser, base, query, rate) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(PHONE);
  const client = await page.createCDPSession();
  await client.send("Emulation.setCPUThrottlingRate", { rate });
  await page.evaluateOnNewDocument(() => {
    window.skyhopFrameMs = [];
    window.skyhopCounting = false;
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (fn) => raf((t) => {
      const start = performance.now();
      try {
        fn(t);
      } finally {
        if (window.skyhopCounting) window.skyhopFrameMs.push(performance.now() - start);
      }
    });
  });
  await page.goto(base + query, { waitUntil: "load" });
  await page.waitForFunction("window.skyhopFirstFrameMs > 0", { timeout: 180000 });
  return { context, page, client };
}

async function firstFrame(browser, base, rate) {
  const { context, page } = await openTimed(browser, base, "?ads=fill=0,splash=0&args=--lang%200", rate);
  const ms = await page.evaluate(() => window.skyhopFirstFrameMs);
  await context.close();
  return ms;
}

// Level 30 from its start, by a finger held on the lane and swept from side to side; a run
// that ends is started again, until `seconds` of run frames are timed.
async function playFigures(browser, base, seconds) {
  const query = "?ads=fill=0,splash=0&args=" + encodeURIComponent("--lang 0 --level 30 --start");
  const frames = [];
  let runs = 0;
  const end = Date.now() + seconds * 4000;  // wall time, with room for restarts
  let played = 0;
  while (played < seconds * 1000 && Date.now() < end) {
    const { context, page, client } = await openTimed(browser, base, query, 4);
    runs++;
    const inRun = () => page.evaluate(() => window.skyhopInspect("top") === "UIMain" &&
                                            !window.skyhopInspect("rect:OnBtnStart"));
    const box = await (await page.$("#canvas")).boundingBox();
    const cx = box.x + box.width / 2, y = box.y + box.height * 0.7;
    const touch = (type, x) => client.send("Input.dispatchTouchEvent", {
      type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
    const startWait = Date.now() + 30000;
    while (!(await inRun()) && Date.now() < startWait) await sleep(200);
    await touch("touchStart", cx);
    await page.evaluate(() => { window.skyhopCounting = true; });
    const started = Date.now();
    let t = 0;
    while (played + (Date.now() - started) < seconds * 1000 && await inRun()) {
      await touch("touchMove", cx + Math.sin(t) * box.width * 0.05);
      t += 0.25;
      await sleep(50);
    }
    played += Date.now() - started;
    await touch("touchEnd", cx).catch(() => {});
    frames.push(...await page.evaluate(() => window.skyhopFrameMs));
    await context.close();
  }
  frames.sort((a, b) => a - b);
  const f = (p) => percentile(frames, p).toFixed(1);
  console.log(`play, level 30 by touch, CPU throttled 4x: ${frames.length} frames over ` +
              `${(played / 1000).toFixed(0)} s of run in ${runs} runs; main thread per frame ` +
              `p50 ${f(50)} ms, p95 ${f(95)} ms, p99 ${f(99)} ms, max ${f(100)} ms`);
}

(async () => {
  if (!fs.existsSync(path.join(site, "skyhop.wasm"))) {
    console.error(`web figures: no build in ${site}: run scripts/web --build-only`);
    process.exit(1);
  }
  const server = await serve(site, "127.0.0.1", 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "skyhop-figures-"));
  const browser = await launch(profile);
  try {
    console.log(`machine: load average ${os.loadavg().map((l) => l.toFixed(1)).join(" ")} on ${os.cpus().length} cores`);
    if (!args.includes("--skip-lighthouse")) await lighthouseFigures(browser, base);
    const plain = await firstFrame(browser, base, 1);
    const slow = await firstFrame(browser, base, 4);
    console.log(`first frame: ${Math.round(plain)} ms, ${Math.round(slow)} ms with the CPU throttled 4x`);
    await playFigures(browser, base, playSeconds);
    console.log(`machine: load average ${os.loadavg().map((l) => l.toFixed(1)).join(" ")} at the end`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})().catch((e) => { console.error("web figures: " + (e && e.stack || e)); process.exit(1); });
