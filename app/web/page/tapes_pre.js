// Runs inside the game's module before main: holds the start until the tape the page is
// fetching to replay has come (tapes.js), so main finds its text in Module.skyhopReplayText.
(function () {
  Module["preRun"] = Module["preRun"] || [];
  Module["preRun"].push(function () {
    var pending = Module["skyhopReplayFetch"];
    if (!pending) return;
    addRunDependency("skyhop-replay");
    pending.then(function (text) {
      Module["skyhopReplayText"] = text;
    }, function (e) {
      console.error("tapes: the tape to replay could not be fetched: " + (e && e.message || e));
    }).then(function () {
      removeRunDependency("skyhop-replay");
    });
  });
})();
