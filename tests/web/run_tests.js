// Browser tests of the web build (build/web/site) in Debian's chromium, headless, WebGL 2 on
// SwiftShader, with touch: a phone-sized page played by taps and drags as a player would.
//   node tests/web/run_tests.js [--site DIR] [--shots DIR] [--only TEXT]
// Prints the download size and the first-frame time, keeps its screenshots in --shots, and
// ends with "N passed, N failed". Exits 1 if anything failed or chromium cannot run.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("./need.js")("puppeteer-core");
const { serve } = require("./serve.js");
const keyScreens = require("./key_screens.js");

const { option, root, site, CHROMIUM, sleep } = require("./common.js");

const shots = require("./common.js").shots("screenshots");
// --only TEXT: just the cases whose name holds TEXT (those that build on earlier ones may fail).
const only = option("--only", "");
const VIEW = { width: 405, height: 720 };  // a 9:16 phone
// What the offline copy must never fetch twice.
const BIG_FILES = ["skyhop.wasm", "skyhop.data", "skyhop.js"];

// ---- a PNG reader, enough for chromium's screenshots (8-bit RGB/RGBA, not interlaced) ----
function decodePng(buffer) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("ascii", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("unsupported PNG");
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error("unsupported PNG colour type " + body[9]);
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predict = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + predict) & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) out[(y * width + x) * 4 + k] = line[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, rgba: out };
}

// A picture of the game, not of a blank or broken canvas: many colours, spread over the frame,
// and not one colour covering nearly all of it.
function checkPicture(file) {
  const { width, height, rgba } = decodePng(fs.readFileSync(file));
  const counts = new Map();
  let bright = 0;
  for (let i = 0; i < width * height; i++) {
    const key = (rgba[i * 4] >> 3) << 10 | (rgba[i * 4 + 1] >> 3) << 5 | rgba[i * 4 + 2] >> 3;
    counts.set(key, (counts.get(key) || 0) + 1);
    if (rgba[i * 4] + rgba[i * 4 + 1] + rgba[i * 4 + 2] > 90) bright++;
  }
  const top = Math.max(...counts.values()) / (width * height);
  if (counts.size < 200) throw new Error(`${file}: only ${counts.size} colours`);
  if (top > 0.6) throw new Error(`${file}: one colour covers ${Math.round(top * 100)}% of it`);
  if (bright < width * height * 0.2) throw new Error(`${file}: mostly dark`);
  return { colours: counts.size, top };
}

// ---- the browser ----
class Session {
  constructor(profile, base) {
    this.profile = profile;
    this.base = base;
    this.console = [];
  }

  async launch() {
    const flags = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
                   "--autoplay-policy=no-user-gesture-required", `--window-size=${VIEW.width},${VIEW.height}`];
    // Root has no sandbox to drop to.
    if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
    this.browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args: flags,
                                            userDataDir: this.profile });
    this.page = await this.browser.newPage();
    await this.page.setViewport({ ...VIEW, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    this.page.on("console", (m) => this.console.push({ type: m.type(), text: m.text() }));
    this.page.on("pageerror", (e) => this.console.push({ type: "error", text: String(e) }));
  }

  errors() { return this.console.filter((m) => m.type === "error"); }

  async open(query = "") {
    this.console = [];
    await this.page.goto(this.base + query, { waitUntil: "load" });
    await this.page.waitForFunction("window.skyhopFirstFrameMs > 0", { timeout: 60000 });
  }

  async reload() {
    this.console = [];
    await this.page.reload({ waitUntil: "load" });
    await this.page.waitForFunction("window.skyhopFirstFrameMs > 0", { timeout: 60000 });
  }

  inspect(query) { return this.page.evaluate((q) => window.skyhopInspect(q), query); }
  pref(key) { return this.inspect("pref:" + key); }

  // The element's rect in page pixels once it shows; throws after `ms`.
  async waitFor(name, ms = 30000) {
    const end = Date.now() + ms;
    for (;;) {
      const r = await this.inspect("rect:" + name);
      if (r && r.right > r.left) return r;
      if (Date.now() > end) throw new Error(`"${name}" did not show within ${ms / 1000} s`);
      await sleep(100);
    }
  }

  async canvasBox() { return (await this.page.$("#canvas")).boundingBox(); }

  async tap(name) {
    const r = await this.waitFor(name);
    // Buttons pop in with an animation: let it settle before the finger lands.
    await sleep(700);
    const box = await this.canvasBox();
    const again = (await this.inspect("rect:" + name)) || r;
    const x = box.x + box.width * (again.left + again.right) / 2;
    const y = box.y + box.height * (again.top + again.bottom) / 2;
    await this.page.touchscreen.tap(x, y);
  }

  async shot(name) {
    // The page's splash stays over the game until the game asks the host to hide it, which can
    // come after the game's first controls exist: a picture taken before would show the splash.
    await this.page.waitForFunction(() => {
      const splash = document.getElementById("splash");
      return !splash || getComputedStyle(splash).display === "none";
    }, { timeout: 15000 }).catch(() => {});
    fs.mkdirSync(shots, { recursive: true });
    const file = path.join(shots, name + ".png");
    await this.page.screenshot({ path: file });
    return file;
  }

  async close() {
    if (this.browser) await this.browser.close().catch(() => {});
    this.browser = null;
  }
}

// Holds a finger on the lane and sweeps it gently from side to side until `done` says so.
async function playByTouch(s, done, ms) {
  const box = await s.canvasBox();
  const cx = box.x + box.width / 2, y = box.y + box.height * 0.7;
  const client = await s.page.target().createCDPSession();
  const touch = (type, x) => client.send("Input.dispatchTouchEvent", {
    type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  await touch("touchStart", cx);
  const end = Date.now() + ms;
  let t = 0;
  try {
    while (Date.now() < end) {
      if (await done()) return true;
      await touch("touchMove", cx + Math.sin(t) * box.width * 0.02);
      t += 0.3;
      await sleep(50);
    }
    return false;
  } finally {
    await touch("touchEnd", cx).catch(() => {});
  }
}

// From the lobby into a run: past the offers a player meets first (language, daily gift),
// the start button, and the tutorial's OK for a new player.
async function startRun(s) {
  for (let attempt = 0; attempt < 5; attempt++) {
    for (const popup of ["BtnClose", "OnBtnClose"]) {
      if (await s.inspect("rect:" + popup)) {
        await s.tap(popup);
        await sleep(800);
      }
    }
    if (await s.inspect("rect:BtnClose") || await s.inspect("rect:OnBtnClose")) continue;
    await s.tap("OnBtnStart");
    await sleep(1000);
    if (await s.inspect("rect:OnBtnOK")) await s.tap("OnBtnOK");
    if (!(await s.inspect("rect:OnBtnStart"))) return;
  }
  throw new Error("the run did not start (the start button stayed)");
}

// ---- the cases, in order: each starts where the one before left the player ----
const cases = [];
const test = (name, fn) => cases.push({ name, fn });
const expect = (ok, what) => { if (!ok) throw new Error(what); };

test("the page loads with no console error and draws the game", async (s) => {
  await s.open("?ads=load=200ms,video=2s,splash=0");
  const first = await s.page.evaluate(() => window.skyhopFirstFrameMs);
  console.log(`figure: first frame ${Math.round(first)} ms after navigation`);
  await s.waitFor("UILanguagePanel");
  await sleep(1500);
  const pic = checkPicture(await s.shot("first-start"));
  expect(s.errors().length === 0, "console errors: " + JSON.stringify(s.errors()));
  // Only warnings and errors reach the console without ?verbose.
  const chatter = s.console.filter((m) => !["warn", "warning", "error"].includes(m.type));
  expect(chatter.length === 0, "console lines of other levels: " + JSON.stringify(chatter.slice(0, 5)));
  console.log(`  first-start.png: ${pic.colours} colours`);
});

test("the offline copy keeps what the first visit loaded, without fetching it again", async (s) => {
  await s.page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return !!(registration && registration.active && navigator.serviceWorker.controller);
  }, { timeout: 30000, polling: 250 });
  const counts = BIG_FILES.map((f) => `${f} ${s.server.requests.get("/" + f) || 0}`);
  expect(BIG_FILES.every((f) => s.server.requests.get("/" + f) === 1),
         "requests of the big files on a first visit: " + counts.join(", "));
  const codings = await s.page.evaluate(() => performance.getEntriesByType("resource")
    .filter((e) => /skyhop\.(wasm|data|js)/.test(e.name))
    .map((e) => ({ name: e.name.replace(/.*\//, ""), sent: e.encodedBodySize, size: e.decodedBodySize })));
  for (const c of codings) {
    expect(c.sent > 0 && c.sent < c.size * 0.8, `${c.name} came uncompressed (${c.sent} of ${c.size} bytes)`);
  }
});

test("a banner takes a strip below the game instead of covering it", async (s) => {
  // The first load's banner fills (seed 1) 200 ms in.
  await s.page.waitForFunction(() => document.body.classList.contains("with-banner"), { timeout: 10000 });
  // The game's view follows the canvas on its next frames.
  await s.page.waitForFunction(() => {
    const c = document.getElementById("canvas");
    return Math.abs(c.height - c.getBoundingClientRect().height * devicePixelRatio) <= 2;
  }, { timeout: 10000 }).catch(() => { throw new Error("the game's view kept its size under the banner"); });
  const m = await s.page.evaluate(() => {
    const c = document.getElementById("canvas").getBoundingClientRect();
    const b = document.getElementById("banner").getBoundingClientRect();
    return { canvasBottom: c.bottom, bannerTop: b.top, bannerHeight: b.height, width: innerWidth, height: innerHeight };
  });
  expect(Math.abs(m.canvasBottom - m.bannerTop) < 1, `canvas ends at ${m.canvasBottom}, the banner starts at ${m.bannerTop}`);
  expect(Math.abs(m.bannerHeight - m.width * 50 / 320) < 1, `banner ${m.bannerHeight} px high on a ${m.width} px screen`);
});

test("the language panel answers a tap", async (s) => {
  const flushes = await s.page.evaluate(() => Module.skyhopFlushRequests);
  await s.tap("French");
  await s.page.waitForFunction(() => window.skyhopInspect("pref:LanguageType") === 1, { timeout: 10000 });
  await s.page.waitForFunction((n) => Module.skyhopFlushRequests > n, { timeout: 10000 }, flushes);
  s.lastFlushAt = Date.now();
  checkPicture(await s.shot("language-french"));
});

test("a kill 1 s after a flush keeps the save", async (s) => {
  expect(s.lastFlushAt, "no flush to start from");
  await sleep(Math.max(0, s.lastFlushAt + 1000 - Date.now()));
  s.browser.process().kill("SIGKILL");
  await sleep(500);
  s.browser = null;
  await s.launch();
  await s.open("?ads=load=200ms,video=2s,splash=0");
  expect(await s.pref("LanguageType") === 1, "the language was lost: " + await s.pref("LanguageType"));
});

test("level 1 is started and passed by touch drags, and its screen pays", async (s) => {
  const level = (await s.pref("ENDLESS_LEVEL")) || 1;
  expect(level === 1, "a new player starts at level 1, not " + level);
  await startRun(s);
  await sleep(500);
  await s.shot("level-1-playing");
  const passed = await playByTouch(s, async () => !!(await s.inspect("rect:OnBtnThanks")), 120000);
  expect(passed, "level 1 was not passed within 2 minutes of touch play");
  await s.waitFor("OnBtnThanks");
  await sleep(1200);
  checkPicture(await s.shot("level-1-passed"));
  const before = (await s.pref("_DIAMOND")) || 0;
  await s.tap("OnBtnThanks");
  await s.page.waitForFunction((b) => (window.skyhopInspect("pref:_DIAMOND") || 0) > b, { timeout: 15000 }, before)
    .catch(() => { throw new Error("the level-passed screen paid nothing"); });
  expect((await s.pref("ENDLESS_LEVEL")) === 2, "the stored level is not 2 after passing level 1");
});

test("a reload keeps the stored level and language, and asks the server for none of the big files", async (s) => {
  await sleep(1100);
  const before = BIG_FILES.map((f) => s.server.requests.get("/" + f) || 0);
  await s.reload();
  const asked = BIG_FILES.filter((f, i) => (s.server.requests.get("/" + f) || 0) !== before[i]);
  expect(asked.length === 0, "a second visit fetched " + asked.join(", "));
  await s.waitFor("OnBtnStart");
  expect(await s.pref("ENDLESS_LEVEL") === 2, "stored level after reload: " + await s.pref("ENDLESS_LEVEL"));
  expect(await s.pref("LanguageType") === 1, "language after reload: " + await s.pref("LanguageType"));
  checkPicture(await s.shot("reloaded-lobby"));
});

test("a rewarded video through the page's host pays its reward", async (s) => {
  await startRun(s);
  const passed = await playByTouch(s, async () => !!(await s.inspect("rect:OnBtnVideo")), 150000);
  expect(passed, "level 2 was not passed by touch play");
  const before = (await s.pref("_DIAMOND")) || 0;
  await s.tap("OnBtnVideo");
  await s.page.waitForSelector("#overlay-caption", { visible: true, timeout: 10000 });
  await s.shot("rewarded-video");
  // The page's ad counts down (2 s here) and reports the reward by itself.
  await s.page.waitForFunction((b) => (window.skyhopInspect("pref:_DIAMOND") || 0) > b, { timeout: 20000 }, before)
    .catch(() => { throw new Error("the rewarded video paid nothing"); });
});

// The page's host plays the phone's vibration patterns (off, on, off ... ms; repeat index)
// with a stand-in vibrator and clock: [time, what navigator.vibrate was given].
test("the page's host vibrates as the phone would, repeating until cancelled", async (s) => {
  const table = [
    { name: "repeat from a pause", settings: "",
      steps: [["vibrateRepeat", [0, 40, 60, 40], 2], 300, ["cancel"], 500],
      felt: [[0, [0, 0, 40, 60, 40]], [140, [0, 60, 40]], [240, [0, 60, 40]], [300, 0]] },
    { name: "repeat from a pulse", settings: "",
      steps: [["vibrateRepeat", [100, 50, 30], 1], 270, ["cancel"], 500],
      felt: [[0, [0, 100, 50, 30]], [180, [50, 30]], [260, [50, 30]], [270, 0]] },
    { name: "once", settings: "", steps: [["vibrateRepeat", [10, 20], -1], 1000], felt: [[0, [0, 10, 20]]] },
    { name: "a pulse ends a repeat", settings: "",
      steps: [["vibrateRepeat", [0, 50], 0], 70, ["vibrate", 30], 500],
      felt: [[0, [0, 0, 50]], [50, [0, 0, 50]], [70, 30]] },
    { name: "a repeat of zeros plays once", settings: "",
      steps: [["vibrateRepeat", [30, 0, 0], 1], 500], felt: [[0, [0, 30, 0, 0]]] },
    { name: "bad patterns are ignored", settings: "",
      steps: [["vibrateRepeat", [-5, 10], 0], ["vibrateRepeat", [10, 20], 2], ["vibrateRepeat", [], -1],
              ["vibrateRepeat", [10], 1.5], ["vibrateRepeat", null, 0], 500], felt: [] },
    { name: "no vibrator", settings: ",vibrator=off",
      steps: [["vibrateRepeat", [0, 40], 0], ["vibrate", 30], ["cancel"], 500], felt: [] },
  ];
  const results = await s.page.evaluate((table) => table.map(({ name, settings, steps }) => {
    let now = 0;
    let timers = [];
    let nextId = 1;
    const felt = [];
    const device = {
      vibrate: (pattern) => { felt.push([now, pattern]); return true; },
      canVibrate: () => true,
      setTimeout: (fn, ms) => { timers.push({ id: nextId, at: now + ms, fn }); return nextId++; },
      clearTimeout: (id) => { timers = timers.filter((t) => t.id !== id); },
    };
    const options = SkyhopHost.parseSettings("splash=0,preload=off" + settings).options;
    const ui = { hideSplash() {}, banner() {}, overlay() {} };
    const host = new SkyhopHost.PageHost(options, () => {}, ui, device);
    for (const step of steps) {
      if (typeof step === "number") {
        const end = now + step;
        for (;;) {
          const due = timers.filter((t) => t.at <= end).sort((a, b) => a.at - b.at)[0];
          if (!due) break;
          timers = timers.filter((t) => t !== due);
          now = due.at;
          due.fn();
        }
        now = end;
      } else {
        host.call({ method: step[0], args: step.slice(1) });
      }
    }
    return { name, felt };
  }), table);
  for (let i = 0; i < table.length; i++) {
    const got = JSON.stringify(results[i].felt), want = JSON.stringify(table[i].felt);
    expect(got === want, `${table[i].name}: felt ${got}, expected ${want}`);
  }
});

test("an offline reload starts the game", async (s) => {
  await s.page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
                               { timeout: 20000 });
  await s.page.setOfflineMode(true);
  try {
    await s.reload();
    await s.waitFor("OnBtnStart");
    checkPicture(await s.shot("offline-lobby"));
    expect(s.errors().length === 0, "console errors offline: " + JSON.stringify(s.errors()));
  } finally {
    await s.page.setOfflineMode(false);
  }
});

test("without browser storage the page says so once and plays from memory", async (s) => {
  const page = await s.browser.newPage();
  const seen = [];
  page.on("console", (m) => seen.push({ type: m.type(), text: m.text() }));
  page.on("pageerror", (e) => seen.push({ type: "error", text: String(e) }));
  try {
    await page.setViewport({ ...VIEW, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    // As in a private window that refuses IndexedDB.
    await page.evaluateOnNewDocument(() => Object.defineProperty(window, "indexedDB", { value: undefined }));
    await page.goto(s.base + "?ads=splash=0", { waitUntil: "load" });
    await page.waitForFunction("window.skyhopFirstFrameMs > 0", { timeout: 60000 });
    await page.waitForSelector("#notice", { visible: true, timeout: 5000 });
    const told = seen.filter((m) => m.text.includes("browser storage is unavailable"));
    expect(told.length === 1, `told ${told.length} times`);
    expect(await page.evaluate(() => window.skyhopInspect("pref:LanguageType")) === null,
           "a fresh player was expected");
    expect(!seen.some((m) => m.type === "error"), "console errors: " + JSON.stringify(seen.filter((m) => m.type === "error")));
  } finally {
    await page.close();
  }
});

// A page of its own in a fresh context: for cases that need a start of their own.
async function freshPage(s, viewport = VIEW) {
  const context = await s.browser.createBrowserContext();
  const page = await context.newPage();
  const seen = [];
  page.on("console", (m) => seen.push({ type: m.type(), text: m.text() }));
  page.on("pageerror", (e) => seen.push({ type: "error", text: String(e) }));
  await page.setViewport({ ...viewport, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  return { context, page, seen };
}

test("a gift box over the daily gift opens at a tap anywhere, the panel beneath included", async (s) => {
  const { context, page } = await freshPage(s);
  try {
    // A new player's day-one gift is up when the box opens over it.
    await page.goto(s.base + "?ads=fill=0,splash=0&args=" + encodeURIComponent("--lang 0 --open UIGiftBox:102"));
    await page.waitForFunction(() => window.skyhopFirstFrameMs > 0 && window.skyhopInspect("top") === "UIGiftBox",
                               { timeout: 60000, polling: 200 });
    await sleep(1200);
    const inspect = (q) => page.evaluate((x) => window.skyhopInspect(x), q);
    // Where the player taps: the panel's own close button when it shows beneath, else a corner.
    const under = await inspect("rect:OnBtnClose");
    const at = under ? { x: (under.left + under.right) / 2, y: (under.top + under.bottom) / 2 } : { x: 0.08, y: 0.92 };
    await page.touchscreen.tap(at.x * VIEW.width, at.y * VIEW.height);
    await page.waitForFunction(() => !!window.skyhopInspect("rect:OnBtnThanks"), { timeout: 10000, polling: 200 })
      .catch(() => { throw new Error(`a tap at (${at.x.toFixed(2)}, ${at.y.toFixed(2)}) did not open the box`); });
    expect(await inspect("top") === "UIGiftBox", "the box left the top: " + await inspect("top"));
    // Once open, a tap beside the buttons does not close or restart it.
    await page.touchscreen.tap(0.08 * VIEW.width, 0.08 * VIEW.height);
    await sleep(800);
    expect(await inspect("rect:OnBtnThanks"), "a tap beside the open box hid its buttons");
  } finally {
    await context.close();
  }
});

test("turned sideways, the game is a portrait column in the middle with a hint, never stretched", async (s) => {
  const size = { width: 800, height: 360 };
  const { context, page } = await freshPage(s, size);
  try {
    await page.goto(s.base + "?ads=fill=0,splash=0&args=" + encodeURIComponent("--lang 1 --open UIStart"));
    await page.waitForFunction(() => window.skyhopFirstFrameMs > 0 && window.skyhopInspect("top") === "UIStart",
                               { timeout: 60000, polling: 200 });
    // The game's next frames take the column's size.
    await page.waitForFunction(() => {
      const c = document.getElementById("canvas");
      return Math.abs(c.width / c.height - c.clientWidth / c.clientHeight) < 0.02;
    }, { timeout: 10000, polling: 100 }).catch(() => { throw new Error("the picture is stretched to the column"); });
    const m = await page.evaluate(() => {
      const c = document.getElementById("canvas").getBoundingClientRect();
      const hint = document.getElementById("turn-hint");
      return { left: c.left, right: innerWidth - c.right, ratio: c.width / c.height,
               hint: getComputedStyle(hint).display !== "none" ? hint.textContent : "" };
    });
    expect(Math.abs(m.left - m.right) < 2, `the column is not centred (${m.left} px left, ${m.right} px right)`);
    expect(m.ratio <= 9 / 16 + 0.01, `the column is ${m.ratio.toFixed(3)} wide for its height`);
    expect(/verticale/.test(m.hint), `the hint reads "${m.hint}"`);
    await page.screenshot({ path: path.join(shots, "landscape.png") });
  } finally {
    await context.close();
  }
});

// Without WebGL 2 the page names what is missing and what to try, in the player's language,
// and loads no game.
test("without WebGL 2 the page says so in the player's language", async (s) => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "skyhop-nogl-"));
  const flags = ["--disable-webgl2", "--no-first-run"];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args: flags, userDataDir: profile });
  try {
    const table = [
      { languages: ["en-GB", "en"], says: "needs WebGL 2", dir: "ltr" },
      { languages: ["fr-FR"], says: "besoin de WebGL 2", dir: "ltr" },
      { languages: ["ar"], says: "WebGL 2", dir: "rtl" },
      { languages: ["de-DE"], says: "needs WebGL 2", dir: "ltr" },  // not one of the game's: English
    ];
    for (const row of table) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const errors = [];
      page.on("pageerror", (e) => errors.push(String(e)));
      page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
      await page.evaluateOnNewDocument((l) => Object.defineProperty(navigator, "languages", { get: () => l }), row.languages);
      const gameBefore = s.server.requests.get("/skyhop.wasm") || 0;
      await page.goto(s.base, { waitUntil: "load" });
      await page.waitForSelector("#no-webgl", { visible: true, timeout: 10000 });
      const shown = await page.evaluate(() => ({ text: document.getElementById("no-webgl").innerText,
                                                 dir: document.getElementById("no-webgl").dir }));
      await sleep(500);
      expect(shown.text.includes(row.says) && shown.dir === row.dir,
             `${row.languages[0]}: ${JSON.stringify(shown)}`);
      expect((s.server.requests.get("/skyhop.wasm") || 0) === gameBefore, `${row.languages[0]}: the game was loaded`);
      expect(errors.length === 0, `${row.languages[0]}: console errors ${JSON.stringify(errors)}`);
      if (row.languages[0] === "en-GB") await page.screenshot({ path: path.join(shots, "no-webgl2.png") });
      await context.close();
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// A new build on the server is fetched in the background and taken at the next start, never
// mixed with the one the page runs.
test("a new build is picked up at the next start, whole", async (s) => {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "skyhop-site-"));
  const pageCopy = fs.mkdtempSync(path.join(os.tmpdir(), "skyhop-page-"));
  const server = await serve(copy, "127.0.0.1", 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const context = await s.browser.createBrowserContext();
  try {
    // Timestamps kept: the compressed copies stay newer than their files, so the next build
    // below compresses only what changed.
    fs.cpSync(site, copy, { recursive: true, preserveTimestamps: true });
    const buildOf = (page) => page.evaluate(() => {
      const builds = new Set(performance.getEntriesByType("resource").map((e) => new URL(e.name).searchParams.get("v"))
        .filter(Boolean));
      builds.add(new URL(document.querySelector("script[src^='phone.js']").src).searchParams.get("v"));
      return [...builds];
    });
    const start = async () => {
      const page = await context.newPage();
      await page.setViewport({ ...VIEW, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
      await page.goto(base + "?ads=fill=0,splash=0", { waitUntil: "load" });
      await page.waitForFunction("window.skyhopFirstFrameMs > 0", { timeout: 60000 });
      return page;
    };
    const old = fs.readFileSync(path.join(copy, "build-id"), "utf8").trim();
    let page = await start();
    await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active && navigator.serviceWorker.controller);
    }, { timeout: 30000, polling: 250 });
    // The next build: the same game with another page.
    const pageDir = path.join(root, "app/web/page");
    fs.cpSync(pageDir, pageCopy, { recursive: true, preserveTimestamps: true });
    fs.appendFileSync(path.join(pageCopy, "index.html"), "<!-- the next build -->\n");
    require("child_process").execFileSync(process.execPath, [path.join(pageDir, "finish_site.js"), pageCopy, copy]);
    const next = fs.readFileSync(path.join(copy, "build-id"), "utf8").trim();
    expect(next !== old, "the copy's build did not change");
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction("window.skyhopFirstFrameMs > 0", { timeout: 60000 });
    let builds = await buildOf(page);
    expect(builds.length === 1 && builds[0] === old, `the reload ran ${builds.join(" + ")}, not ${old}`);
    // Installed in the background, waiting for the old build's page to go.
    await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.waiting);
    }, { timeout: 60000, polling: 250 }).catch(() => { throw new Error("the new build's worker did not install"); });
    await page.close();
    // The last page of the old build is gone: the waiting worker takes over.
    await sleep(1500);
    page = await start();
    builds = await buildOf(page);
    expect(builds.length === 1 && builds[0] === next, `the next start ran ${builds.join(" + ")}, not ${next}`);
    await page.close();
  } finally {
    await context.close();
    server.close();
    fs.rmSync(copy, { recursive: true, force: true });
    fs.rmSync(pageCopy, { recursive: true, force: true });
  }
});

// Every screen fits the phones of today and a tablet: the one asked for is on top and nothing
// runs off an edge.
test("the key screens fit tall phones and a tablet", async (s) => {
  const wrong = [];
  fs.mkdirSync(path.join(shots, "key"), { recursive: true });
  for (const size of keyScreens.SIZES) {
    for (const screen of keyScreens.STEADY) {
      const shot = await keyScreens.keyScreen(s.browser, s.base, size, screen, path.join(shots, "key"));
      const problem = keyScreens.problems(shot);
      if (problem) wrong.push(`${shot.name}: ${problem}`);
    }
  }
  expect(wrong.length === 0, wrong.length + " key screens do not fit:\n    " + wrong.join("\n    "));
});

// What a first visit downloads: each shipped file as the server sends it to a browser that
// takes brotli.
function downloadFigure() {
  let total = 0;
  const parts = [];
  for (const name of ["skyhop.wasm", "skyhop.data", "skyhop.js", "index.html", "phone.js", "host.js",
                      "manifest.webmanifest", "icon-192.png"]) {
    const file = path.join(site, name);
    const size = fs.statSync(fs.existsSync(file + ".br") ? file + ".br" : file).size;
    total += size;
    if (size > 20000) parts.push(`${name} ${Math.round(size / 1024)} KiB`);
  }
  console.log(`figure: download ${Math.round(total / 1024)} KiB as sent (${parts.join(", ")})`);
  return total;
}

// Each case in order, on one session: "ok - NAME" or "not ok - NAME: why" with the last console
// lines and a picture of the page.
async function runCases(s, list) {
  let passed = 0, failed = 0;
  for (const c of list) {
    const started = Date.now();
    try {
      await c.fn(s);
      passed++;
      console.log(`ok - ${c.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`not ok - ${c.name}: ${e.message}`);
      await s.shot("failed-" + c.name.replace(/[^a-z0-9]+/gi, "-")).catch(() => {});
      for (const m of s.console.slice(-15)) console.log(`    [${m.type}] ${m.text}`);
    }
  }
  return { passed, failed };
}

async function main() {
  if (!fs.existsSync(CHROMIUM)) {
    console.error(`web tests: no browser at ${CHROMIUM}: install Debian's chromium (scripts/deps.sh)`);
    process.exit(1);
  }
  if (!fs.existsSync(path.join(site, "skyhop.wasm"))) {
    console.error(`web tests: no build in ${site}: run scripts/web --build-only`);
    process.exit(1);
  }
  const download = downloadFigure();
  const server = await serve(site, "127.0.0.1", 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "skyhop-web-"));
  const s = new Session(profile, base);
  s.server = server;
  let passed = 0, failed = 0;
  try {
    await s.launch();
    ({ passed, failed } = await runCases(s, cases.filter((c) => !only || c.name.includes(only))));
  } finally {
    await s.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (download > 2300 * 1024) {
    console.log("not ok - a first visit downloads over 2,300 KiB");
    failed++;
  }
  console.log(`screenshots in ${shots}`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

// tape_tests.js drives the page with the same session and steps.
module.exports = { Session, runCases, expect };

if (require.main === module) {
  main().catch((e) => {
    console.error("web tests: " + (e && e.stack || e));
    process.exit(1);
  });
}
