// The page's tapes (app/web/page_tapes.h). ?record puts the first run after the page opens on a
// tape and offers it as a download once the run is back in the lobby; ?replay=URL plays a tape
// at its own pace on a store of its own; ?debug adds a small panel that does both by hand (and
// replays a picked file). In the console, skyhopTape() is the last recorded run's tape as text
// (null before one has ended). ?sim opens no game: skyhopSim() runs the headless commands, for
// the browser tests.
"use strict";
const SkyhopTapes = (function () {
  const PICKED = "skyhop-picked-tape";  // a file picked in the panel, across the reload
  let lastTape = null;
  let lastName = "skyhop.tape";

  // The game's arguments for the address's query.
  function argumentsFor(query) {
    if (query.has("sim")) return ["--sim"];
    const args = [];
    if (query.has("replay")) args.push("--replay");
    else if (query.has("record")) args.push("--record");
    if (args.length && query.get("ads")) args.push("--ads", query.get("ads"));
    return args;
  }

  function reloadWith(change) {
    const query = new URLSearchParams(location.search);
    for (const key of ["record", "replay"]) query.delete(key);
    for (const [key, value] of Object.entries(change)) query.set(key, value);
    location.search = query.toString();
  }

  function download(text, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // A phone's share sheet sends the file by mail or chat; elsewhere it is a download.
  async function share(text, name) {
    const file = new File([text], name, { type: "text/plain" });
    if (navigator.canShare && navigator.canShare({ files: [file] })) {
      try {
        await navigator.share({ files: [file], title: name });
        return;
      } catch (e) {
        if (e && e.name === "AbortError") return;
      }
    }
    download(text, name);
  }

  function panel(notice) {
    const box = document.createElement("div");
    box.id = "tape-panel";
    box.style.cssText = "position:fixed;left:6px;bottom:6px;z-index:30;display:flex;gap:6px;" +
      "flex-wrap:wrap;font:13px sans-serif";
    const button = (label, action) => {
      const b = document.createElement("button");
      b.textContent = label;
      b.style.cssText = "padding:6px 10px;border-radius:12px;border:0;opacity:0.85";
      b.onclick = action;
      box.appendChild(b);
      return b;
    };
    button("Record next run", () => reloadWith({ record: "" }));
    const save = button("Send tape", () => lastTape ? share(lastTape, lastName) : notice("No run has ended on tape yet."));
    save.id = "tape-save";
    const picker = document.createElement("input");
    picker.type = "file";
    picker.accept = ".tape,text/plain";
    picker.style.display = "none";
    picker.onchange = async () => {
      const file = picker.files && picker.files[0];
      if (!file) return;
      sessionStorage.setItem(PICKED, await file.text());
      reloadWith({ replay: "picked" });
    };
    box.appendChild(picker);
    button("Replay a file…", () => picker.click());
    document.body.appendChild(box);
  }

  function attach(Module, query, notice) {
    const replay = query.get("replay");
    if (replay !== null) {
      Module.skyhopReplayFetch = replay === "picked"
        ? Promise.resolve(sessionStorage.getItem(PICKED) || "")
        : fetch(replay).then((r) => {
          if (!r.ok) throw new Error(`${replay}: HTTP ${r.status}`);
          return r.text();
        });
    }
    if (replay !== null || query.has("record")) {
      // The simulated ads the game draws itself have no page host to hide the page's splash.
      const first = Module.skyhopFirstFrame;
      Module.skyhopFirstFrame = () => {
        const splash = document.getElementById("splash");
        if (splash) splash.style.display = "none";
        if (first) first();
      };
    }
    Module.skyhopTapeRecorded = (text, line) => {
      lastTape = text;
      const run = JSON.parse(line);
      lastName = `skyhop-level${run.level}-${new Date().toISOString().replace(/[:.]/g, "-")}.tape`;
      console.log("tapes: recorded " + line);
      if (query.has("record")) {
        download(text, lastName);
        notice(`The run's tape is saved as ${lastName}. Reload with ?record to tape another run.`);
      }
    };
    Module.skyhopTapeReplayed = (line, problem) => {
      window.skyhopReplayResult = { line: line ? JSON.parse(line) : null, problem: problem || null };
      if (problem) notice("Replay: " + problem);
      else notice("Replayed to the tape's hash: " + line);
    };
    window.skyhopTape = () => lastTape;
    if (query.has("sim")) {
      const call = (name, types, values) => {
        const reply = Module.ccall(name, "number", types, values);
        const text = Module.UTF8ToString(reply);
        Module._free(reply);
        return JSON.parse(text);
      };
      // skyhopSim(["play", "--level", "3", "--bot", "perfect", "--seed", "1", "--record", "a.tape"])
      window.skyhopSim = (args) => call("skyhop_sim", ["string"], [JSON.stringify({ args })]);
      // skyhopSimTape(name) reads a tape of the page's folder; skyhopSimTape(name, text) writes one.
      window.skyhopSimTape = (name, text) => {
        const reply = call("skyhop_sim_tape", ["string", "string"], [name, text === undefined ? null : text]);
        return text === undefined ? (reply && reply.text) : reply;
      };
    }
    if (query.has("debug")) {
      if (document.body) panel(notice);
      else addEventListener("DOMContentLoaded", () => panel(notice));
    }
  }

  return { argumentsFor, attach };
})();
