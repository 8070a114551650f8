// Runs inside the game's module before main: the saves folder on IndexedDB, read before the
// game opens it, and copied back after every flush the game makes and when the page goes.
(function () {
  const folder = "/save";
  let problemShown = false;
  function storageProblem(why) {
    if (problemShown) return;
    problemShown = true;
    console.warn("saves: browser storage is unavailable (" + why + "); this session's progress is kept in memory only");
    if (Module["skyhopStorageProblem"]) Module["skyhopStorageProblem"](why);
  }

  Module["preRun"] = Module["preRun"] || [];
  Module["preRun"].push(function () {
    try {
      if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("no IndexedDB");
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      storageProblem(String(e && e.message || e));
      return;
    }
    addRunDependency("skyhop-saves");
    FS.syncfs(true, function (err) {
      if (err) storageProblem(String(err && err.message || err));
      else Module["skyhopSaveFolder"] = folder;
      removeRunDependency("skyhop-saves");
    });
  });

  let copying = false;
  let again = false;
  Module["skyhopFlushes"] = 0;        // copies that reached IndexedDB
  Module["skyhopFlushRequests"] = 0;  // flushes the game asked for
  Module["skyhopFlush"] = function () {
    Module["skyhopFlushRequests"]++;
    if (!Module["skyhopSaveFolder"]) return;
    if (copying) {
      again = true;  // the copy in flight may have missed this flush
      return;
    }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) storageProblem(String(err && err.message || err));
      else Module["skyhopFlushes"]++;
      if (again) {
        again = false;
        Module["skyhopFlush"]();
      }
    });
  };
  addEventListener("pagehide", function () { Module["skyhopFlush"](); });
})();
