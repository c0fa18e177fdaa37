// Saved progress in the browser: the program's /save folder lives in IndexedDB. Linked into
// the program's script ahead of it (--pre-js), so it runs inside the module and reaches its
// file system.
//
// Before the program starts, the folder is filled from IndexedDB (the start waits for it), so
// the store reads the progress of the last visit. After every save the WebShell calls
// Module.halflightSyncSave(), which copies the folder back; a copy asked for while one is
// running is made right after it, so the last save always reaches storage. Failures are logged
// and counted, never thrown: the game goes on with its progress in memory.
Module.halflight = Module.halflight || {};
Module.halflight.frames = 0;
Module.halflight.saves = 0;
Module.halflight.saveErrors = 0;
Module.halflight.storage = "loading";

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/save");
  try {
    FS.mount(IDBFS, {}, "/save");
  } catch (e) {
    Module.halflight.storage = "none";
    err("saved progress: the browser's storage cannot be used (" + e + "); progress lasts until the page closes");
    return;
  }
  addRunDependency("halflight-saved-progress");
  FS.syncfs(true, function (error) {
    if (error) {
      Module.halflight.storage = "failed";
      err("saved progress: could not be read from the browser's storage (" + error + "); the game starts from the beginning");
    } else {
      Module.halflight.storage = "ready";
    }
    removeRunDependency("halflight-saved-progress");
  });
});

Module.halflightSyncSave = function () {
  var state = Module.halflight;
  if (state.storage === "none") return;
  if (state.syncing) {
    state.syncAgain = true;
    return;
  }
  state.syncing = true;
  var done = function (error) {
    if (error) {
      state.saveErrors++;
      err("saved progress: could not be written to the browser's storage (" + error + ")");
    } else {
      state.saves++;
    }
    if (state.syncAgain) {
      state.syncAgain = false;
      FS.syncfs(false, done);
    } else {
      state.syncing = false;
    }
  };
  FS.syncfs(false, done);
};
