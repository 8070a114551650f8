// The page's stand-in for the phone activity: the game calls its methods by name and it
// answers with callbacks, as the desktop's simulated host does, with the same `?ads=` settings.
// Ads are drawn as a page overlay; this is where a real web ad network would plug in.
"use strict";

(function () {
  const verbose = typeof location !== "undefined" && new URLSearchParams(location.search).has("verbose");
  const defaults = {
    fill: 0.9, load: 2, ad: 5, video: 15, open: 4, showfail: 0, outcome: "finish",
    closeafter: 1, splash: 10, vibrator: true, preload: true, seed: 1, node: "SSPManager",
  };

  function seconds(text) {
    const m = /^([0-9]*\.?[0-9]+)(ms|s)?$/.exec(text);
    if (!m) return null;
    return parseFloat(m[1]) * (m[2] === "ms" ? 0.001 : 1);
  }
  function toggle(text) {
    if (["1", "on", "true"].includes(text)) return true;
    if (["0", "off", "false"].includes(text)) return false;
    return null;
  }

  // "fill=0.8,load=2s,video=500ms,outcome=close": bad items are reported and keep the default.
  function parseSettings(text) {
    const options = Object.assign({}, defaults);
    const errors = [];
    for (const item of (text || "").split(",").map((s) => s.trim()).filter(Boolean)) {
      const eq = item.indexOf("=");
      const key = eq < 0 ? item : item.slice(0, eq);
      const value = eq < 0 ? "" : item.slice(eq + 1);
      let parsed = null;
      if (["fill", "showfail"].includes(key)) {
        const v = Number(value);
        parsed = value !== "" && v >= 0 && v <= 1 ? v : null;
      } else if (["load", "ad", "video", "open", "closeafter", "splash"].includes(key)) {
        parsed = seconds(value);
      } else if (["vibrator", "preload"].includes(key)) {
        parsed = toggle(value);
      } else if (key === "outcome") {
        parsed = ["finish", "close", "fail"].includes(value) ? value : null;
      } else if (key === "seed") {
        parsed = /^[0-9]+$/.test(value) ? Number(value) >>> 0 : null;
      } else if (key === "node") {
        parsed = value || null;
      } else {
        errors.push(`unknown setting '${key}'`);
        continue;
      }
      if (parsed === null) errors.push(`cannot read '${item}'; '${key}' keeps its default`);
      else options[key] = parsed;
    }
    return { options, errors };
  }

  // Small seeded generator, so a seed gives the same fills on every load.
  function random(seed) {
    let s = seed || 1;
    return () => {
      s ^= s << 13; s >>>= 0;
      s ^= s >>> 17;
      s ^= s << 5; s >>>= 0;
      return s / 4294967296;
    };
  }

  // A phone's vibration pattern (Android's): off, on, off, on ... in ms, and the index the
  // pattern repeats from until cancelled, -1 for once. The browser's pattern starts with a
  // pulse and never repeats, so the host replays the repeated part by timer.
  class Vibration {
    constructor(device) {
      this.device = device;  // {vibrate(pattern), setTimeout(fn, ms), clearTimeout(id)}
      this.timer = null;
    }

    static check(pattern, repeat) {
      return Array.isArray(pattern) && pattern.length > 0 &&
             pattern.every((v) => Number.isFinite(v) && v >= 0) &&
             Number.isInteger(repeat) && repeat >= -1 && repeat < pattern.length;
    }

    // Durations from `from` on, in the browser's form (a leading 0 ms pulse keeps a pause first).
    static browserPattern(pattern, from) {
      const part = pattern.slice(from);
      return from % 2 === 0 ? [0, ...part] : part;
    }

    pulse(ms) {
      this.stop(false);
      this.device.vibrate(ms);
    }

    play(pattern, repeat) {
      this.stop(false);
      this.device.vibrate(Vibration.browserPattern(pattern, 0));
      if (repeat < 0) return;
      const sum = (from) => pattern.slice(from).reduce((a, b) => a + b, 0);
      const loop = sum(repeat);
      // A repeat of nothing but zeros would spin; it is felt as nothing, so it stops here.
      if (loop <= 0) return;
      const again = (wait) => {
        this.timer = this.device.setTimeout(() => {
          this.device.vibrate(Vibration.browserPattern(pattern, repeat));
          again(loop);
        }, wait);
      };
      again(sum(0));
    }

    stop(silence = true) {
      if (this.timer !== null) this.device.clearTimeout(this.timer);
      this.timer = null;
      if (silence) this.device.vibrate(0);
    }
  }

  function pageDevice() {
    return {
      // Before the player's first tap the browser refuses, with a console line per call.
      vibrate: (pattern) => (navigator.userActivation && !navigator.userActivation.hasBeenActive
        ? false : navigator.vibrate(pattern)),
      canVibrate: () => typeof navigator.vibrate === "function",
      setTimeout: (fn, ms) => setTimeout(fn, ms),
      clearTimeout: (id) => clearTimeout(id),
    };
  }

  class PageHost {
    // `device` stands for the phone's vibrator and clock; the page's own unless a test gives one.
    constructor(options, post, ui, device = pageDevice()) {
      this.o = options;
      this.post = post;  // (node, method, arg) into the game
      this.ui = ui;
      this.device = device;
      this.vibration = new Vibration(device);
      this.roll = random(options.seed);
      this.ads = {};
      for (const kind of ["banner", "interstitial", "rewarded", "appopen"]) this.ads[kind] = "empty";
      this.overlay = null;
      this.scripted = [];
      this.splash = true;
      this.analytics = [];
      this.pauseResumes = 0;
      this.send("OnAndroidReady");
      if (options.preload) for (const kind of Object.keys(this.ads)) this.load(kind);
      this.send("CorvaneSDKLoadComplete");
      if (options.splash > 0) {
        this.splashTimer = setTimeout(() => {
          if (!this.splash) return;
          this.splash = false;
          console.warn(`host: no "hideSplash" within ${options.splash} s; the splash goes by itself`);
          ui.hideSplash();
        }, options.splash * 1000);
      }
    }

    canVibrate() { return this.o.vibrator && this.device.canVibrate(); }

    send(method, arg) { this.post(this.o.node, method, arg === undefined ? null : String(arg)); }

    // One call from the game: {method, args}; returns nothing, a boolean or a string.
    call({ method, args }) {
      switch (method) {
        case "loadBannerAd": return this.load("banner");
        case "loadInterstitialAd": return this.load("interstitial");
        case "loadRewardAd": return this.load("rewarded");
        case "loadAppOpenAd": return this.load("appopen");
        case "isInterstitialLoaded": return this.ads.interstitial === "ready";
        case "isRewardLoaded": return this.ads.rewarded === "ready";
        case "isAppOpenAdLoaded": return this.ads.appopen === "ready";
        case "showInterstitialAd": return this.show("interstitial");
        case "showRewardAd": return this.show("rewarded");
        case "showAppOpenAd": return this.show("appopen");
        case "closeBannerAd":
          if (this.ads.banner === "ready") {
            this.ads.banner = "empty";
            // The game's view is whole again before the game refits its backdrop to it.
            this.ui.banner(false);
            this.send("CloseBannerRefreshScreen");
          }
          return null;
        case "openPrivacyAgreement":
          if (!this.overlay) this.open("privacy", 0, -1);
          return null;
        case "isSDKInitialized": return true;
        case "simulatePauseResume": this.pauseResumes++; return null;
        case "hideSplash":
          this.splash = false;
          this.ui.hideSplash();
          return null;
        case "hasVibrator": return this.canVibrate();
        case "vibrate": {
          const ms = Number(args[0]);
          if (ms > 0 && this.canVibrate()) this.vibration.pulse(ms);
          return null;
        }
        case "vibrateRepeat": {
          const pattern = Array.isArray(args[0]) ? args[0].map(Number) : null;
          const repeat = Number(args[1]);
          if (!Vibration.check(pattern, repeat)) {
            console.warn(`host: vibrateRepeat(${JSON.stringify(args[0])}, ${args[1]}) ignored ` +
                         "(needs durations >= 0 and -1 <= repeat < count)");
            return null;
          }
          if (this.canVibrate()) this.vibration.play(pattern, repeat);
          return null;
        }
        case "cancel":
          if (this.canVibrate()) this.vibration.stop();
          return null;
        case "getMemoryInfo": return this.memoryInfo();
        case "RecordCorvaneEvent": return this.record(String(args[0]), String(args[1]), String(args[2]));
        default:
          console.warn(`host: the page has no method '${method}'; call ignored`);
          return null;
      }
    }

    load(kind) {
      if (this.ads[kind] !== "empty") return null;
      this.ads[kind] = "loading";
      const fills = this.roll() < this.o.fill;
      setTimeout(() => this.finishLoad(kind, fills), this.o.load * 1000);
      return null;
    }

    finishLoad(kind, fills) {
      this.ads[kind] = fills ? "ready" : "empty";
      if (fills) {
        if (kind === "banner") {
          // The game enlarges its backdrop from the whole view; the page then takes the strip.
          this.send("OpenBannerRefreshScreen");
          this.ui.banner(true);
        }
        return;
      }
      this.send({ banner: "BannerLoadFail", interstitial: "InterstitialLoadFail",
                  rewarded: "RewardLoadFail", appopen: "AppOpenAdLoadFail" }[kind]);
    }

    nextOutcome() { return this.scripted.length ? this.scripted.shift() : this.o.outcome; }

    show(kind) {
      if (kind === "rewarded" && this.ads.rewarded !== "ready") {
        this.send("RewardLoadNotFinish");
        return null;
      }
      if (this.ads[kind] !== "ready" || this.overlay) {
        if (kind === "rewarded") this.send("RewardShowFailed");
        else console.warn(`host: show ${kind} with ${this.overlay ? "another page open" : "none loaded"}; nothing shown`);
        return null;
      }
      this.ads[kind] = "empty";
      let outcome = this.nextOutcome();
      if (kind === "rewarded" && outcome !== "fail" && this.roll() < this.o.showfail) outcome = "fail";
      if (outcome === "fail") {
        this.send({ rewarded: "RewardShowFailed", interstitial: "InterstitialClose", appopen: "AppOpenAdClose" }[kind]);
        return null;
      }
      const closeIn = outcome === "close" ? Math.max(0, this.o.closeafter) : -1;
      const length = { interstitial: this.o.ad, rewarded: this.o.video, appopen: this.o.open }[kind];
      this.open(kind, length, closeIn);
      return null;
    }

    open(kind, length, closeIn) {
      this.overlay = { kind, length, left: length, closeIn };
      this.send("OnMainActivityPaused");
      this.send("OnOtherActivityStarted", 1);
      this.ui.overlay(this.overlay, this);
      const started = performance.now();
      if (kind === "privacy") return;
      this.overlay.timer = setInterval(() => {
        const o = this.overlay;
        if (!o) return;
        const elapsed = (performance.now() - started) / 1000;
        if (o.closeIn >= 0 && elapsed >= o.closeIn) return this.endOverlay(false);
        o.left = Math.max(0, length - elapsed);
        this.ui.overlay(o, this);
        if (o.left <= 0) this.endOverlay(true);
      }, 100);
    }

    // The player watches to the end (true) or closes early (false).
    endOverlay(watched) {
      const o = this.overlay;
      if (!o) return;
      clearInterval(o.timer);
      this.overlay = null;
      this.ui.overlay(null, this);
      if (o.kind === "interstitial") this.send("InterstitialClose");
      else if (o.kind === "appopen") this.send("AppOpenAdClose");
      else if (o.kind === "rewarded") {
        if (watched) this.send("GetReward");
        this.send("RewardClose");
      }
      this.send("OnReturnFromOtherActivity", 0);
    }

    memoryInfo() {
      const mb = (b) => String(Math.round(b / (1024 * 1024)));
      const heap = typeof HEAPU8 !== "undefined" ? HEAPU8.length : (Module.HEAPU8 ? Module.HEAPU8.length : 0);
      const device = (navigator.deviceMemory || 0) * 1024 * 1024 * 1024;
      const pm = performance.memory;
      if (!heap) return "";
      return [mb(device || heap), mb(pm ? pm.jsHeapSizeLimit - pm.usedJSHeapSize : heap), mb(heap),
              mb(pm ? pm.jsHeapSizeLimit : heap)].join("_");
    }

    record(name, p1, p2) {
      const line = { t: Math.round(performance.now()) / 1000, event: name, param1: p1, param2: p2 };
      this.analytics.push(line);
      if (verbose) console.log("analytics: " + JSON.stringify(line));
      storeAnalytics(line);
      return null;
    }
  }

  // Analytics records are kept in their own IndexedDB database, apart from the saves.
  let analyticsDb = null;
  function storeAnalytics(line) {
    try {
      if (!analyticsDb) {
        analyticsDb = new Promise((resolve, reject) => {
          const open = indexedDB.open("skyhop-analytics", 1);
          open.onupgradeneeded = () => open.result.createObjectStore("events", { autoIncrement: true });
          open.onsuccess = () => resolve(open.result);
          open.onerror = () => reject(open.error);
        });
      }
      analyticsDb.then((db) => db.transaction("events", "readwrite").objectStore("events").add(line))
        .catch(() => {});
    } catch (e) {
      // No IndexedDB: the console line is all there is.
    }
  }

  window.SkyhopHost = { PageHost, parseSettings };
})();
