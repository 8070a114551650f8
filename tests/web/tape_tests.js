// Tapes across builds. Runs played in the page (WebAssembly: libc++, musl's maths) replay with
// the native skyhop-sim (x86-64: libstdc++, glibc; every --sim given, e.g. the sanitizer build
// and the release one) to the same line and hash; tapes made natively replay in the page; a run
// played by touch in the page's own game (?record) replays natively, and ?replay= plays a tape
// in the page's game.
//   node tests/web/tape_tests.js [--site DIR] [--sim SKYHOP_SIM]... [--work DIR] [--only WORD]
// Ends with "N passed, N failed"; exits 1 if anything failed.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { serve } = require("./serve.js");
const { args: argv, option, root, site, CHROMIUM, sleep } = require("./common.js");
const { Session, runCases, expect } = require("./run_tests.js");

const natives = argv.flatMap((a, i) => (a === "--sim" && argv[i + 1] ? [path.resolve(argv[i + 1])] : []));
if (!natives.length) natives.push(path.join(root, "build/web/native/app/skyhop-sim"));
const work = fs.mkdtempSync(path.join(option("--work", os.tmpdir()), "skyhop-tapes-"));
// Tapes the page's game fetches with ?replay=, served beside the page while the tests run.
const served = path.join(site, "tapes-under-test");

// A returning player past the ad-free runs, gifts taken: a fall offers the revive video.
const RETURNING = { _TUTORIAL: 1, FirstPlay: 1, _PLAYTIMES: 3, LanguageInit: 1, ENDLESS_LEVEL: 15 };
const QUICK_ADS = "fill=1,load=0.2s,video=1s,ad=1s,open=0.5s,splash=0.5s";

// The runs played on both builds: new players' first levels, and a returning player on level 15
// whose perfect run takes pickups and their buffs and fills the combo gauge into auto-jumps (1411
// points), and who falls twice when idle, revived by the video after the first.
const RUNS = [
  { name: "level-1-perfect", args: ["--level", "1", "--bot", "perfect", "--seed", "1"] },
  { name: "level-3-perfect", args: ["--level", "3", "--bot", "perfect", "--seed", "2"] },
  { name: "level-12-sloppy", args: ["--level", "12", "--bot", "sloppy", "--seed", "2"] },
  { name: "level-15-idle", args: ["--level", "15", "--bot", "idle", "--seed", "4"] },
  { name: "returning-perfect", store: RETURNING, ads: QUICK_ADS,
    args: ["--bot", "perfect", "--seed", "5"], points: 1000 },
  { name: "returning-idle", store: RETURNING, ads: QUICK_ADS,
    args: ["--bot", "idle", "--seed", "1"], revives: 1 },
];

function now() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return `${d.getFullYear()}/${two(d.getMonth() + 1)}/${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
}

function storeOf(run) {
  if (!run.store) return null;
  return { ...run.store, LastEveryDayTime: now(), DailyFirstOpenTime: now() };
}

function playArgs(run, store) {
  const args = ["play", ...run.args, "--json"];
  if (run.ads) args.push("--ads", run.ads);
  if (store) args.push("--data-dir", store);
  return args;
}

// skyhop-sim on this machine: {status, out, err}.
function native(sim, args) {
  try {
    return { status: 0, out: execFileSync(sim, args, { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] }), err: "" };
  } catch (e) {
    return { status: e.status, out: String(e.stdout || ""), err: String(e.stderr || "") };
  }
}

function nativeStore(sim, run, name) {
  const store = storeOf(run);
  if (!store) return null;
  const dir = path.join(work, name);
  fs.rmSync(dir, { recursive: true, force: true });
  for (const [key, value] of Object.entries(store))
    expect(native(sim, ["prefs", "set", key, String(value), "--data-dir", dir]).status === 0, `prefs set ${key}`);
  return dir;
}

async function openSim(s) {
  s.console = [];
  await s.page.goto(s.base + "?sim", { waitUntil: "load" });
  await s.page.waitForFunction("typeof window.skyhopSim === 'function' && Module.calledRun", { timeout: 60000 });
}

const inPage = (s, args) => s.page.evaluate((a) => window.skyhopSim(a), args);
const tapeInPage = (s, name, text) => s.page.evaluate((n, t) => window.skyhopSimTape(n, t), name, text);

async function pageStore(s, run, name) {
  const store = storeOf(run);
  if (!store) return null;
  for (const [key, value] of Object.entries(store)) {
    const r = await inPage(s, ["prefs", "set", key, String(value), "--data-dir", name]);
    expect(r.status === 0, `page prefs set ${key}: ${r.err}`);
  }
  return name;
}

function lineOf(text) { return JSON.parse(text.trim().split("\n").pop()); }

const cases = [];
const test = (name, fn) => cases.push({ name, fn });

test("runs played in the page replay natively to the same line, and play natively alike", async (s) => {
  await openSim(s);
  for (const run of RUNS) {
    const store = await pageStore(s, run, "store-" + run.name);
    const played = await inPage(s, [...playArgs(run, store), "--record", run.name + ".tape"]);
    expect(played.status === 0, `${run.name}: the page's play failed: ${played.err}`);
    const line = lineOf(played.out);
    if (run.revives) expect(line.revives >= run.revives, `${run.name}: no revive in ${played.out}`);
    if (run.points) expect(line.points >= run.points, `${run.name}: no auto-jumps' points in ${played.out}`);
    const file = path.join(work, "page-" + run.name + ".tape");
    fs.writeFileSync(file, await tapeInPage(s, run.name + ".tape"));
    for (const sim of natives) {
      const replayed = native(sim, ["replay", file, "--json"]);
      expect(replayed.status === 0, `${run.name}: ${sim} replay: ${replayed.err}`);
      expect(replayed.out === played.out, `${run.name}: ${sim} replayed ${replayed.out} for the page's ${played.out}`);
      const verified = native(sim, ["verify", file]);
      expect(verified.status === 0, `${run.name}: ${sim} verify: ${verified.err}`);
      const again = native(sim, playArgs(run, nativeStore(sim, run, "native-" + run.name)));
      expect(again.out === played.out, `${run.name}: ${sim} played ${again.out} for the page's ${played.out}`);
    }
    console.log(`  ${run.name}: ${played.out.trim()}`);
  }
});

test("native tapes replay in the page to the same line", async (s) => {
  await openSim(s);
  for (const run of RUNS) {
    const file = path.join(work, "native-" + run.name + ".tape");
    const played = native(natives[0], [...playArgs(run, nativeStore(natives[0], run, "rec-" + run.name)), "--record", file]);
    expect(played.status === 0, `${run.name}: native play: ${played.err}`);
    expect(await tapeInPage(s, "n-" + run.name + ".tape", fs.readFileSync(file, "utf8")), "the tape was not written in the page");
    const replayed = await inPage(s, ["replay", "n-" + run.name + ".tape", "--json"]);
    expect(replayed.status === 0, `${run.name}: the page's replay: ${replayed.err}`);
    expect(replayed.out === played.out, `${run.name}: the page replayed ${replayed.out} for ${played.out}`);
  }
  // Newer rules are refused by name, as natively.
  const text = fs.readFileSync(path.join(work, "native-level-1-perfect.tape"), "utf8").replace(/"game":\d+/, '"game":99');
  await tapeInPage(s, "newer.tape", text);
  const refused = await inPage(s, ["replay", "newer.tape"]);
  expect(refused.status === 2 && /game rules 99, newer than/.test(refused.err), `newer rules: ${JSON.stringify(refused)}`);
});

// A page's replay plays one of the tape's frames per frame of its own at the most, and a
// software-drawn page in a test draws a frame in 50 to 100 ms.
function frames(tape) { return 60000 + 150 * (tape.match(/^f /gm) || []).length; }

// Waits for the page's game to say how its replay went.
async function replayResult(s, ms) {
  await s.page.waitForFunction("window.skyhopReplayResult", { timeout: ms, polling: 250 });
  return s.page.evaluate(() => window.skyhopReplayResult);
}

test("the page's game replays a native tape (?replay=URL) to its line", async (s) => {
  fs.mkdirSync(served, { recursive: true });
  const tape = fs.readFileSync(path.join(work, "native-level-12-sloppy.tape"), "utf8");
  fs.writeFileSync(path.join(served, "native.tape"), tape);
  const claimed = JSON.parse(tape.trim().split("\n").pop().slice(4));
  await s.page.goto(s.base + "?replay=tapes-under-test/native.tape", { waitUntil: "load" });
  const result = await replayResult(s, frames(tape));
  expect(!result.problem, "the replay: " + result.problem);
  expect(JSON.stringify(result.line) === JSON.stringify(claimed),
         `replayed ${JSON.stringify(result.line)} for ${JSON.stringify(claimed)}`);
});

test("a run played by touch with ?record gives a tape that replays natively and in the page", async (s) => {
  await s.open("?record&debug&args=--lang 0&ads=splash=0,fill=0");
  expect(await s.page.evaluate(() => window.skyhopTape()) === null, "a tape before any run ended");
  expect(await s.page.$("#tape-panel #tape-save"), "no tape panel with ?debug");
  // What a player taps from the lobby's offers into a run and, with no finger on the lane, from
  // the fall back to the lobby.
  const end = Date.now() + 120000;
  let text = null, started = false;
  while (!(text = await s.page.evaluate(() => window.skyhopTape())) && Date.now() < end) {
    let offered = false;
    for (const button of ["OnGetGift", "OnClickGet", "OnClickReturn", "BtnClose", "OnBtnOK",
                          "OnBtnRestart", "OnBtnThanks", "OnCloseNewRecordUI", "OnBtnOpenBox"])
      if (await s.inspect("rect:" + button)) {
        offered = true;
        await s.tap(button).catch(() => {});
      }
    if (!offered && !started && await s.inspect("rect:OnBtnStart")) {
      await s.tap("OnBtnStart");
      started = true;
    }
    await sleep(300);
  }
  expect(text, "no tape within 2 minutes of the start");
  const file = path.join(work, "page-record.tape");
  fs.writeFileSync(file, text);
  const claimed = text.trim().split("\n").pop().slice(4);
  expect(/"prefsAt":"start"/.test(text) && /"overlay":true/.test(text), "the tape's settings: " + text.split("\n")[1]);
  for (const sim of natives) {
    const replayed = native(sim, ["replay", file, "--json"]);
    expect(replayed.status === 0, `${sim} replay: ${replayed.err}`);
    expect(replayed.out.trim() === claimed, `${sim} replayed ${replayed.out} for the page's ${claimed}`);
  }
  fs.mkdirSync(served, { recursive: true });
  fs.writeFileSync(path.join(served, "recorded.tape"), text);
  await s.page.goto(s.base + "?replay=tapes-under-test/recorded.tape", { waitUntil: "load" });
  const result = await replayResult(s, frames(text));
  expect(!result.problem, "the page's replay: " + result.problem);
  // Compared as values: the page hands the line over parsed, so 27.0 comes back as 27.
  expect(JSON.stringify(result.line) === JSON.stringify(JSON.parse(claimed)),
         `replayed ${JSON.stringify(result.line)} for ${claimed}`);
});

async function main() {
  if (!fs.existsSync(CHROMIUM)) {
    console.error(`tape tests: no browser at ${CHROMIUM}: install Debian's chromium (scripts/deps.sh)`);
    process.exit(1);
  }
  for (const sim of natives)
    if (!fs.existsSync(sim)) {
      console.error(`tape tests: no skyhop-sim at ${sim}`);
      process.exit(1);
    }
  const server = await serve(site, "127.0.0.1", 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "skyhop-tapes-profile-"));
  const s = new Session(profile, base);
  let passed = 0, failed = 0;
  try {
    await s.launch();
    const only = option("--only", "");
    ({ passed, failed } = await runCases(s, cases.filter((c) => c.name.includes(only))));
  } finally {
    await s.close();
    server.close();
    fs.rmSync(served, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`tapes in ${work}`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error("tape tests: " + (e && e.stack || e));
  process.exit(1);
});
