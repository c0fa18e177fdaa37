// Saved progress in the browser: the program's store file, /save/store.json, is kept in
// IndexedDB. Linked into the program's script ahead of it (--pre-js), so it runs inside the
// module and reaches its file system.
//
// The record is the one the game has always kept (database "/save", object store "FILE_DATA",
// key "/save/store.json", {timestamp, mode, contents}), read and written here rather than by a
// copy of the whole folder, so that several tabs (or a home-screen copy beside a tab) share it
// as two windows share one file on the desktop:
// - Before the program starts the record is read into the save folder (the start waits for it).
// - After every save the WebShell calls Module.halflightSyncSave(). Under a Web Lock shared by
//   the site's tabs, the record is read again; if another tab wrote it since this tab last did,
//   its file is put in the folder and the program merges it with its own by each key's rule
//   (halflight_store_merge, the desktop's merge); then the folder's file is written back. A
//   save asked for while one runs is made right after it, so the last save always lands.
// - A tab that wrote tells the others (BroadcastChannel); they put its file in their folder, and
//   their game takes it in when the player next reaches the map.
// - A record that is not a file's (a folder's, a bare string, contents that are not bytes) is
//   set aside under "/save/store.json.unreadable-<UTC time>" with one console line, never
//   deleted, and the game starts from its defaults. A timestamp is never needed.
// - Nothing here throws: a failure is logged once in a row, counted (saveErrors) and tried
//   again, the game going on with its progress in memory. A database deleted under a running tab
//   (site data cleared) is made again at the next save, which writes everything the tab holds.
Module.halflight = Module.halflight || {};
Module.halflight.frames = 0;
Module.halflight.saves = 0;
Module.halflight.saveErrors = 0;
Module.halflight.setAside = 0;
Module.halflight.storage = "loading";
Module.halflight.syncing = false;

(function () {
  var state = Module.halflight;
  var kFolder = "/save";
  var kFile = "/save/store.json";
  var kDatabase = "/save";
  var kRecords = "FILE_DATA";
  var kVersion = 21;
  var kLock = "halflight-saved-progress";
  var kFileMode = 33206;  // a regular file, rw for all: what the game's records always held
  var runtimeReady = false;
  var lastSynced = null;  // the bytes this tab last read from or wrote to the record
  var failing = false;
  var retryDelay = 1000;
  var channel = null;

  function warn(text) {
    console.warn("saved progress: " + text);
  }

  function utcStamp() {
    var iso = new Date().toISOString();  // 2027-01-02T17:55:06.123Z
    return iso.slice(0, 4) + iso.slice(5, 7) + iso.slice(8, 13) + iso.slice(14, 16) + iso.slice(17, 19) + "Z";
  }

  function promised(request) {
    return new Promise(function (resolve, reject) {
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
  }

  function finished(transaction) {
    return new Promise(function (resolve, reject) {
      transaction.oncomplete = function () { resolve(); };
      transaction.onerror = function () { reject(transaction.error); };
      transaction.onabort = function () { reject(transaction.error || new Error("the transaction was aborted")); };
    });
  }

  // A connection for one step only: a database deleted meanwhile (site data cleared) is made
  // again by the next step, and a tab never blocks another's upgrade or deletion.
  function openDatabase() {
    return new Promise(function (resolve, reject) {
      var request = indexedDB.open(kDatabase, kVersion);
      request.onupgradeneeded = function () {
        var db = request.result;
        var records = db.objectStoreNames.contains(kRecords) ? request.transaction.objectStore(kRecords) : db.createObjectStore(kRecords);
        if (!records.indexNames.contains("timestamp")) records.createIndex("timestamp", "timestamp", { unique: false });
      };
      request.onsuccess = function () {
        var db = request.result;
        db.onversionchange = function () { db.close(); };
        resolve(db);
      };
      request.onerror = function () { reject(request.error); };
      request.onblocked = function () { reject(new Error("another tab holds an older version of the storage open")); };
    });
  }

  // The bytes of a file record, or what is wrong with it.
  function fileBytes(record) {
    if (record === null || typeof record !== "object") {
      return { problem: "it is " + (typeof record === "string" ? "a bare string" : String(record)) + ", not a file" };
    }
    if (typeof record.mode === "number" && (record.mode & 0xF000) === 0x4000) return { problem: "it is a directory, not a file" };
    var contents = record.contents;
    if (contents instanceof Uint8Array) return { bytes: contents };
    if (ArrayBuffer.isView(contents)) return { bytes: new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength) };
    if (contents instanceof ArrayBuffer) return { bytes: new Uint8Array(contents) };
    return { problem: "its contents are " + (contents === undefined ? "missing" : "not bytes") };
  }

  // The record's bytes; null when there is none, or when it was damaged and has been set aside.
  async function readRecord(consequence) {
    var db = await openDatabase();
    try {
      var record = await promised(db.transaction([kRecords], "readonly").objectStore(kRecords).get(kFile));
      if (record === undefined) return null;
      var read = fileBytes(record);
      if (read.bytes) return read.bytes;
      var aside = kFile + ".unreadable-" + utcStamp();
      var transaction = db.transaction([kRecords], "readwrite");
      var records = transaction.objectStore(kRecords);
      records.put(record, aside);
      records.delete(kFile);
      await finished(transaction);
      state.setAside++;
      warn("the settings file " + kFile + " could not be used: " + read.problem + "; it was kept as " + aside + " and " + consequence);
      return null;
    } finally {
      db.close();
    }
  }

  async function writeRecord(bytes) {
    var db = await openDatabase();
    try {
      var transaction = db.transaction([kRecords], "readwrite");
      transaction.objectStore(kRecords).put({ timestamp: new Date(), mode: kFileMode, contents: bytes }, kFile);
      await finished(transaction);
    } finally {
      db.close();
    }
  }

  function folderFile() {
    try {
      return FS.readFile(kFile);
    } catch (e) {
      return null;  // nothing saved yet
    }
  }

  function same(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Every tab of the site takes its turn; where the browser has no locks (a page served over
  // plain http to another machine) the reading just before each write still keeps both tabs'
  // saves, short of two writes in the same instant.
  function inTurn(work) {
    if (navigator.locks && navigator.locks.request) return navigator.locks.request(kLock, work);
    return work();
  }

  // Another tab's file in this tab's folder, as another process's save on the desktop: the store
  // merges it at its next save or, for the map, when the map opens.
  function takeIn(bytes) {
    FS.writeFile(kFile, bytes);
    lastSynced = bytes;
  }

  async function syncOnce() {
    var theirs = await readRecord("the settings in memory are written in its place");
    if (theirs && !same(theirs, lastSynced) && runtimeReady) {
      takeIn(theirs);
      state.merging = true;
      try {
        Module.ccall("halflight_store_merge", "number", [], []);
      } finally {
        state.merging = false;
      }
    }
    var mine = folderFile();
    if (!mine) return;
    await writeRecord(mine);
    lastSynced = mine;
  }

  Module.halflightSyncSave = function () {
    if (state.storage === "none" || state.merging) return;
    state.syncAgain = true;
    if (state.syncing) return;
    state.syncing = true;
    (async function () {
      while (state.syncAgain) {
        state.syncAgain = false;
        try {
          await inTurn(syncOnce);
          state.saves++;
          if (failing) warn("written to the browser's storage again");
          failing = false;
          retryDelay = 1000;
          if (channel) channel.postMessage("saved");
        } catch (e) {
          state.saveErrors++;
          if (!failing) warn("could not be written to the browser's storage (" + e + "); the progress is kept in memory and writing is tried again");
          failing = true;
          setTimeout(function () { Module.halflightSyncSave(); }, retryDelay);
          retryDelay = Math.min(retryDelay * 2, 30000);
          break;
        }
      }
    })().catch(function (e) {
      warn("the copy to the browser's storage stopped (" + e + ")");
    }).finally(function () {
      state.syncing = false;
    });
  };

  // What another tab wrote, into this tab's folder; a sync running now reads it anyway.
  function pull() {
    if (state.storage !== "ready" || state.syncing || !runtimeReady) return;
    inTurn(async function () {
      var theirs = await readRecord("the settings in memory are kept");
      if (theirs && !same(theirs, lastSynced) && !state.syncing) takeIn(theirs);
    }).catch(function (e) {
      warn("could not read what another tab saved (" + e + ")");
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(kFolder);
    if (typeof indexedDB === "undefined" || !indexedDB) {
      state.storage = "none";
      warn("the browser's storage cannot be used; progress lasts until the page closes");
      return;
    }
    addRunDependency("halflight-saved-progress");
    Promise.resolve()
      .then(function () {
        return inTurn(async function () {
          var bytes = await readRecord("the game starts from default settings");
          if (bytes) takeIn(bytes);
        });
      })
      .then(function () {
        state.storage = "ready";
      }, function (e) {
        // Private modes may refuse the storage; saves still try it.
        state.storage = "failed";
        warn("could not be read from the browser's storage (" + e + "); the game starts from the beginning");
      })
      .finally(function () {
        removeRunDependency("halflight-saved-progress");
      });
  });
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    runtimeReady = true;
  });

  if (typeof BroadcastChannel === "function") {
    try {
      channel = new BroadcastChannel(kLock);
      channel.onmessage = pull;
    } catch (e) {
      channel = null;
    }
  }
  if (typeof document !== "undefined") {
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState === "visible") pull();
    });
  }
})();
